// The paint worker pool: threads started when first needed, kept for the
// life of the process and stopped at its exit.
#include "vxWorkers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

extern "C" {
int gPaintWorkers = 1;
}

namespace {

int Cores()
{
    unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : (int) std::min<unsigned>(n, kVexaMaxWorkers);
}

// Set before any repaint: the linked variable shows the default at once.
struct DefaultWorkers {
    DefaultWorkers() { gPaintWorkers = Cores(); }
} gDefaultWorkers;

class Pool {
public:
    ~Pool()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread &t : threads_) {
            t.join();
        }
    }

    void Run(int count, VexaWorkerJob *job, void *data, int workers)
    {
        std::unique_lock<std::mutex> busy(busy_, std::try_to_lock);
        if (!busy.owns_lock() || workers <= 1 || count <= 1) {
            for (int i = 0; i < count; i++) {
                job(i, data);
            }
            return;
        }
        int helpers = std::min(workers, count) - 1;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            StartLocked(workers);
            job_ = job;
            data_ = data;
            count_ = count;
            next_.store(0);
            helpers_ = helpers;
            running_ = helpers;
            generation_++;
        }
        wake_.notify_all();
        Work(job, data, count);
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return running_ == 0; });
        job_ = nullptr;
    }

    // All that the switch allows start at once, so that what they cost
    // (stacks, allocator arenas) is paid once and not bit by bit later.
    void StartLocked(int workers)
    {
        while ((int) threads_.size() < workers - 1) {
            int index = (int) threads_.size();
            threads_.emplace_back([this, index] { Loop(index); });
        }
    }

    void Start(int workers)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        StartLocked(workers);
    }

    int Threads()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return (int) threads_.size();
    }

private:
    void Work(VexaWorkerJob *job, void *data, int count)
    {
        for (int i = next_.fetch_add(1); i < count; i = next_.fetch_add(1)) {
            job(i, data);
        }
    }

    void Loop(int index)
    {
        // The allocator makes this thread's arena now rather than in the
        // middle of some later repaint.
        std::free(std::malloc(1));
        unsigned seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) {
                return;
            }
            seen = generation_;
            // Only as many helpers as the job asked for take part.
            if (index >= helpers_) {
                continue;
            }
            VexaWorkerJob *job = job_;
            void *data = data_;
            int count = count_;
            lock.unlock();
            Work(job, data, count);
            lock.lock();
            if (--running_ == 0) {
                done_.notify_one();
            }
        }
    }

    std::mutex busy_;               // one job at a time
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    VexaWorkerJob *job_ = nullptr;
    void *data_ = nullptr;
    int count_ = 0;
    int helpers_ = 0;
    int running_ = 0;
    unsigned generation_ = 0;
    bool stopping_ = false;
    std::atomic<int> next_{0};
};

Pool &ThePool()
{
    static Pool pool;
    return pool;
}

} // namespace

extern "C" {

void VexaRunParallel(int count, VexaWorkerJob *job, void *data)
{
    int workers = std::max(1, std::min<int>(gPaintWorkers, kVexaMaxWorkers));
    ThePool().Run(count, job, data, workers);
}

void VexaWorkersStart(void)
{
    ThePool().Start(std::max(1, std::min<int>(gPaintWorkers, kVexaMaxWorkers)));
}

int VexaWorkerThreads(void)
{
    return ThePool().Threads();
}

}

// The paint workers: a pool of threads that the repaint hands bands of its
// damaged area to. Workers run no Tcl and touch no Tk; they only replay
// drawing prepared on the calling thread.
#ifndef VX_WORKERS_H
#define VX_WORKERS_H

#ifdef __cplusplus
extern "C" {
#endif

// How many threads paint one repaint, the calling one included; linked to
// ::vx::paintworkers. Starts as the number of cores; 1 paints serially.
extern int gPaintWorkers;

// Runs job(i, data) for i in 0 .. count-1, spread over up to gPaintWorkers
// threads (at most kVexaMaxWorkers), the caller among them, and returns
// when all are done. Jobs take their indices in increasing order. A call
// made while another thread's call is running runs serially in the caller.
enum { kVexaMaxWorkers = 64 };
typedef void VexaWorkerJob(int index, void *data);
void VexaRunParallel(int count, VexaWorkerJob *job, void *data);
// Starts the threads the switch asks for now (a repaint starts any that are
// missing).
void VexaWorkersStart(void);
// The threads the pool has started so far (for the manual's memory figures
// and tests).
int VexaWorkerThreads(void);

#ifdef __cplusplus
}
#endif

#endif

// The flat word map: Fibonacci hashing onto a power-of-two array, linear
// probing kept in Robin Hood order (along a run, entries lie no nearer their
// home than those before them), so a lookup stops at the first entry nearer
// home than itself, and a removal shifts back only the entries that follow
// away from home: a run of ids deleted in order shifts nothing. No markers
// of removed entries, so lookups never slow down with churn.
#include "vxWordMap.h"

#include "vxAlloc.h"

namespace {

const uint64_t kFib = 0x9E3779B97F4A7C15ull;
const size_t kMinSlots = 16;

inline size_t Home(const VexaWordMap *m, uintptr_t key)
{
    int g = m->groupBits;
    if (g == 0 || 64 - m->shift <= g) {
        return (size_t) (((uint64_t) key * kFib) >> m->shift);
    }
    uint64_t high = ((uint64_t) (key >> g) * kFib) >> (m->shift + g);
    return (size_t) ((high << g) | (key & (((uintptr_t) 1 << g) - 1)));
}

// How far slot i lies from the home of the key it holds.
inline size_t Distance(const VexaWordMap *m, size_t i)
{
    return (i - Home(m, m->slots[2 * i])) & m->mask;
}

// Places an entry known to be absent; there is room. Whoever lies nearer
// its home than the entry being placed gives up its slot and moves on.
inline void Place(VexaWordMap *m, uintptr_t key, uintptr_t value)
{
    size_t i = Home(m, key);
    for (size_t d = 0;; i = (i + 1) & m->mask, d++) {
        uintptr_t *s = &m->slots[2 * i];
        if (s[1] == 0) {
            s[0] = key;
            s[1] = value;
            return;
        }
        size_t resident = Distance(m, i);
        if (resident < d) {
            uintptr_t k = s[0], v = s[1];
            s[0] = key;
            s[1] = value;
            key = k;
            value = v;
            d = resident;
        }
    }
}

// Moves every entry into a new array of n slots.
void Resize(VexaWordMap *m, size_t n)
{
    uintptr_t *old = m->slots;
    size_t oldSlots = (old != nullptr) ? m->mask + 1 : 0;
    m->slots = (uintptr_t *) vxAllocZero(2 * n * sizeof(uintptr_t));
    m->mask = n - 1;
    int bits = 0;
    while (((size_t) 1 << bits) < n) {
        bits++;
    }
    m->shift = 64 - bits;
    for (size_t i = 0; i < oldSlots; i++) {
        if (old[2 * i + 1] != 0) {
            Place(m, old[2 * i], old[2 * i + 1]);
        }
    }
    vxFree(old);
}

// The slot holding key, or -1.
inline ptrdiff_t Lookup(const VexaWordMap *m, uintptr_t key)
{
    if (m->slots == nullptr) {
        return -1;
    }
    size_t i = Home(m, key);
    for (size_t d = 0; m->slots[2 * i + 1] != 0;
            i = (i + 1) & m->mask, d++) {
        if (m->slots[2 * i] == key) {
            return (ptrdiff_t) i;
        }
        if (Distance(m, i) < d) {
            break;   // key would lie here or before
        }
    }
    return -1;
}

} // namespace

void VexaWordMapInit(VexaWordMap *mapPtr, int groupBits)
{
    mapPtr->slots = nullptr;
    mapPtr->mask = 0;
    mapPtr->count = 0;
    mapPtr->shift = 64;
    mapPtr->groupBits = groupBits;
}

void VexaWordMapClear(VexaWordMap *mapPtr)
{
    vxFree(mapPtr->slots);
    VexaWordMapInit(mapPtr, mapPtr->groupBits);
}

uintptr_t VexaWordMapGet(const VexaWordMap *mapPtr, uintptr_t key)
{
    ptrdiff_t i = Lookup(mapPtr, key);
    return (i < 0) ? 0 : mapPtr->slots[2 * i + 1];
}

uintptr_t *VexaWordMapFind(VexaWordMap *mapPtr, uintptr_t key)
{
    ptrdiff_t i = Lookup(mapPtr, key);
    return (i < 0) ? nullptr : &mapPtr->slots[2 * i + 1];
}

void VexaWordMapPut(VexaWordMap *mapPtr, uintptr_t key, uintptr_t value)
{
    ptrdiff_t i = Lookup(mapPtr, key);
    if (i >= 0) {
        mapPtr->slots[2 * i + 1] = value;
        return;
    }
    // At most three quarters full.
    size_t n = (mapPtr->slots != nullptr) ? mapPtr->mask + 1 : 0;
    if (4 * (mapPtr->count + 1) > 3 * n) {
        Resize(mapPtr, (n == 0) ? kMinSlots : 2 * n);
    }
    Place(mapPtr, key, value);
    mapPtr->count++;
}

bool VexaWordMapRemove(VexaWordMap *mapPtr, uintptr_t key)
{
    ptrdiff_t found = Lookup(mapPtr, key);
    if (found < 0) {
        return false;
    }
    uintptr_t *s = mapPtr->slots;
    size_t mask = mapPtr->mask;
    size_t i = (size_t) found;
    // The entries after the hole that lie away from home move one back.
    for (size_t j = (i + 1) & mask; s[2 * j + 1] != 0 && Distance(mapPtr, j) > 0;
            i = j, j = (j + 1) & mask) {
        s[2 * i] = s[2 * j];
        s[2 * i + 1] = s[2 * j + 1];
    }
    s[2 * i] = 0;
    s[2 * i + 1] = 0;
    mapPtr->count--;
    // A map emptied by a mass deletion does not keep its room.
    size_t n = mask + 1;
    if (mapPtr->count == 0) {
        VexaWordMapClear(mapPtr);
    } else if (n > kMinSlots && 16 * mapPtr->count < n) {
        Resize(mapPtr, (n / 4 > kMinSlots) ? n / 4 : kMinSlots);
    }
    return true;
}

void VexaWordMapPrefetch(const VexaWordMap *mapPtr, uintptr_t key)
{
    if (mapPtr->slots != nullptr) {
        __builtin_prefetch(&mapPtr->slots[2 * Home(mapPtr, key)], 1);
    }
}

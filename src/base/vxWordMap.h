// A map from one machine word to another, for the canvas's tables that
// hold an entry per item (items by id, tags to their items): one flat array
// of key and value pairs, open addressing with linear probing. Beside a
// Tcl hash table it allocates nothing per entry, a lookup reads one place
// of one array instead of a bucket and a chained entry, and emptying it is
// one release.
//
// A value of 0 marks an empty slot, so 0 is never stored as a value.
// Keys may be grouped: with groupBits g, keys that differ only in their low
// g bits get neighbouring slots, so a run of consecutive ids (created or
// deleted together) is read from a few cache lines.
#ifndef VX_WORD_MAP_H
#define VX_WORD_MAP_H

#include <stddef.h>
#include <stdint.h>

struct VexaWordMap {
    uintptr_t *slots;   // 2 * (mask + 1) words: key, value, key, value, ...
    size_t mask;        // slots - 1; a power of two less one (0: no array)
    size_t count;       // entries held
    int shift;          // 64 - log2(slots)
    int groupBits;
};

void VexaWordMapInit(VexaWordMap *mapPtr, int groupBits);
// Releases the array; the map is empty and usable afterwards.
void VexaWordMapClear(VexaWordMap *mapPtr);
// The value stored for key, or 0.
uintptr_t VexaWordMapGet(const VexaWordMap *mapPtr, uintptr_t key);
// Where key's value is stored (to be changed in place, never to 0), or
// null when key is absent. Valid until the next Put or Remove.
uintptr_t *VexaWordMapFind(VexaWordMap *mapPtr, uintptr_t key);
// Stores value (not 0) for key, replacing any value it had.
void VexaWordMapPut(VexaWordMap *mapPtr, uintptr_t key, uintptr_t value);
// Removes key; false if it was absent.
bool VexaWordMapRemove(VexaWordMap *mapPtr, uintptr_t key);
// Asks for the cache line that key's lookup starts at.
void VexaWordMapPrefetch(const VexaWordMap *mapPtr, uintptr_t key);

#endif

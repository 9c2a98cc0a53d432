#pragma once

// Bounds the C library's allocator to a few arenas, whatever the number of
// processor cores. A thread that allocates while the other threads hold
// every arena gets an arena of its own (up to eight per core), and each one
// reserves 64 MiB of address space: a program with a dozen threads (the
// paint pool, Qt's display and D-Bus threads) reserved most of a 1 GiB
// address-space limit (`ulimit -v`) while using a few MiB of it. Call it at
// the very start of main(), before any thread is made.
void BoundAllocatorArenas();

#pragma once

class QThreadPool;

// Keeps the address space `pool` reserves small whatever the number of
// processor cores: at most MaxPoolThreads threads (Qt's paint engine splits
// its work into as many parts as the pool has threads), each with a stack
// of PoolStackBytes instead of `ulimit -s` (8 MiB by default). Call it
// before the pool's first thread is made.
constexpr int MaxPoolThreads = 4;
constexpr unsigned PoolStackBytes = 1024 * 1024;
void BoundPool(QThreadPool &pool);

// Creates every thread of `pool` now and keeps them for good. Qt's raster
// paint engine and its image conversions hand parts of their work to the
// global pool and wait for all of them; a pooled thread that cannot be
// created (the address space or the thread limit used up) drops its part
// without a word, and that wait never ends. Created while the program
// starts, with room to spare, and never let expire, the threads are there
// whenever the window paints, however little room is left then. The call
// does not wait for the threads' first run. A thread that cannot be created
// even now holds the others for a few seconds at most; the pool then goes on
// with the threads it has.
void StartPooledThreads(QThreadPool &pool);

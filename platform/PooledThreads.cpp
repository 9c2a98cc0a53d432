#include "PooledThreads.h"

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

namespace {

// How long the pool's threads wait for one that was not created.
constexpr int CreationWaitMs = 5000;

} // namespace

void BoundPool(QThreadPool &pool)
{
    pool.setMaxThreadCount(qMin(pool.maxThreadCount(), MaxPoolThreads));
    pool.setStackSize(PoolStackBytes);
}

void StartPooledThreads(QThreadPool &pool)
{
    pool.setExpiryTimeout(-1);
    const int count = pool.maxThreadCount();
    // Each part holds its thread until all parts run, so that no thread takes
    // two and the pool creates a thread for every part. The caller does not
    // wait: the threads are created by start() itself, and the program goes
    // on building its window while they first run. Shared, as a part whose
    // thread was not created is kept by the pool and may outlive this call.
    const auto started = std::make_shared<QSemaphore>();
    for (int i = 0; i < count; ++i) {
        pool.start([started, count] {
            started->release();
            if (started->tryAcquire(count, CreationWaitMs))
                started->release(count);
        });
    }
}

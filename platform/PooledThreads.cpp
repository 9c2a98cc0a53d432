#include "PooledThreads.h"

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

namespace {

// How long the start waits for a thread that was not created.
constexpr int CreationWaitMs = 5000;

struct TStartGate {
    QSemaphore Started;
    QSemaphore Open;
};

} // namespace

void StartPooledThreads(QThreadPool &pool)
{
    pool.setExpiryTimeout(-1);
    const int count = pool.maxThreadCount();
    // Each part waits until all have started, so that no thread takes two
    // and every thread of the pool is created. Shared, as a part whose thread
    // was not created is kept by the pool and may outlive this call.
    const auto gate = std::make_shared<TStartGate>();
    for (int i = 0; i < count; ++i) {
        pool.start([gate] {
            gate->Started.release();
            gate->Open.acquire();
        });
    }
    gate->Started.tryAcquire(count, CreationWaitMs);
    gate->Open.release(count);
}

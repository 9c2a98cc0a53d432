#include "PooledThreads.h"

#include <QSemaphore>
#include <QThreadPool>

#include <cstdlib>
#include <memory>

namespace {

// How long the start waits for a thread that was not created.
constexpr int CreationWaitMs = 5000;

struct TStartGate {
    QSemaphore Started;
    QSemaphore Open;
};

// An allocation from the calling thread, so that the allocator gives the
// thread its arena now.
void TakeArena()
{
    void *volatile block = std::malloc(1);
    std::free(block);
}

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
            TakeArena();
            gate->Started.release();
            gate->Open.acquire();
        });
    }
    gate->Started.tryAcquire(count, CreationWaitMs);
    gate->Open.release(count);
}

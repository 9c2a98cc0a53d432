#include "PooledThreads.h"
#include "Sanitizers.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// The address space mapped now, in bytes.
rlim_t mappedBytes()
{
    unsigned long pages = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE));
}

// The soft address-space limit lowered to what is in use and `above`
// besides, for the life of the object.
class TLowAddressSpace
{
public:
    explicit TLowAddressSpace(rlim_t above)
    {
        ::getrlimit(RLIMIT_AS, &m_saved);
        const rlimit low {mappedBytes() + above, m_saved.rlim_max};
        m_lowered = ::setrlimit(RLIMIT_AS, &low) == 0;
    }
    ~TLowAddressSpace() { ::setrlimit(RLIMIT_AS, &m_saved); }
    bool lowered() const { return m_lowered; }

private:
    rlimit m_saved {};
    bool m_lowered = false;
};

struct TParts {
    QSemaphore Running;
    QSemaphore Done;
};

} // namespace

// With less address space left than one thread's stack takes, work that
// needs every thread of the pool at once still runs to its end: the paint
// engine waits for its parts just so. Right after the start, while the
// pool's threads still make their first run, the same work does not wait for
// them to give up on a thread never created.
TEST(PooledThreads, ThePoolRunsItsPartsWithNoRoomLeftForAThread)
{
    SKIP_ADDRESS_SPACE_LIMIT_UNDER_ASAN();
    const struct {
        const char *name;
        int idleMs;      // between the start and the work
        bool lowered;    // the work runs with no room left for a thread
        int withinMs;    // the work ends within this long
    } rows[] = {
        // Idle well beyond the expiry time (a time-out of the pool's: no
        // event tells it).
        {"idle", 100, true, 10000},
        {"right after the start", 0, false, 1000},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // More stacks (8 MiB each) than the C library keeps for reuse (40 MiB):
        // a thread that ended is not simply made again on its old stack.
        constexpr int Threads = 8;
        // Not destroyed when the test fails: a pool whose thread was never
        // created waits for it on destruction for good.
        auto pool = std::make_unique<QThreadPool>();
        pool->setMaxThreadCount(Threads);
        // Idle threads would end after a millisecond, and be created anew.
        pool->setExpiryTimeout(1);
        StartPooledThreads(*pool);
        QThread::msleep(row.idleMs);
        const auto parts = std::make_shared<TParts>();
        bool ran = false;
        {
            std::optional<TLowAddressSpace> low;
            if (row.lowered) {
                low.emplace(rlim_t(1) << 20);
                ASSERT_TRUE(low->lowered());
            }
            for (int i = 0; i < Threads; ++i) {
                pool->start([parts] {
                    // Each part holds its thread until all are running.
                    parts->Running.release();
                    parts->Running.acquire(Threads);
                    parts->Running.release(Threads);
                    parts->Done.release();
                });
            }
            ran = parts->Done.tryAcquire(Threads, row.withinMs);
        }
        if (!ran) {
            (void)pool.release();
            FAIL() << "a part of the work did not run within " << row.withinMs << " ms";
        }
        EXPECT_TRUE(pool->waitForDone(10000));
    }
}

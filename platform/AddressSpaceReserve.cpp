#include "AddressSpaceReserve.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <limits>

TAddressSpaceReserve::TAddressSpaceReserve(size_t bytes)
{
    void *start = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (start != MAP_FAILED) {
        m_start = start;
        m_bytes = bytes;
    }
}

TAddressSpaceReserve::~TAddressSpaceReserve()
{
    Release();
}

void TAddressSpaceReserve::Release()
{
    if (m_start)
        ::munmap(m_start, m_bytes);
    m_start = nullptr;
    m_bytes = 0;
}

namespace {

// The address space mapped now, from the first field of /proc/self/statm.
size_t MappedBytes()
{
    unsigned long pages = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return size_t(pages) * size_t(::sysconf(_SC_PAGESIZE));
}

} // namespace

size_t AddressSpaceLeft()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<size_t>::max();
    const size_t mapped = MappedBytes();
    const size_t unmapped = limit.rlim_cur > mapped ? size_t(limit.rlim_cur) - mapped : 0;
    return unmapped + ::mallinfo2().fordblks;
}

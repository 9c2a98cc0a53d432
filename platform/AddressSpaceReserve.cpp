/*
 * Maps the reserve with no access and no swap reservation, and unmaps it on release or
 * destruction.
 */
#include "AddressSpaceReserve.h"

#include <sys/mman.h>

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
    // Cleared fields make a later Release, or the destructor after one, do nothing.
    m_start = nullptr;
    m_bytes = 0;
}

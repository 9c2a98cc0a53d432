#pragma once

#include <cstddef>

// Address space held back for the moment memory runs out: given back, it
// leaves room for the window that says so. Under an address-space limit
// (ulimit -v) the memory a failed operation frees mostly stays mapped in the
// allocator's heap, so without a reserve that window, with its pictures and
// the libraries it loads, can fail in turn. The reserve is only mapped, never
// touched: it costs no memory.
class TAddressSpaceReserve
{
public:
    // Maps `bytes` of inaccessible address space; none when even that fails.
    explicit TAddressSpaceReserve(size_t bytes);
    ~TAddressSpaceReserve();

    TAddressSpaceReserve(const TAddressSpaceReserve &) = delete;
    TAddressSpaceReserve &operator=(const TAddressSpaceReserve &) = delete;

    // Gives the address space back (once).
    void Release();
    bool IsHeld() const { return m_start != nullptr; }

private:
    void *m_start = nullptr;
    size_t m_bytes = 0;
};

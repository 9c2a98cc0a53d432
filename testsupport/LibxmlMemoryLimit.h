#pragma once

#include <libxml/xmlmemory.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

// While an object lives, libxml2's allocations succeed `allowed` times and
// then fail, as when the memory runs out inside the library: for the tests
// of what readers and writers do then.
class LibxmlMemoryLimit
{
public:
    explicit LibxmlMemoryLimit(long allowed)
    {
        remaining() = allowed;
        taken() = 0;
        xmlMemGet(&m_free, &m_malloc, &m_realloc, &m_strdup);
        xmlMemSetup(::free, limitedMalloc, limitedRealloc, limitedStrdup);
    }
    ~LibxmlMemoryLimit() { xmlMemSetup(m_free, m_malloc, m_realloc, m_strdup); }
    LibxmlMemoryLimit(const LibxmlMemoryLimit &) = delete;
    LibxmlMemoryLimit &operator=(const LibxmlMemoryLimit &) = delete;

    // The allocations asked for so far.
    static long Taken() { return taken(); }

private:
    static long &remaining()
    {
        static long count = 0;
        return count;
    }
    static long &taken()
    {
        static long count = 0;
        return count;
    }
    static bool take()
    {
        ++taken();
        return remaining()-- > 0;
    }
    static void *limitedMalloc(size_t size) { return take() ? std::malloc(size) : nullptr; }
    static void *limitedRealloc(void *memory, size_t size) { return take() ? std::realloc(memory, size) : nullptr; }
    static char *limitedStrdup(const char *text) { return take() ? ::strdup(text) : nullptr; }

    xmlFreeFunc m_free = nullptr;
    xmlMallocFunc m_malloc = nullptr;
    xmlReallocFunc m_realloc = nullptr;
    xmlStrdupFunc m_strdup = nullptr;
};

// The limits to run a piece of work under so that libxml2 runs out of
// memory at each of its allocations in turn: `work` is run once without a
// limit to count them; then from 0 to a tenth beyond that count, in at most
// about `steps` steps (libxml2's dictionaries hash with a random seed, so
// the count moves a little from run to run).
inline std::vector<long> LibxmlAllocationLimits(const std::function<void()> &work, long steps = 300)
{
    long needed = 0;
    {
        const LibxmlMemoryLimit unlimited(LONG_MAX);
        work();
        needed = LibxmlMemoryLimit::Taken();
    }
    std::vector<long> limits;
    for (long allowed = 0; allowed <= needed + needed / 10; allowed += 1 + needed / steps)
        limits.push_back(allowed);
    return limits;
}

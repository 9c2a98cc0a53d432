#pragma once

#include <libxml/xmlmemory.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define BRENVIK_LIBXML_LIMIT_TELLS_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define BRENVIK_LIBXML_LIMIT_TELLS_LSAN 1
#endif
#endif

#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <unordered_set>
#include <vector>

// While an object lives, libxml2's allocations succeed `allowed` times and
// then fail, as when the memory runs out inside the library: for the tests
// of what readers and writers do then.
// libxml2 2.9 itself keeps some of what it had allocated when an allocation
// fails inside it (the DTD reader its parser context, the validator the
// states of a content model). Under LeakSanitizer, once an allocation was
// refused, what libxml2 still holds of its allocations under the limit is
// passed over: a leak of the program's own allocations is still reported.
class LibxmlMemoryLimit
{
public:
    explicit LibxmlMemoryLimit(long allowed)
    {
        remaining() = allowed;
        taken() = 0;
        xmlMemGet(&m_free, &m_malloc, &m_realloc, &m_strdup);
        xmlMemSetup(limitedFree, limitedMalloc, limitedRealloc, limitedStrdup);
    }
    ~LibxmlMemoryLimit()
    {
        xmlMemSetup(m_free, m_malloc, m_realloc, m_strdup);
        const std::lock_guard lock(heldMutex());
#ifdef BRENVIK_LIBXML_LIMIT_TELLS_LSAN
        if (remaining() < 0) {
            for (const void *memory : held())
                __lsan_ignore_object(memory);
        }
#endif
        held().clear();
    }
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
    // What libxml2 allocated under the limit and has not freed yet.
    static std::unordered_set<const void *> &held()
    {
        static std::unordered_set<const void *> memory;
        return memory;
    }
    static std::mutex &heldMutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    template <class Memory>
    static Memory *hold(Memory *memory)
    {
        const std::lock_guard lock(heldMutex());
        if (memory)
            held().insert(memory);
        return memory;
    }
    static void forget(const void *memory)
    {
        const std::lock_guard lock(heldMutex());
        held().erase(memory);
    }
    static void limitedFree(void *memory)
    {
        forget(memory);
        std::free(memory);
    }
    static void *limitedMalloc(size_t size) { return take() ? hold(std::malloc(size)) : nullptr; }
    // The old block is forgotten before it is handed to realloc, and held
    // again only where realloc failed and left it as it was.
    static void *limitedRealloc(void *memory, size_t size)
    {
        if (!take())
            return nullptr;
        forget(memory);
        void *const moved = std::realloc(memory, size);
        if (!moved)
            hold(memory);
        return hold(moved);
    }
    static char *limitedStrdup(const char *text) { return take() ? hold(::strdup(text)) : nullptr; }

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

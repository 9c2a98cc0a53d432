#pragma once

#include <gtest/gtest.h>

// Whether this program was built with AddressSanitizer (the sanitized build,
// CMake's BRENVIK_SANITIZE). AddressSanitizer reserves terabytes of address
// space for its shadow memory when the program starts, so no test can lower
// the address-space limit (RLIMIT_AS, as `ulimit -v` sets it) under it.
constexpr bool BuiltWithAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

// The first statement of a test that sets an address-space limit: it skips
// the test under AddressSanitizer with that reason. The plain build runs it.
#define SKIP_ADDRESS_SPACE_LIMIT_UNDER_ASAN()                                                              \
    do {                                                                                                   \
        if (BuiltWithAddressSanitizer())                                                                   \
            GTEST_SKIP() << "AddressSanitizer reserves its shadow memory at start: no address-space limit " \
                            "(RLIMIT_AS) can be set under it";                                             \
    } while (false)

#pragma once

// Whether this build carries AddressSanitizer. Its shadow memory takes
// terabytes of address space, so a test that sets an address-space limit
// (RLIMIT_AS, as `ulimit -v` does) cannot run there.
#if defined(__SANITIZE_ADDRESS__)
#define BRENVIK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRENVIK_ADDRESS_SANITIZER 1
#endif
#endif

constexpr bool UnderAddressSanitizer()
{
#ifdef BRENVIK_ADDRESS_SANITIZER
    return true;
#else
    return false;
#endif
}

// Skips the calling test in a build with AddressSanitizer, saying why.
#define SKIP_UNDER_ADDRESS_SANITIZER()                                                                        \
    do {                                                                                                     \
        if (UnderAddressSanitizer())                                                                         \
            GTEST_SKIP() << "sets an address-space limit, which AddressSanitizer's shadow memory cannot run under"; \
    } while (false)

#include "AllocatorArenas.h"

#include <malloc.h>

namespace {

// The main arena and one shared by all other threads: the program's threads
// allocate little, and seldom at the same moment.
constexpr int MaxArenas = 2;

} // namespace

void BoundAllocatorArenas()
{
    ::mallopt(M_ARENA_MAX, MaxArenas);
}

/*
 * The CSV variant of the import fuzz target.
 */
#include "ImportFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return FuzzImport(data, size, true);
}

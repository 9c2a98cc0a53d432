#pragma once

#include <cstddef>
#include <cstdint>

// Imports the input (CSV with ";" and '"' from line 1, or diskette) and, when
// the import reports success, opens the batch it wrote: it must open.
int FuzzImport(const uint8_t *data, size_t size, bool isCsv);

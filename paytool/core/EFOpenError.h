#pragma once

#include "Exceptions.h"

// A file that cannot be opened as asked: missing, read-only, or held
// exclusively by another program.
class EFOpenError : public Exception
{
public:
    using Exception::Exception;
};

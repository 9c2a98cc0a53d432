#pragma once

#include "Exceptions.h"

// The import read every line of its file but some lines had errors, which
// have been logged already.
class EImportError : public Exception
{
public:
    using Exception::Exception;
};

#pragma once

#include "Exceptions.h"

// An error in a given line of a given input file, raised while a batch is
// built from other files. The line is a full integer: import files run to
// tens of thousands of lines, beyond what a 16-bit number can name.
class EXMLCreateError : public Exception
{
public:
    EXMLCreateError(const QString &message, const QString &fileName, int line)
        : Exception(message), FileName(fileName), Line(line)
    {
    }

    QString FileName;
    int Line = 0;
};

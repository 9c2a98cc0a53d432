#pragma once

#include "Exceptions.h"

// An error in a given line of a given input file, raised while a batch is
// built from other files.
class EXMLCreateError : public Exception
{
public:
    EXMLCreateError(const QString &message, const QString &fileName, qint16 line)
        : Exception(message), FileName(fileName), Line(line)
    {
    }

    QString FileName;
    qint16 Line = 0;
};

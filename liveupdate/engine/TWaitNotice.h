#pragma once

#include <QString>

// A notice shown without blocking while a long step runs (the verifying
// notice in the program; a recorder in tests).
class TWaitNotice
{
public:
    virtual ~TWaitNotice() = default;
    virtual void Open(const QString &caption, const QString &text) = 0;
    virtual void Close() = 0;
};

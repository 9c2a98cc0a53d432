#pragma once

#include <QString>

// Where a transfer reports its progress: the transfer window in the program,
// a recorder in tests. Open and Close frame every transfer.
class TTransferProgressSink
{
public:
    virtual ~TTransferProgressSink() = default;

    // The transfer starts; `visible` tells whether the user sees it.
    virtual void Open(const QString &caption, const QString &text, bool visible) = 0;
    virtual void SetMaximum(qint64 maximum) = 0;
    virtual void SetProgress(qint64 progress) = 0;
    virtual void Close() = 0;
};

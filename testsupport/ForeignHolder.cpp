/*
 * Starts a shell that takes an exclusive lock on the file and keeps it; the destructor kills that
 * process.
 */
#include "ForeignHolder.h"

#include <gtest/gtest.h>

ForeignHolder::ForeignHolder(const QString &file)
{
    m_process.start(QStringLiteral("sh"),
                    {QStringLiteral("-c"), QStringLiteral("exec 9<>\"$0\"; flock -x 9; echo held; exec sleep 30"), file});
    // The echoed line shows that the lock is taken.
    EXPECT_TRUE(m_process.waitForReadyRead(10000));
}

ForeignHolder::~ForeignHolder()
{
    m_process.kill();
    m_process.waitForFinished(10000);
}

#pragma once

#include "Clock.h"
#include "MainIniStorage.h"
#include "MessageTexts.h"
#include "ProgramGlobals.h"
#include "TestEnvironment.h"

#include <QDateTime>

#include <gtest/gtest.h>

// The payment tool started from the build's program folder with fresh
// common folders, a sender and one deposit account in its settings, and a
// clock on 5 March 2026, when the template of 1 January 2026 is in force:
// what the main window's tests start from.
class MainWindowProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("BRENVIK_COMMON_APPDATA", TestEnvironment::freshDir(QStringLiteral("appdata")).toLocal8Bit());
        qputenv("BRENVIK_COMMON_DOCUMENTS", TestEnvironment::freshDir(QStringLiteral("documents")).toLocal8Bit());
        SetProgramFileNameForTesting(QStringLiteral(BRENVIK_PROGRAM_DIR "/Brenviktool"));
        PaytoolUnitStart();
        LoadMessageTexts();
        MainIniStorage().SenderName = QStringLiteral("Sender Ltd");
        MainIniStorage().DepAccounts = {QStringLiteral("28000001=First Holder")};
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    }

    void TearDown() override
    {
        Clock::reset();
        PaytoolUnitEnd();
        FreeMainIniStorage();
        SetProgramFileNameForTesting(QString());
        TestEnvironment::install();
    }
};

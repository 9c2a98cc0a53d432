#pragma once

#include "Clock.h"
#include "MainIniStorage.h"
#include "MessageTexts.h"
#include "ProgramGlobals.h"
#include "TestEnvironment.h"

#include <QDateTime>

#include <gtest/gtest.h>

// The payment tool started from the build's program folder on a machine that
// never ran it: its own common data folder, whose templates and filters
// folders the start seeds with the installed samples, and a clock on a day
// when the template of 1 January 2026 is in force.
class FilterTestProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        appData = TestEnvironment::freshDir(QStringLiteral("appdata"));
        qputenv("BRENVIK_COMMON_APPDATA", appData.toLocal8Bit());
        SetProgramFileNameForTesting(QStringLiteral(BRENVIK_PROGRAM_DIR "/Brenviktool"));
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
        PaytoolUnitStart();
        LoadMessageTexts();
        filtersDir = MainIniStorage().FiltersDir;
        templateFile = MainIniStorage().TemplateDir + QStringLiteral("/20260101_t.xml");
    }

    void TearDown() override
    {
        PaytoolUnitEnd();
        FreeMainIniStorage();
        Clock::reset();
        SetProgramFileNameForTesting(QString());
        TestEnvironment::install();
    }

    QString appData;
    QString filtersDir;
    QString templateFile;
};

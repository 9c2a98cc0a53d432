#pragma once

#include "MainIniStorage.h"
#include "MessageTexts.h"
#include "ProgramGlobals.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

// A payment tool started on a program folder of its own that holds the
// default settings files the build generated, with fresh common folders: the
// settings windows read and write real files, as on a machine that never ran
// the program.
class StartedProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        programDir = TestEnvironment::freshDir(QStringLiteral("program"));
        appData = TestEnvironment::freshDir(QStringLiteral("appdata"));
        documents = TestEnvironment::freshDir(QStringLiteral("documents"));
        qputenv("BRENVIK_COMMON_APPDATA", appData.toLocal8Bit());
        qputenv("BRENVIK_COMMON_DOCUMENTS", documents.toLocal8Bit());
        for (const char *name : {"Brenviktool.ini", "LUBrenviktool.ini"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(BRENVIK_PROGRAM_DIR "/") + QLatin1String(name),
                                    programDir + u'/' + QLatin1String(name)));
        QFile program(programDir + QStringLiteral("/Brenviktool"));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.close();
        SetProgramFileNameForTesting(programDir + QStringLiteral("/Brenviktool"));
        PaytoolUnitStart();
        LoadMessageTexts();
    }

    void TearDown() override
    {
        PaytoolUnitEnd();
        FreeMainIniStorage();
        SetProgramFileNameForTesting(QString());
        TestEnvironment::install();
    }

    // A regular file below the common application data: a path below it can
    // be neither written nor made, also for root.
    QString regularFile(const QString &name) const
    {
        const QString path = appData + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        return path;
    }

    QString programDir, appData, documents;
};

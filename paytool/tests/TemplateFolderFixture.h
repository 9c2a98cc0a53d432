#pragma once

#include "Clock.h"
#include "MainIniStorage.h"
#include "PaytoolFixtures.h"
#include "ProgramGlobals.h"
#include "TestEnvironment.h"
#include "TestFiles.h"

#include <QDateTime>

// The installed program with a template folder of its own, filled by each
// test, and the clock on 1 February 2026.
class TemplateFolderTest : public PaytoolFixtures::InstalledProgramTest
{
protected:
    void SetUp() override
    {
        InstalledProgramTest::SetUp();
        useDtdDir(PaytoolFixtures::installedDir() + QStringLiteral("/dtd"));
        folder = TestEnvironment::freshDir(QStringLiteral("templates"));
        MainIniStorage().TemplateDir = folder;
        Clock::setFixed(QDateTime(QDate(2026, 2, 1), QTime(10, 0)));
    }

    // A copy of the installed template named `fileName` whose description is `name`.
    QString addTemplate(const QString &fileName, const QString &name)
    {
        QByteArray content =
            TestFiles::readFile(PaytoolFixtures::installedDir() + QStringLiteral("/templates/20260101_t.xml"));
        content.replace("Fees in force from 1 January 2026", name.toUtf8());
        const QString file = folder + QLatin1Char('/') + fileName;
        TestFiles::writeFile(file, content);
        return file;
    }

    QString folder;
};

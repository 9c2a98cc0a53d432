// Two copies of the payment tool on one user's settings file, each in a
// process of its own: a copy writes back, at exit and when a dialog is
// confirmed, only the keys it changed, into the file as the other left it.
// Each copy is a child run of this test program (TCommandedCopy) that holds
// a settings store and takes its commands from its standard input.
#include "CommandedCopy.h"
#include "IniFile.h"
#include "MainIniStorage.h"
#include "PaytoolFixtures.h"
#include "ProgramGlobals.h"
#include "TestEnvironment.h"
#include "TestFiles.h"

#include <QFile>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace PaytoolFixtures;

// Set for the child run: "<program folder>;<common application data>;<common
// documents>".
const char *const ChildVariable = "BRENVIK_SETTINGS_COPY_CHILD";
const char *const ChildTest = "SettingsCopiesTest.ChildIsOneCopyOfTheProgram";

class SettingsCopiesTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // The program's file names the settings file.
        TestFiles::writeFile(programDir + QStringLiteral("/Brenviktool"), "program");
        iniFile = appData + QStringLiteral("/Brenvik Tool/config/Brenviktool.ini");
    }

    std::unique_ptr<TCommandedCopy> StartCopy()
    {
        auto copy = std::make_unique<TCommandedCopy>(ChildVariable,
                                                     QStringList{programDir, appData, documents}.join(u';'), ChildTest);
        EXPECT_EQ(copy->Answer(), "started");
        return copy;
    }

    QString Stored(const QString &section, const QString &key) const
    {
        return TIniFile(iniFile).ReadString(section, key, QStringLiteral("(none)"));
    }

    QString iniFile;
};

// The child's commands: "sender <name>", "language <code>", "days <n>",
// "account <number>=<holder>", "remove <number>", "global" (the Global
// Settings dialog confirmed), "liveupdate" (the Live Update settings
// confirmed) and "exit".
void RunCommand(TMainIniStorage &store, const std::string &line)
{
    const QString text = QString::fromStdString(line);
    const QString argument = text.section(u' ', 1);
    if (text.startsWith(QLatin1String("sender ")))
        store.SenderName = argument;
    else if (text.startsWith(QLatin1String("language ")))
        store.Language = argument;
    else if (text.startsWith(QLatin1String("days ")))
        store.Days = argument.toInt();
    else if (text.startsWith(QLatin1String("account ")))
        store.DepAccounts.append(argument);
    else if (text.startsWith(QLatin1String("remove ")))
        store.DepAccounts.removeIf([&](const QString &entry) { return entry.section(u'=', 0, 0) == argument; });
    else if (text == QLatin1String("global"))
        store.WriteAccountSettings();
    else if (text == QLatin1String("liveupdate"))
        store.WriteLiveUpdateSettings();
    else
        throw std::runtime_error("unknown command " + line);
}

} // namespace

TEST_F(SettingsCopiesTest, ChildIsOneCopyOfTheProgram)
{
    const QList<QByteArray> parts = qgetenv(ChildVariable).split(';');
    if (parts.size() != 3)
        GTEST_SKIP() << "runs only as a copy started by the other tests of this suite";
    qputenv("BRENVIK_COMMON_APPDATA", parts[1]);
    qputenv("BRENVIK_COMMON_DOCUMENTS", parts[2]);
    SetProgramFileNameForTesting(QString::fromLocal8Bit(parts[0]) + QStringLiteral("/Brenviktool"));
    std::optional<TMainIniStorage> store(std::in_place);
    const auto answer = &TCommandedCopy::Say;
    answer("started");
    for (std::string line; std::getline(std::cin, line);) {
        if (line == "exit") {
            store.reset();
            answer("done");
            return;
        }
        try {
            RunCommand(*store, line);
            answer("done");
        } catch (const std::exception &error) {
            answer(std::string("failed ") + error.what());
        }
    }
}

TEST_F(SettingsCopiesTest, AChangeConfirmedInTheSecondCopySurvivesTheFirstsExit)
{
    auto first = StartCopy();
    auto second = StartCopy();
    EXPECT_EQ(second->Run("sender Second Sender"), "done");
    EXPECT_EQ(second->Run("global"), "done");
    ASSERT_TRUE(second->Exit());
    ASSERT_TRUE(first->Exit());
    EXPECT_EQ(Stored("DepAccSettings", "SenderName"), "Second Sender");
}

TEST_F(SettingsCopiesTest, EachCopysOwnChangesSurviveAndOfAKeyBothChangedTheLastWriteWins)
{
    auto first = StartCopy();
    auto second = StartCopy();
    for (const char *command : {"account 100=First", "days 9", "sender First Sender"})
        EXPECT_EQ(first->Run(command), "done") << command;
    EXPECT_EQ(first->Run("global"), "done");
    for (const char *command : {"account 200=Second", "language de", "sender Second Sender"})
        EXPECT_EQ(second->Run(command), "done") << command;
    ASSERT_TRUE(second->Exit());
    EXPECT_EQ(Stored("DepAccSettings", "SenderName"), "Second Sender");
    // The first copy's sender was written before the second's; the days it
    // changed reach the file only now.
    ASSERT_TRUE(first->Exit());
    EXPECT_EQ(Stored("DepAccSettings", "SenderName"), "Second Sender");
    EXPECT_EQ(Stored("Main", "Language"), "de");
    EXPECT_EQ(Stored("Live Update", "Days"), "9");
    EXPECT_EQ(TIniFile(iniFile).ReadSectionValues("DepAccounts"), QStringList({"100=First", "200=Second"}));

    // Changed by both, confirmed by neither: the copy that ends last wins.
    first = StartCopy();
    second = StartCopy();
    EXPECT_EQ(first->Run("sender Ends Last"), "done");
    EXPECT_EQ(second->Run("sender Ends First"), "done");
    ASSERT_TRUE(second->Exit());
    ASSERT_TRUE(first->Exit());
    EXPECT_EQ(Stored("DepAccSettings", "SenderName"), "Ends Last");
}

TEST_F(SettingsCopiesTest, AnAccountRemovedInOneCopyStaysRemovedWhenTheOtherEnds)
{
    auto setup = StartCopy();
    EXPECT_EQ(setup->Run("account 1=One"), "done");
    EXPECT_EQ(setup->Run("account 2=Two"), "done");
    ASSERT_TRUE(setup->Exit());

    auto first = StartCopy();
    auto second = StartCopy();
    EXPECT_EQ(second->Run("remove 1"), "done");
    EXPECT_EQ(second->Run("global"), "done");
    EXPECT_EQ(first->Run("days 3"), "done");
    EXPECT_EQ(first->Run("liveupdate"), "done");
    ASSERT_TRUE(second->Exit());
    ASSERT_TRUE(first->Exit());
    EXPECT_EQ(TIniFile(iniFile).ReadSectionValues("DepAccounts"), QStringList{"2=Two"});
    EXPECT_EQ(Stored("Live Update", "Days"), "3");
}

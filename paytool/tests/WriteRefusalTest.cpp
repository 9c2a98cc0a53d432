// A write that the system refuses says why, in the user's language, and
// names a lock only where another program holds one; a file the user may not
// write is never replaced behind his back. The permission cases run as a
// normal user (this program started again through setpriv when it runs as
// root, where a read-only file does not stop a write).
#include "BatchFileLock.h"

#include "AvailableLanguageList.h"
#include "EFOpenError.h"
#include "EIniFileError.h"
#include "Exceptions.h"
#include "IniFile.h"
#include "IniFileErrorText.h"
#include "IniFileLock.h"
#include "MLTranslate.h"
#include "MessageTexts.h"
#include "NormalUser.h"
#include "PaytoolFixtures.h"
#include "TestEnvironment.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace PaytoolFixtures;
using TestFiles::readFile;
using TestFiles::writeFile;

const char *const FolderVariable = "BRENVIK_NORMAL_USER_FOLDER";

// The message of the error that writing `bytes` to `fileName` as a user file
// raises; "EFOpenError: " before it for the locked kind, empty when written.
QString userFileRefusal(const QString &fileName, const QByteArray &bytes = "new")
{
    try {
        WriteUserFile(fileName, bytes);
    } catch (const EFOpenError &error) {
        return QStringLiteral("EFOpenError: ") + error.Message();
    } catch (const Exception &error) {
        return error.Message();
    }
    return QString();
}

// What the program shows when writing its settings to `fileName` fails;
// empty when written.
QString settingsRefusal(const QString &fileName)
{
    try {
        TIniFile(fileName).WriteString(QStringLiteral("Main"), QStringLiteral("Language"), QStringLiteral("de"));
    } catch (const EIniFileError &error) {
        return IniFileErrorText(error);
    }
    return QString();
}

mode_t modeOf(const QString &fileName)
{
    struct stat status {};
    return ::stat(QFile::encodeName(fileName).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// A file of `bytes` with `mode`.
QString fileWithMode(const QString &fileName, const QByteArray &bytes, mode_t mode)
{
    writeFile(fileName, bytes);
    ::chmod(QFile::encodeName(fileName).constData(), mode);
    return fileName;
}

} // namespace

// Run as a normal user by the test below, in a folder that user owns.
TEST(WriteRefusalTest, ChildRefusesWhatTheUserMayNotWrite)
{
    const QString folder = qEnvironmentVariable(FolderVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "runs only as the child of AReadOnlyFileIsRefusedWithItsCauseAndKept";
    ASSERT_NE(::geteuid(), 0u);

    // A user file (a filter, a template, an export, an import result):
    // refused with the system's reason, not as locked, and kept as it was.
    const QString filter = fileWithMode(folder + QStringLiteral("/filter.xml"), "old", 0444);
    EXPECT_EQ(userFileRefusal(filter), QStringLiteral("Cannot write file \"%1\". Permission denied").arg(filter));
    EXPECT_EQ(readFile(filter), "old");
    EXPECT_EQ(modeOf(filter), mode_t(0444));

    // The settings file: the ini write error, and the file untouched.
    const QString ini = fileWithMode(folder + QStringLiteral("/Brenviktool.ini"), "[Main]\r\nLanguage=en\r\n", 0444);
    try {
        TIniFile(ini).WriteString(QStringLiteral("Main"), QStringLiteral("Language"), QStringLiteral("de"));
        ADD_FAILURE() << "the settings file was written";
    } catch (const EIniFileError &error) {
        EXPECT_EQ(IniFileErrorText(error), QStringLiteral("Cannot write file \"%1\". Permission denied").arg(ini));
    }
    EXPECT_EQ(readFile(ini), "[Main]\r\nLanguage=en\r\n");
    EXPECT_EQ(modeOf(ini), mode_t(0444));

    // A temporary left read-only by a copy killed between its fchmod and its
    // rename is removed by the next write into the folder.
    const QString stale = fileWithMode(folder + QStringLiteral("/.export.csv.brenvik-save-AbC123"), "half", 0444);
    EXPECT_EQ(userFileRefusal(folder + QStringLiteral("/export.csv")), QString());
    EXPECT_FALSE(QFileInfo::exists(stale));
}

TEST(WriteRefusalTest, AReadOnlyFileIsRefusedWithItsCauseAndKept)
{
    const QString reason = NormalUser::unavailableReason();
    if (!reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    const QString folder = NormalUser::ownedDir(QStringLiteral("brenvik-write-refusal"));
    ASSERT_FALSE(folder.isEmpty());
    QString output;
    EXPECT_TRUE(NormalUser::runChildTest(QStringLiteral("WriteRefusalTest.ChildRefusesWhatTheUserMayNotWrite"),
                                         QString::fromLatin1(FolderVariable), folder, output))
        << output.toStdString();
    QDir(folder).removeRecursively();
}

// The system's reason comes in the display language, as the rest of the
// message; a file that another program holds is still named as locked, and
// settings that another copy writes say so.
class WriteRefusalLanguageTest : public InstalledProgramTest
{
protected:
    void TearDown() override
    {
        MLStop();
        LoadMessageTexts();
        InstalledProgramTest::TearDown();
    }
};

TEST_F(WriteRefusalLanguageTest, TheReasonIsTranslatedAndALockIsNamedOnlyWhereOneIsHeld)
{
    const QString folder = TestEnvironment::freshDir(QStringLiteral("write-refusal"));
    // A target whose folder is a regular file: refused as root too.
    writeFile(folder + QStringLiteral("/plain"), "x");
    const QString target = folder + QStringLiteral("/plain/export.csv");
    // The settings' lock held elsewhere: the wait for it runs out at once.
    const QString lockedSettings = folder + QStringLiteral("/Brenviktool.ini");
    const QString lockFile = TIniFileLock::LockFileName(lockedSettings);
    const int holder = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    const auto lockRefusal = [&] {
        try {
            const TIniFileLock lock(lockedSettings, 0);
        } catch (const EIniFileError &error) {
            return IniFileErrorText(error);
        }
        return QString();
    };
    const struct {
        quint8 language;
        QString expected;
        QString lockHeld;
    } cases[] = {
        {LangEnglish, QStringLiteral("Cannot write file \"%1\". Not a directory"),
         QStringLiteral("Another copy of the program is writing the settings file \"%1\". The settings were not "
                        "saved; choose OK to try again.")},
        {LangGerman, QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden. Ist kein Verzeichnis"),
         QStringLiteral("Eine andere Kopie des Programms schreibt gerade die Einstellungsdatei \"%1\". Die "
                        "Einstellungen wurden nicht gespeichert; wählen Sie OK, um es erneut zu versuchen.")},
        {LangFrench, QStringLiteral("Impossible d'écrire le fichier « %1 ». N'est pas un dossier"),
         QStringLiteral("Une autre copie du programme écrit le fichier de paramètres « %1 ». Les paramètres n'ont "
                        "pas été enregistrés ; choisissez OK pour réessayer.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.language));
        MLCurrentLanguage = c.language;
        MLStart();
        MLLoadDictionary(installedDir() + QStringLiteral("/Brenviktool.lgf"));
        LoadMessageTexts();
        EXPECT_EQ(userFileRefusal(target), c.expected.arg(target));
        // The settings file says the same as every other file.
        const QString settings = folder + QStringLiteral("/plain/Brenviktool.ini");
        EXPECT_EQ(settingsRefusal(settings), c.expected.arg(settings));
        // Another copy writing the settings: the settings file is named,
        // not its lock file.
        EXPECT_EQ(lockRefusal(), c.lockHeld.arg(lockedSettings));
        MLStop();
    }
    ::close(holder);
    MLCurrentLanguage = LangEnglish;
    LoadMessageTexts();

    const QString held = folder + QStringLiteral("/held.xml");
    writeFile(held, "old");
    TBatchFileLock lock;
    lock.Acquire(held);
    EXPECT_EQ(userFileRefusal(held), QStringLiteral("EFOpenError: ") + LockedFileMessage(held));
    lock.Release();
    EXPECT_EQ(userFileRefusal(held), QString());
}

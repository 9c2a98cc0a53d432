/*
 * Tests an INI reader and writer with case-insensitive lookup, where the first copy of a section
 * or key wins, and with strict parsing of numbers and booleans and dates stored as day numbers.
 * Values that trimming would change are written in quotes, and names or values that could not be
 * read back are refused. Writes take a lock file beside the settings file, reread the file, merge
 * their edits into what others wrote and replace the file whole. A change that changes nothing
 * writes nothing. TIniChanges groups edits, which can be applied to a file at once or to a
 * TIniDocument. ChangesTo reduces such a group against a document a copy saw.
 */
#include "DayNumber.h"
#include "EIniFileError.h"
#include "ForeignHolder.h"
#include "IniDocument.h"
#include "IniFile.h"
#include "IniFileLock.h"
#include "TestEnvironment.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class IniFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = TestEnvironment::freshDir(QStringLiteral("ini"));
        path = folder + QStringLiteral("/settings.ini");
    }

    // Writes exact bytes, bypassing TIniFile, so that tests can plant line ends, encodings and
    // duplicates the class itself would not write.
    void writeRaw(const QByteArray &bytes) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray raw() const
    {
        QFile file(path);
        // A missing file reads as empty bytes rather than failing.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString folder;
    QString path;
};

} // namespace

TEST_F(IniFileTest, MissingFileGivesEveryDefault)
{
    const TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("Main", "Language", "en"), "en");
    EXPECT_EQ(ini.ReadInteger("Main", "AdminMode", 7), 7);
    EXPECT_TRUE(ini.ReadBool("Main", "Update", true));
    EXPECT_EQ(ini.ReadDate("Live Update", "Last Update", QDate()), QDate());
    EXPECT_TRUE(ini.ReadSection("DepAccounts").isEmpty());
    EXPECT_FALSE(ini.SectionExists("Main"));
    // Reading a file that does not exist must not create it.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(IniFileTest, NamesIgnoreCaseFirstMatchWinsValuesTrimmed)
{
    // The first Language line wins after trimming to "de"; the LANGUAGE duplicate and the second
    // [main] copy are ignored. A line starting with ';' is a comment, even if it contains '='.
    writeRaw("; comment = not a key\r\n"
             "[Main]\r\n"
             "  Language =  de  \r\n"
             "LANGUAGE=fr\r\n"
             "Quoted= \"  spaced  \" \r\n"
             "Empty=\r\n"
             "[main]\r\n"
             "Language=it\r\n"
             "Other=x\r\n");
    const TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("MAIN", "language", "en"), "de");
    EXPECT_EQ(ini.ReadString("Main", "Quoted", ""), "  spaced  ");
    EXPECT_EQ(ini.ReadString("Main", "Empty", "default"), "");
    EXPECT_TRUE(ini.ValueExists("main", "EMPTY"));
    // A second copy of a section is never seen.
    EXPECT_EQ(ini.ReadString("Main", "Other", "none"), "none");
    // Keys come from the first copy of the section in file order, each name once, so LANGUAGE does
    // not appear.
    EXPECT_EQ(ini.ReadSection("Main"), QStringList({"Language", "Quoted", "Empty"}));
    EXPECT_EQ(ini.ReadSectionValues("Main"),
              QStringList({"Language=de", "Quoted=  spaced  ", "Empty="}));
    EXPECT_FALSE(ini.ValueExists("Main", "; comment"));
}

TEST_F(IniFileTest, IntegersBooleansAndDatesReadStrictly)
{
    // Junk, hex and values past the int range give the default, while 2147483648 fits in
    // ReadInt64. For booleans any nonzero integer is true, and a non-integer such as "yes" gives
    // the default. Day 45292 counts from day 0, which is 1899-12-30, and lands on 2024-01-01.
    writeRaw("[N]\nplain=42\nsigned= -17 \njunk=12abc\nhex=0x10\nbig=2147483648\n"
             "one=1\ntwo=2\nzero=0\nyes=yes\nday=45292\n");
    const TIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("N", "plain", 0), 42);
    EXPECT_EQ(ini.ReadInteger("N", "signed", 0), -17);
    EXPECT_EQ(ini.ReadInteger("N", "junk", 5), 5);
    EXPECT_EQ(ini.ReadInteger("N", "hex", 5), 5);
    EXPECT_EQ(ini.ReadInteger("N", "big", 5), 5);
    EXPECT_EQ(ini.ReadInt64("N", "big", 5), qint64(1) << 31);
    EXPECT_EQ(ini.ReadInt64("N", "signed", 0), -17);
    EXPECT_EQ(ini.ReadInt64("N", "junk", 5), 5);
    EXPECT_EQ(ini.ReadInt64("N", "missing", 5), 5);
    EXPECT_TRUE(ini.ReadBool("N", "one", false));
    EXPECT_TRUE(ini.ReadBool("N", "two", false));
    EXPECT_FALSE(ini.ReadBool("N", "zero", true));
    EXPECT_FALSE(ini.ReadBool("N", "yes", false));
    EXPECT_TRUE(ini.ReadBool("N", "yes", true));
    EXPECT_EQ(ini.ReadDate("N", "day", QDate()), QDate(2024, 1, 1));
    EXPECT_EQ(DayNumber::toDate(0), QDate(1899, 12, 30));
    // A null date is stored as day 0.
    EXPECT_EQ(DayNumber::fromDate(QDate()), 0);
}

TEST_F(IniFileTest, WritesRoundTripOddTextAsUtf8WithCrLf)
{
    TIniFile ini(path);
    // A value may hold ';', '=' and brackets; only names are limited.
    const QString holder = QStringLiteral("Ünïcode € holder; with = sign [x]");
    ini.WriteString("DepAccounts", "28000123", holder);
    ini.WriteString("Live Update", "Last Update", "x");
    // The date overwrites the earlier string, so the key keeps its place and reads back as the
    // integer 45292.
    ini.WriteDate("Live Update", "Last Update", QDate(2024, 1, 1));
    ini.WriteBool("Live Update", "Update", true);
    ini.WriteInteger("Live Update", "Days", -3);
    ini.WriteString("Main", "Key with blanks", "v");
    // Keys with dots, non-ASCII letters, an inner ';' or brackets, and blanks are all accepted.
    for (const QString &key : {QStringLiteral("ddgMainFees.ColWidths0"), QStringLiteral("Schlüssel"),
                              QStringLiteral("a;b[c]"), QStringLiteral("Time stamp")})
        ini.WriteString("Odd Keys", key, key + "!");

    EXPECT_EQ(ini.ReadString("depaccounts", "28000123", ""), holder);
    EXPECT_EQ(ini.ReadInteger("Live Update", "Last Update", 0), 45292);
    EXPECT_EQ(ini.ReadInteger("Live Update", "Days", 0), -3);
    EXPECT_TRUE(ini.ReadBool("Live Update", "Update", false));
    EXPECT_EQ(ini.ReadString("Main", "key with blanks", ""), "v");
    EXPECT_EQ(ini.ReadSectionValues("odd keys"),
              QStringList({"ddgMainFees.ColWidths0=ddgMainFees.ColWidths0!", "Schlüssel=Schlüssel!",
                           "a;b[c]=a;b[c]!", "Time stamp=Time stamp!"}));
    // Case is ignored for non-ASCII letters too: "SCHLÜSSEL" finds "Schlüssel".
    EXPECT_EQ(ini.ReadString("ODD KEYS", "SCHLÜSSEL", ""), "Schlüssel!");

    const QByteArray bytes = raw();
    EXPECT_TRUE(bytes.contains(holder.toUtf8()));
    // Every newline written is preceded by a carriage return.
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
    // Sections appear in the order first written. Within Live Update, the overwritten Last Update
    // keeps its first place ahead of Update and Days.
    EXPECT_TRUE(bytes.startsWith("[DepAccounts]\r\n28000123="));
    EXPECT_TRUE(bytes.contains("[Live Update]\r\nLast Update=45292\r\nUpdate=1\r\nDays=-3\r\n"));
}

// Reading trims a value and drops one pair of matching quotes around it, as
// the profile functions do; a value that reading would change is written in
// quotes, and every other value as it stands.
TEST_F(IniFileTest, ValuesWithOuterBlanksOrQuotesReadBackUnchanged)
{
    // Each pair gives a value and the bytes expected after "SenderName=". Outer blanks and outer
    // matching quotes are wrapped in one more pair of quotes, so that reading strips only that
    // pair. A lone quote, mismatched quotes, inner quotes and the empty value are written as they
    // stand.
    const std::pair<QString, QByteArray> cases[] = {
        {"  two leading", "\"  two leading\""},   {"trailing\t", "\"trailing\t\""},
        {"\"quoted\"", "\"\"quoted\"\""},        {"'single'", "\"'single'\""},
        {" ", "\" \""},                           {"\"", "\""},
        {"'mixed\"", "'mixed\""},                  {"in \"the\" middle", "in \"the\" middle"},
        {"", ""},
    };
    TIniFile ini(path);
    for (const auto &[value, written] : cases) {
        ini.WriteString("DepAccSettings", "SenderName", value);
        EXPECT_EQ(ini.ReadString("DepAccSettings", "SenderName", "default"), value) << '[' << value.toStdString() << ']';
        EXPECT_TRUE(raw().contains("SenderName=" + written + "\r\n")) << raw().constData();
    }
    // An existing file whose values carry quotes reads as it always did.
    writeRaw("[Main]\r\nA=\"x\"\r\nB= 'y' \r\n");
    EXPECT_EQ(ini.ReadString("Main", "A", ""), "x");
    // The value B is first trimmed to 'y' and then loses its matching single quotes.
    EXPECT_EQ(ini.ReadString("Main", "B", ""), "y");
}

TEST_F(IniFileTest, RefusedNamesAndValuesLeaveTheFileUntouched)
{
    writeRaw("[Main]\r\nLanguage=en\r\n");
    const QByteArray before = raw();
    TIniFile ini(path);
    // A key with '=', a leading '[', or a leading ';' after blanks would not read back as that
    // key, and neither would an empty key. A line break or NUL in any field, a section with ']',
    // and an empty section are refused too. Each must throw EIniFileError without touching the
    // file.
    const struct {
        QString section, key, value;
    } refused[] = {
        {"Main", "a=b", "v"},      {"Main", "[x", "v"},       {"Main", " ;x", "v"},
        {"Main", "line\nbreak", "v"}, {"Main", "", "v"},      {"Main", "k", "two\r\nlines"},
        {"Main", "k", "cr\ronly"}, {"Main", "k", QString("nul") + QChar(0) + "x"},
        {"Ma]in", "k", "v"},       {"", "k", "v"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.key.toStdString() + " / " + c.value.toStdString());
        EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), EIniFileError);
    }
    EXPECT_EQ(raw(), before);
}

TEST_F(IniFileTest, TwoWritersKeepEachOthersKeys)
{
    // Two objects on one path: each write merges into the file's current content, so neither drops
    // the other's keys.
    TIniFile layout(path);
    TIniFile settings(path);
    settings.WriteString("Main", "Language", "de");
    layout.WriteInteger("Main", "WinTop", 10);
    settings.WriteString("DepAccSettings", "SenderName", "Office");
    layout.WriteInteger("Main", "WinLeft", 20);
    EXPECT_EQ(settings.ReadInteger("Main", "WinTop", 0), 10);
    EXPECT_EQ(layout.ReadString("Main", "Language", ""), "de");
    EXPECT_EQ(TIniFile(path).ReadSection("Main"), QStringList({"Language", "WinTop", "WinLeft"}));
    EXPECT_EQ(layout.ReadString("DepAccSettings", "SenderName", ""), "Office");
}

TEST_F(IniFileTest, AReadOnceObjectReadsTheFileOfItsMomentAndItsOwnWrites)
{
    writeRaw("[Main]\r\nLanguage=de\r\nWinTop=10\r\n");
    // ReadOnce keeps the file as it was at this moment and does not see the other object's later
    // writes.
    TIniFile once = TIniFile::ReadOnce(path);
    TIniFile other(path);
    other.WriteString("Main", "Language", "fr");
    other.WriteString("DepAccSettings", "SenderName", "Office");
    EXPECT_EQ(once.ReadString("Main", "Language", ""), "de");
    EXPECT_FALSE(once.SectionExists("DepAccSettings"));
    EXPECT_EQ(TIniFile(path).ReadString("Main", "Language", ""), "fr");
    // Its own write changes the file, keeps the other's keys and is read back.
    once.WriteInteger("Main", "WinTop", 20);
    EXPECT_EQ(once.ReadInteger("Main", "WinTop", 0), 20);
    EXPECT_EQ(once.ReadString("Main", "Language", ""), "fr");
    EXPECT_EQ(TIniFile(path).ReadString("DepAccSettings", "SenderName", ""), "Office");
}

TEST_F(IniFileTest, EditsKeepCommentsAndOtherLinesAndNewKeysJoinTheirSection)
{
    // Untouched lines, such as the comment, the blank line and the spaced DTDDir line, are kept
    // verbatim. The new key goes after the section's last key, before the blank line. Deleting the
    // only key in Help keeps its header. A rewrite turns every line end into CRLF.
    writeRaw("; kept\n[Main]\nDTDDir = /opt/dtd \n\n[Help]\nen=/x.pdf\n");
    TIniFile ini(path);
    ini.WriteString("main", "Language", "fr");
    ini.DeleteKey("HELP", "EN");
    EXPECT_EQ(raw(), QByteArray("; kept\r\n[Main]\r\nDTDDir = /opt/dtd \r\nLanguage=fr\r\n\r\n[Help]\r\n"));
}

TEST_F(IniFileTest, ChangesThatChangeNothingWriteNothing)
{
    TIniFile ini(path);
    // Erasing or deleting what is not there writes nothing, so no file appears.
    ini.EraseSection("Main");
    ini.DeleteKey("Main", "Language");
    EXPECT_FALSE(QFile::exists(path));
    writeRaw("[Main]\nLanguage=en\n");
    // Writing the value already present leaves the file byte-for-byte as it was, LF line ends
    // included, which shows no rewrite took place.
    ini.WriteString("main", "Language", "en");
    EXPECT_EQ(raw(), QByteArray("[Main]\nLanguage=en\n"));
}

TEST_F(IniFileTest, EraseSectionRemovesEveryCopy)
{
    // The case-insensitive match removes both [DepAccounts] and [depaccounts], and Main is left
    // intact.
    writeRaw("[DepAccounts]\n1=a\n[Main]\nx=1\n[depaccounts]\n2=b\n");
    TIniFile ini(path);
    ini.EraseSection("DepAccounts");
    EXPECT_FALSE(ini.SectionExists("DepAccounts"));
    EXPECT_EQ(ini.ReadString("Main", "x", ""), "1");
}

TEST_F(IniFileTest, GroupedChangesAreOneReplaceAndARefusedOneWritesNothing)
{
    writeRaw("[DepAccounts]\r\n1=old\r\n2=old\r\n");
    TIniFile ini(path);
    // Erase and write in one Apply leave only the new key, with the file replaced once.
    ini.Apply(TIniChanges().EraseSection("DepAccounts").WriteString("DepAccounts", "3", "new"));
    EXPECT_EQ(ini.ReadSectionValues("DepAccounts"), QStringList({"3=new"}));

    const QByteArray before = raw();
    // The refused value makes the whole group throw, so the erase before it is not applied either.
    EXPECT_THROW(ini.Apply(TIniChanges()
                               .EraseSection("DepAccounts")
                               .WriteString("DepAccounts", "4", "bad\nholder")),
                 EIniFileError);
    EXPECT_EQ(raw(), before);
}

TEST_F(IniFileTest, FailedWriteRaisesAndKeepsTheOldFile)
{
    // Written as root, so the failure comes from the file system's shape.
    QFile regular(folder + QStringLiteral("/plain"));
    ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
    regular.close();
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/folder.ini")));
    // The error names the file and keeps the system's reason for the
    // programs' translated message.
    const struct {
        QString file;
        int errorNumber;
        const char *reason;
    } cases[] = {
        {folder + QStringLiteral("/plain/settings.ini"), ENOTDIR, "Not a directory"},
        {folder + QStringLiteral("/folder.ini"), EISDIR, "Is a directory"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        try {
            TIniFile(c.file).WriteString("Main", "k", "v");
            ADD_FAILURE() << "the write did not fail";
        } catch (const EIniFileError &error) {
            EXPECT_EQ(error.FileName(), c.file);
            EXPECT_EQ(error.ErrorNumber(), c.errorNumber);
            EXPECT_EQ(error.Message(), QStringLiteral("Cannot write file \"%1\". %2").arg(c.file, c.reason));
        }
        // After the failed write, reading the same path gives the default.
        EXPECT_EQ(TIniFile(c.file).ReadString("Main", "k", "d"), "d");
    }
}

// Another copy replaces the file while it holds the lock: a write waits for
// it, then reads the file that copy left and keeps its key.
TEST_F(IniFileTest, AWriteWaitsForTheLockAnotherProcessHoldsAndRereadsTheFileAfterIt)
{
    writeRaw("[Main]\r\nLanguage=en\r\n");
    const QString lockFile = TIniFileLock::LockFileName(path);
    EXPECT_EQ(lockFile, folder + QStringLiteral("/.settings.ini.lock"));
    QProcess other;
    // The shell opens the lock file on descriptor 9 and takes an exclusive flock. It prints
    // "held", sleeps, then replaces the settings file by rename with an extra key. It releases the
    // lock by exiting.
    other.start(QStringLiteral("sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("exec 9<>\"$0\"; flock -x 9; echo held; sleep 0.5; "
                                "printf '[Main]\\r\\nLanguage=en\\r\\nOther=1\\r\\n' > \"$1.new\"; mv \"$1.new\" \"$1\""),
                 lockFile, path});
    // Waiting for "held" ensures that the lock is taken before this write starts, so the write has
    // to wait.
    ASSERT_TRUE(other.waitForReadyRead(10000));
    TIniFile(path).WriteString("DepAccSettings", "SenderName", "Office");
    ASSERT_TRUE(other.waitForFinished(10000));
    // The write reread the file the other process left, so Other is kept and the new section is
    // appended after it.
    EXPECT_EQ(raw(), QByteArray("[Main]\r\nLanguage=en\r\nOther=1\r\n[DepAccSettings]\r\nSenderName=Office\r\n"));

    // A folder with content at the lock's name is not ours to empty: the
    // write says so, naming it.
    {
        QFile::remove(lockFile);
        ASSERT_TRUE(QDir().mkpath(lockFile + QStringLiteral("/kept")));
        try {
            TIniFile(path).WriteString("Main", "Language", "de");
            ADD_FAILURE() << "written without the lock";
        } catch (const EIniFileError &error) {
            EXPECT_EQ(error.FileName(), lockFile);
            // The error names the lock file, not the settings file.
            EXPECT_EQ(error.ErrorNumber(), EISDIR);
        }
        ASSERT_TRUE(QDir(lockFile).removeRecursively());
    }

    // A copy that never lets go: the write gives up, naming the settings
    // file that the other copy writes. The wait is shown from its start to
    // its end.
    const ForeignHolder holder(lockFile);
    struct TRecordedWait final : TIniFileLock::IWait {
        QStringList calls;
        void Begin() override { calls << QStringLiteral("begin"); }
        void Tick() override
        {
            // Repeated ticks collapse into one entry, so the recorded calls do not depend on how
            // often the wait ticked.
            if (calls.last() != QLatin1String("tick"))
                calls << QStringLiteral("tick");
        }
        void End() override { calls << QStringLiteral("end"); }
    } wait;
    TIniFileLock::SetWait(&wait);
    try {
        // The short wait given here ends in a throw while the holder keeps the lock.
        const TIniFileLock lock(path, 200);
        ADD_FAILURE() << "the lock was taken while another process held it";
    } catch (const EIniFileError &error) {
        // The error names the settings file, with EWOULDBLOCK as its number and LockHeld set.
        EXPECT_EQ(error.FileName(), path);
        EXPECT_EQ(error.ErrorNumber(), EWOULDBLOCK);
        EXPECT_TRUE(error.LockHeld());
    }
    // The global wait is cleared before the checks, so that no later lock calls into this stack
    // object after the test ends.
    TIniFileLock::SetWait(nullptr);
    EXPECT_EQ(wait.calls, QStringList({"begin", "tick", "end"}));
}

// What no copy can hold at the lock's name, left by a crash or planted, never
// blocks the writes for good: it gives way to a fresh lock file, and a link's
// target is neither followed nor written.
TEST_F(IniFileTest, ALockNameThatNoCopyCanHoldIsReplacedByAFreshLockFile)
{
    const QString lockFile = TIniFileLock::LockFileName(path);
    const QString target = folder + QStringLiteral("/target");
    struct Case {
        const char *name;
        std::function<void()> plant;
    };
    // Each case plants something at the lock's name that no process holds: an empty folder, a
    // dangling link, a link to a file, a link to a folder, or a FIFO.
    const Case cases[] = {
        {"an empty folder", [&] { ASSERT_TRUE(QDir().mkpath(lockFile)); }},
        {"a dangling link",
         [&] { ASSERT_EQ(::symlink("nowhere", QFile::encodeName(lockFile).constData()), 0); }},
        {"a link to a file",
         [&] {
             TestFiles::writeFile(target, "the target");
             ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(lockFile).constData()), 0);
         }},
        {"a link to a folder",
         [&] {
             ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("-folder")));
             ASSERT_EQ(::symlink(QFile::encodeName(target + QStringLiteral("-folder")).constData(),
                                 QFile::encodeName(lockFile).constData()),
                       0);
         }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(lockFile).constData(), 0600), 0); }},
    };
    int value = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.plant();
        // Run counts up from 1 through the five cases, so each read checks the write of its own
        // case.
        EXPECT_NO_THROW(TIniFile(path).WriteInteger("Main", "Run", ++value));
        EXPECT_EQ(TIniFile(path).ReadInteger("Main", "Run", 0), value);
        const QFileInfo lock(lockFile);
        // The planted thing has given way to a regular lock file. It is removed so that the next
        // case can plant at the same name.
        EXPECT_TRUE(lock.isFile() && !lock.isSymLink());
        ASSERT_TRUE(QFile::remove(lockFile));
    }
    // The link targets keep their content and their kind, so no link was followed for writing.
    EXPECT_EQ(TestFiles::readFile(target), "the target");
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("-folder")).isDir());
}

TEST_F(IniFileTest, ChangesToWhatACopySawKeepOnlyThoseThatChangeIt)
{
    TIniDocument seen;
    // The document a copy saw holds Main/Language=en and DepAccounts/1=a.
    TIniChanges().WriteString("Main", "Language", "en").WriteString("DepAccounts", "1", "a").ApplyTo(seen);
    const struct {
        const char *name;
        TIniChanges changes;
        int kept;
    } cases[] = {
        {"the same value", TIniChanges().WriteString("Main", "Language", "en"), 0},
        {"another value", TIniChanges().WriteString("Main", "Language", "de"), 1},
        {"a new key", TIniChanges().WriteString("DepAccounts", "2", "b"), 1},
        {"a key not seen deleted", TIniChanges().DeleteKey("DepAccounts", "2"), 0},
        {"a seen key deleted", TIniChanges().DeleteKey("DepAccounts", "1"), 1},
        {"a key written back as it was", TIniChanges().WriteString("Main", "Language", "de")
                                               .WriteString("Main", "Language", "en"), 2},
        {"mixed", TIniChanges().WriteString("Main", "Language", "en").WriteString("DepAccounts", "1", "b"), 1},
    };
    // Applying only the kept changes must give the same document as applying all of them. Each
    // change is judged against what the earlier changes left, so writing de and then en keeps
    // both.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TIniChanges kept = c.changes.ChangesTo(seen);
        TIniDocument byAll = seen;
        c.changes.ApplyTo(byAll);
        TIniDocument byKept = seen;
        kept.ApplyTo(byKept);
        EXPECT_EQ(byKept, byAll);
        EXPECT_EQ(kept.Size(), c.kept);
    }
}

TEST_F(IniFileTest, FileInAnOlderCodePageIsReadAndRewrittenAsUtf8)
{
    // These bytes are not valid UTF-8, so the file is read in the older code page, where they give
    // ü and €.
    writeRaw("[DepAccSettings]\r\nSenderName=M\xFCller \x80\r\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("DepAccSettings", "SenderName", ""), QStringLiteral("Müller €"));
    ini.WriteString("Main", "Language", "de");
    // After any write, the whole file, including the untouched key, is in UTF-8.
    EXPECT_TRUE(raw().contains(QStringLiteral("Müller €").toUtf8()));
}

TEST_F(IniFileTest, ByteOrderMarkIsSkipped)
{
    // The three leading bytes are the UTF-8 byte order mark; without skipping it, the first
    // section header would not be recognized.
    writeRaw("\xEF\xBB\xBF[Main]\r\nLanguage=de\r\n");
    EXPECT_EQ(TIniFile(path).ReadString("Main", "Language", ""), "de");
}

// The settings file through a symbolic link into another folder: the target
// is replaced, and a temporary file that a killed write left there removed.
TEST_F(IniFileTest, WritingThroughALinkReplacesItsTargetAndRemovesStaleTemporaries)
{
    // The target lives in a separate folder, so writes to the target folder can be told apart from
    // writes beside the link.
    const QString real = TestEnvironment::freshDir(QStringLiteral("ini-real"));
    const QString target = real + QStringLiteral("/Brenviktool.ini");
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Main]\r\nLanguage=de\r\n");
    }
    ASSERT_TRUE(QFile::link(target, path));
    // A dot, the file name, the save marker and a six-character suffix: this has the form of a
    // temporary left by a killed write.
    const QString stale = real + QStringLiteral("/.Brenviktool.ini.brenvik-save-k1LlEd");
    {
        QFile file(stale);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Main]\r\n");
    }

    TIniFile ini(path);
    ini.WriteString("Main", "AdminMode", "1");
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(TIniFile(target).ReadString("Main", "AdminMode", ""), "1");
    EXPECT_EQ(TIniFile(target).ReadString("Main", "Language", ""), "de");
    // The write's lock file is the target's too.
    EXPECT_EQ(QDir(real).entryList(QDir::Files | QDir::Hidden),
              QStringList({".Brenviktool.ini.lock", "Brenviktool.ini"}));
    // The link's folder holds only the link: no lock file and no temporary were made there.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"settings.ini"});
}

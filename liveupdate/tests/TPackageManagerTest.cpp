/*
 * Drives TPackageManager end to end: signed PKCS7 packages are fetched from a local HTTP server,
 * checked against fixture certificates, and the tests follow what Download, Install and
 * DeleteInstalledDownloads leave on disk, in installed.ini and in the download record, and which
 * texts the notifier and wait notice show. The fixture gives each test a fresh folder tree and
 * points the loader, the manager and its verifier into it, so no test sees another's files. A
 * URL's last segment up to its first blank picks the fixture file served, while the item's id
 * names every file made from it.
 */
#include "ClientGlobals.h"
#include "CryptoLibrary.h"
#include "LUConst.h"
#include "LoadData.h"
#include "Pkcs7Fixtures.h"
#include "RecordingNotifier.h"
#include "TPackageManager.h"
#include "TWaitNotice.h"
#include "Versions.h"
#include "TestPeers.h"

#include "Exceptions.h"
#include "IniFile.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Records each notice as caption|text and counts opens minus closes, so zero after a step means
// each Open was matched by a Close.
class RecordingWaitNotice final : public TWaitNotice
{
public:
    void Open(const QString &caption, const QString &text) override { shown << caption + u'|' + text; ++open; }
    void Close() override { --open; }
    QStringList shown;
    int open = 0;
};

class TPackageManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetClientTexts();
        // OpenSSL must load and the fixtures must be built first; a failure here stops the test
        // before the manager is used.
        ASSERT_TRUE(TCryptoLibrary::LoadOpenSSL());
        ASSERT_NO_FATAL_FAILURE((void)Pkcs7Fixtures::get());
        // Global switches are reset for each test; only the update folder is made here, and the
        // other folders are left for the manager to create.
        UseLocalService = false;
        CheckMode = false;
        root = TestEnvironment::freshDir(QStringLiteral("packages"));
        loader.PKCSDir = root + "/pkcs/";
        // A two-second stall timeout keeps a hung transfer from holding a test for long.
        loader.StallTimeoutMs = 2000;
        loader.ApplyProxySettings();
        manager.InstDir = root + "/inst/";
        manager.MaintDir = root + "/maint/";
        manager.UpdateDir = root + "/update/";
        manager.InstalledIniName = root + "/installed.ini";
        manager.DownloadRecordFile = root + "/live_update_def_3_20.xml";
        manager.Verifier.TrustStoreFile = Pkcs7Fixtures::get().path("ca.pem");
        manager.Verifier.CryptoLogFile = root + "/Crypto.log";
        // Errors are logged and not raised; the bad-signature test relies on this when it checks
        // that Crypto.log is not empty.
        manager.Verifier.Pkcs7LogErrors = true;
        manager.Verifier.Pkcs7RaiseErrors = false;
        manager.WaitNotice = &notice;
        ASSERT_TRUE(QDir().mkpath(manager.UpdateDir));
    }

    // Builds an item whose URL names the fixture by signer; the blank in the file name lets the
    // tests see it encoded in the URL and decoded in the package name file.
    std::unique_ptr<TUpdateObject> item(TUpdateKind kind, const QString &id, const QString &signer)
    {
        auto object = CreateUpdateObject(kind);
        object->Id = id;
        object->Url = server.url("/files/" + signer + " package.p7s");
        return object;
    }

    // Nothing installed means both the in-memory list and the [Installed] section of installed.ini
    // are empty.
    void ExpectNothingInstalled() const
    {
        EXPECT_TRUE(manager.InstalledNow.isEmpty());
        EXPECT_TRUE(TIniFile(manager.InstalledIniName).ReadSection("Installed").isEmpty());
    }

    QStringList messages() const
    {
        QStringList texts;
        for (const auto &shown : notifier.shown)
            texts << shown.text;
        return texts;
    }

    // Serves "/files/<signer> package.p7s" from the fixtures; anything else is 404.
    FakeHttpServer server{[](const FakeHttpServer::Request &request, QTcpSocket *socket) {
        // The target is percent-decoded before the last segment is taken, so '%20' splits back
        // into the signer and 'package'; an empty body, as for a signer with no fixture, gets a
        // 404.
        const QString name = QUrl::fromPercentEncoding(request.target).section(u'/', -1);
        const QString signer = name.section(u' ', 0, 0);
        const QByteArray body = readFile(Pkcs7Fixtures::get().path(signer + ".p7s"));
        if (body.isEmpty())
            FakeHttpServer::Answer(socket, 404, "Not Found", "<html>404</html>");
        else
            FakeHttpServer::Answer(socket, 200, "OK", body);
    }};
    // root is set in SetUp; loader is declared before manager, which holds a reference to it, so
    // the loader is built first and destroyed last.
    QString root;
    TLoadDataUnit loader;
    TPackageManager manager{loader};
    RecordingNotifier notifier;
    RecordingWaitNotice notice;
};

TEST_F(TPackageManagerTest, DownloadVerifiesUnpacksCopiesAndRecordsAMaintenancePackage)
{
    auto maint = item(TUpdateKind::Maintenance, "JQFEES0006", "email");
    TUpdateItemView ticked{maint.get()};
    // Here only the ticked list is used, and Download empties it as it works through the items.
    manager.Download(ticked, nullptr);

    EXPECT_EQ(messages(), QStringList{"Downloading is successfully completed."});
    EXPECT_TRUE(ticked.isEmpty());
    EXPECT_EQ(maint->Url, server.url("/files/email%20package.p7s")); // blanks encoded
    // Every file made from the package is named by the item id, not by the URL's file name.
    const QString package = loader.PKCSDir + "JQFEES0006.p7s";
    EXPECT_EQ(maint->Path, package);
    EXPECT_TRUE(QFileInfo::exists(package));
    // The package name file records the URL's file name, decoded; the content is unpacked under the id.
    EXPECT_EQ(readFile(loader.PKCSDir + "JQFEES0006.txt"), "email package.p7s\r\n");
    EXPECT_EQ(readFile(manager.MaintDir + "JQFEES0006.zip"), Pkcs7Fixtures::get().content);
    EXPECT_EQ(readFile(manager.UpdateDir + "JQFEES0006.zip"), Pkcs7Fixtures::get().content);
    // One wait notice is shown for the check, and the zero count shows it was closed.
    EXPECT_EQ(notice.shown, QStringList{"Warning|Verifying is now in progress. This may take a few minutes. Please wait."});
    EXPECT_EQ(notice.open, 0);

    // Downloading it again does not record it twice.
    manager.Download(ticked, maint.get());
    // The second download of the same id must leave one entry for it in the record, and that entry
    // still holds the package path.
    const QByteArray record = readFile(manager.DownloadRecordFile);
    EXPECT_EQ(record.count("id=\"JQFEES0006\""), 1) << record.constData();
    EXPECT_TRUE(record.contains(package.toUtf8()));
}

TEST_F(TPackageManagerTest, ABadSignatureDeletesTargetAndPackage)
{
    // Four fixtures that fail the check in different ways; each pass clears the messages so it
    // sees only its own.
    for (const QString signer : {"rogue", "tampered", "page", "code"}) {
        notifier.shown.clear();
        auto patch = item(TUpdateKind::Patch, "P-" + signer, signer);
        TUpdateItemView none;
        manager.Download(none, patch.get());
        const QString package = loader.PKCSDir + "P-" + signer + ".p7s";
        EXPECT_EQ(messages(), QStringList{"Downloading failed. Error signature in the PKCS7 file " + package + "."});
        // A failed check removes the downloaded package, unpacks nothing into InstDir, writes to
        // Crypto.log and adds no entry to the record.
        EXPECT_FALSE(QFileInfo::exists(package));
        EXPECT_TRUE(QDir(manager.InstDir).isEmpty()) << signer.toStdString();
        EXPECT_TRUE(QFileInfo(root + "/Crypto.log").size() > 0);
        EXPECT_FALSE(readFile(manager.DownloadRecordFile).contains(("P-" + signer).toUtf8()));
    }
}

TEST_F(TPackageManagerTest, AFailedTransferShowsItsError)
{
    // 'missing' has no fixture, so the server answers 404, and the message is the failure line
    // followed by the transfer's own error text.
    auto patch = item(TUpdateKind::Patch, "P1", "missing");
    TUpdateItemView none;
    manager.Download(none, patch.get());
    ASSERT_EQ(notifier.shown.size(), 1);
    EXPECT_TRUE(notifier.shown[0].text.startsWith("Downloading failed.\r\n")) << notifier.shown[0].text.toStdString();
    EXPECT_GT(notifier.shown[0].text.size(), QString("Downloading failed.\r\n").size());
}

TEST_F(TPackageManagerTest, APackageUrlEndingInASlashIsNamedInTheMessage)
{
    auto maint = item(TUpdateKind::Maintenance, "JQFEES0006", "email");
    // A URL ending in '/' gives no file name to save the package under, and the message quotes the
    // URL.
    maint->Url = server.url("/files/");
    TUpdateItemView none;
    manager.Download(none, maint.get());
    EXPECT_EQ(messages(), QStringList{"Downloading failed.\r\n" + maint->Url + "\r\nThe address names no file."});
}

TEST_F(TPackageManagerTest, TickedItemsRunMaintenanceFirstThenSoftwareInReverse)
{
    auto a = item(TUpdateKind::Installation, "A", "email");
    auto m = item(TUpdateKind::Maintenance, "M", "plain");
    auto b = item(TUpdateKind::Installation, "B", "cms");
    TUpdateItemView ticked{a.get(), m.get(), b.get()};
    // Maintenance items move to the front, then the installation items in reverse: a, m, b becomes
    // m, b, a.
    EXPECT_EQ(TPackageManager::MoveSoftwareLast(ticked), (TUpdateItemView{m.get(), b.get(), a.get()}));

    manager.Download(ticked, nullptr);
    // The server saw the three requests in that order; each installation item was unpacked to
    // InstDir/<id>.exe, with one message per item.
    ASSERT_EQ(server.requests.size(), 3);
    EXPECT_TRUE(server.requests[0].target.contains("plain"));
    EXPECT_TRUE(server.requests[1].target.contains("cms"));
    EXPECT_TRUE(server.requests[2].target.contains("email"));
    EXPECT_EQ(readFile(manager.InstDir + "A.exe"), Pkcs7Fixtures::get().content);
    EXPECT_EQ(readFile(manager.InstDir + "B.exe"), Pkcs7Fixtures::get().content);
    EXPECT_EQ(notifier.shown.size(), 3);
}

// The unpacked and copied packages are written under a private temporary
// name first; they end with the mode of any file the user's programs create.
TEST_F(TPackageManagerTest, UnpackedAndCopiedPackagesGetTheModeOfTheUsersUmask)
{
    // The old umask is restored right after the download, before any ASSERT can return early; mode
    // 0666 under umask 022 gives 0644, and under 027 gives 0640.
    for (const mode_t mask : {mode_t(022), mode_t(027)}) {
        const mode_t before = ::umask(mask);
        auto maint = item(TUpdateKind::Maintenance, "JQFEES0006", "email");
        TUpdateItemView none;
        manager.Download(none, maint.get());
        ::umask(before);
        for (const QString &file : {manager.MaintDir + "JQFEES0006.zip", manager.UpdateDir + "JQFEES0006.zip"}) {
            struct stat status {};
            ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &status), 0) << file.toStdString();
            // Only the permission bits are compared.
            EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask) << file.toStdString() << " umask " << std::oct << mask;
        }
    }
}

TEST_F(TPackageManagerTest, InstallCopiesMaintenanceContentAndRecordsIt)
{
    auto maint = item(TUpdateKind::Maintenance, "JQFEES0006", "email");
    TUpdateItemView none;
    manager.Download(none, maint.get());
    // With the update-folder copy removed, Install must copy it again from the maintenance folder.
    QFile::remove(manager.UpdateDir + "JQFEES0006.zip");
    notice.shown.clear();
    notifier.shown.clear();

    manager.Install(none, maint.get());
    // The unpacked target holds verified content: it is copied without a new check.
    EXPECT_TRUE(notice.shown.isEmpty());
    EXPECT_TRUE(notifier.shown.isEmpty());
    EXPECT_EQ(readFile(manager.UpdateDir + "JQFEES0006.zip"), Pkcs7Fixtures::get().content);
    // Install records the id with the value 1 in [Installed] and keeps the item in InstalledNow
    // for the cleanup below.
    EXPECT_EQ(TIniFile(manager.InstalledIniName).ReadString("Installed", "JQFEES0006", ""), "1");
    EXPECT_EQ(manager.InstalledNow, TUpdateItemView{maint.get()});

    Te3FormList forms;
    forms.AddVersion("JQFEES0006");
    // For an id in the forms list, cleanup removes the package, its name file and the unpacked
    // copy, keeps the update-folder copy and empties InstalledNow.
    manager.DeleteInstalledDownloads(forms);
    EXPECT_FALSE(QFileInfo::exists(loader.PKCSDir + "JQFEES0006.p7s"));
    EXPECT_FALSE(QFileInfo::exists(loader.PKCSDir + "JQFEES0006.txt"));
    EXPECT_FALSE(QFileInfo::exists(manager.MaintDir + "JQFEES0006.zip"));
    EXPECT_TRUE(QFileInfo::exists(manager.UpdateDir + "JQFEES0006.zip"));
    EXPECT_TRUE(manager.InstalledNow.isEmpty());
}

TEST_F(TPackageManagerTest, AFailedCopyIntoTheUpdateFolderRecordsNothing)
{
    auto maint = item(TUpdateKind::Maintenance, "JQFEES0006", "email");
    TUpdateItemView none;
    manager.Download(none, maint.get());
    notifier.shown.clear();
    // UpdateDir is placed below a path that is a plain file, so the copy fails; Install shows no
    // message and records nothing.
    manager.UpdateDir = root + "/update-is-a-file/";
    writeFile(root + "/update-is-a-file", "x");

    manager.Install(none, maint.get());
    EXPECT_TRUE(notifier.shown.isEmpty());
    ExpectNothingInstalled();
}

TEST_F(TPackageManagerTest, InstallingProgramsOnlyUnpacksThem)
{
    auto install = item(TUpdateKind::Installation, "I1", "email");
    auto patch = item(TUpdateKind::Patch, "P1", "email");
    TUpdateItemView none;
    manager.Download(none, install.get());
    manager.Download(none, patch.get());
    // With the unpacked installer removed, Install unpacks it again and shows one wait notice.
    QFile::remove(manager.InstDir + "I1.exe");
    notice.shown.clear();

    TUpdateItemView ticked{install.get(), patch.get()};
    manager.Install(ticked, nullptr);
    EXPECT_EQ(notice.shown.size(), 1); // the missing target was unpacked again
    EXPECT_EQ(readFile(manager.InstDir + "I1.exe"), Pkcs7Fixtures::get().content);
    // Only the patch item ends up in InstalledNow; nothing goes to installed.ini or the update
    // folder, and the ticked list is emptied.
    EXPECT_EQ(manager.InstalledNow, TUpdateItemView{patch.get()});
    EXPECT_TRUE(TIniFile(manager.InstalledIniName).ReadSection("Installed").isEmpty());
    EXPECT_TRUE(QDir(manager.UpdateDir).isEmpty());
    EXPECT_TRUE(ticked.isEmpty());
}

TEST_F(TPackageManagerTest, InstallReportsMissingAndBadPackages)
{
    // This item has a path but was never downloaded, so Install reports the missing file.
    auto missing = CreateUpdateObject(TUpdateKind::Patch);
    missing->Id = "P9";
    missing->Path = loader.PKCSDir + "P9.p7s";
    TUpdateItemView none;
    manager.Install(none, missing.get());
    EXPECT_EQ(messages(), QStringList{"File " + missing->Path + " does not exist. Download it first."});

    notifier.shown.clear();
    QDir().mkpath(loader.PKCSDir);
    QFile::copy(Pkcs7Fixtures::get().path("rogue.p7s"), missing->Path);
    manager.Install(none, missing.get());
    // With a rogue package in place, Install reports the signature error by package path and
    // leaves InstalledNow empty.
    EXPECT_EQ(messages(), QStringList{"Installation failed. Error signature in the PKCS7 file " + missing->Path + "."});
    EXPECT_FALSE(QFileInfo::exists(manager.InstDir + "P9.exe"));
    EXPECT_TRUE(QFileInfo::exists(missing->Path)); // Install deletes only the target
    EXPECT_TRUE(manager.InstalledNow.isEmpty());

    // A good package with no trust store to check it against, or one of
    // revocation lists only: the message names the store, not the package.
    QFile::remove(missing->Path);
    QFile::copy(Pkcs7Fixtures::get().path("email.p7s"), missing->Path);
    // A store file that does not exist and a store with only revocation lists both give the same
    // message, which quotes the store path and the setting that names it.
    for (const QString &store : {root + "/no-such-ca.pem", Pkcs7Fixtures::get().path("crl-only.pem")}) {
        SCOPED_TRACE(store.toStdString());
        notifier.shown.clear();
        manager.Verifier.TrustStoreFile = store;
        manager.Install(none, missing.get());
        EXPECT_EQ(messages(), QStringList{"No package can be verified: the trust store \"" + store
                                          + "\" ([Live Update] PKCSTrustStore) is not set, missing or "
                                            "holds no certificate."});
        EXPECT_FALSE(QFileInfo::exists(manager.InstDir + "P9.exe"));
    }
}

TEST_F(TPackageManagerTest, AMaintenanceItemWithoutItsPackageNameFileIsSkipped)
{
    auto maint = item(TUpdateKind::Maintenance, "JQFEES0007", "email");
    TUpdateItemView none;
    manager.Download(none, maint.get());
    // With the name file and the unpacked copy removed, Install reports the missing name file and
    // installs nothing.
    QFile::remove(loader.PKCSDir + "JQFEES0007.txt");
    QFile::remove(manager.MaintDir + "JQFEES0007.zip");
    notifier.shown.clear();

    manager.Install(none, maint.get());
    EXPECT_EQ(messages(), QStringList{"Can't install the maintenance: file " + loader.PKCSDir
                                      + "JQFEES0007.txt does not exist.\r\nTry do download update again."});
    EXPECT_TRUE(manager.InstalledNow.isEmpty());
}

// The missing file's message is shown once; what ends the step is the class
// library's silent abort, the one class of that name both programs have,
// which the event guard of the windows passes over without a second message.
TEST_F(TPackageManagerTest, AMissingPackageNameFileShowsItsMessageAndAbortsSilently)
{
    const QString missing = root + "/JQFEES0008.txt";
    bool silent = false;
    try {
        (void)ReadPackageName(missing);
    } catch (const Exception &error) {
        silent = dynamic_cast<const EAbort *>(&error) != nullptr;
    }
    EXPECT_TRUE(silent);
    EXPECT_EQ(messages(), QStringList{"Can't install the maintenance: file " + missing
                                      + " does not exist.\r\nTry do download update again."});
}

TEST_F(TPackageManagerTest, APackageNameThatIsNotAPlainFileNameIsNotUsed)
{
    auto maint = item(TUpdateKind::Maintenance, "JQFEES0008", "email");
    TUpdateItemView none;
    manager.Download(none, maint.get());
    // The name file now holds a name with parent-folder parts, and the maintenance folder is
    // removed so no earlier copy can be used; no escape.zip may appear in root or in the
    // maintenance folder.
    writeFile(loader.PKCSDir + "JQFEES0008.txt", "../../escape.zip\r\n");
    QDir(manager.MaintDir).removeRecursively();
    manager.Install(none, maint.get());
    EXPECT_FALSE(QFileInfo::exists(root + "/escape.zip"));
    EXPECT_FALSE(QFileInfo::exists(manager.MaintDir + "escape.zip"));
    EXPECT_TRUE(manager.InstalledNow.isEmpty());
}

TEST_F(TPackageManagerTest, ABlankFolderSettingNamesTheSetting)
{
    // With InstDir blank, Download cannot create the target folder, and the message names the
    // setting.
    manager.InstDir.clear();
    auto patch = item(TUpdateKind::Patch, "P1", "email");
    TUpdateItemView none;
    manager.Download(none, patch.get());
    EXPECT_EQ(messages(), QStringList{"Cannot create InstDir."});
}

// Serves two different signed packages whose URLs end in the same file name.
class SameFileNameTest : public TPackageManagerTest
{
protected:
    // Paths under /v2/ get the 'other' fixture and all others the 'email' one, so two URLs ending
    // in the same file name serve different content.
    FakeHttpServer mirror{[](const FakeHttpServer::Request &request, QTcpSocket *socket) {
        const QString signer = request.target.startsWith("/v2/") ? "other" : "email";
        FakeHttpServer::Answer(socket, 200, "OK", readFile(Pkcs7Fixtures::get().path(signer + ".p7s")));
    }};

    std::unique_ptr<TUpdateObject> Maint(const QString &id, const QString &path)
    {
        auto object = CreateUpdateObject(TUpdateKind::Maintenance);
        object->Id = id;
        object->Url = mirror.url(path);
        return object;
    }
};

TEST_F(SameFileNameTest, TwoItemsNeverShareATarget)
{
    // Both URLs end in good.p7s, but targets are named by id, so each item keeps its own content.
    auto first = Maint("JQFEES0006", "/good.p7s");
    auto second = Maint("JQFEES0007", "/v2/good.p7s");
    TUpdateItemView ticked{first.get(), second.get()};
    manager.Download(ticked, nullptr);
    EXPECT_EQ(messages(), QStringList(2, "Downloading is successfully completed."));
    EXPECT_EQ(readFile(manager.MaintDir + "JQFEES0006.zip"), Pkcs7Fixtures::get().content);
    EXPECT_EQ(readFile(manager.MaintDir + "JQFEES0007.zip"), Pkcs7Fixtures::get().otherContent);

    // Installing the first hands over the first's content, not the second's.
    QDir(manager.UpdateDir).removeRecursively();
    TUpdateItemView none;
    // With the update folder emptied first, installing the first item copies in only its own file.
    manager.Install(none, first.get());
    EXPECT_EQ(QDir(manager.UpdateDir).entryList(QDir::Files), QStringList{"JQFEES0006.zip"});
    EXPECT_EQ(readFile(manager.UpdateDir + "JQFEES0006.zip"), Pkcs7Fixtures::get().content);
    EXPECT_EQ(manager.InstalledNow, TUpdateItemView{first.get()});
}

TEST_F(TPackageManagerTest, AFailedCheckRemovesOnlyItsPackageAndTheRecordOfItsDownload)
{
    auto other = item(TUpdateKind::Maintenance, "JQFEES0005", "email");
    auto maint = item(TUpdateKind::Maintenance, "JQFEES0006", "email");
    TUpdateItemView none;
    manager.Download(none, other.get());
    manager.Download(none, maint.get());
    notifier.shown.clear();

    // A newer package of the same item fails its check.
    maint->Url = server.url("/files/tampered package.p7s");
    manager.Download(none, maint.get());
    EXPECT_EQ(messages(), QStringList{"Downloading failed. Error signature in the PKCS7 file " + loader.PKCSDir
                                      + "JQFEES0006.p7s."});
    // Both files from the earlier good download of JQFEES0006 are gone after the failed retry.
    EXPECT_FALSE(QFileInfo::exists(loader.PKCSDir + "JQFEES0006.p7s"));
    EXPECT_FALSE(QFileInfo::exists(loader.PKCSDir + "JQFEES0006.txt"));
    // What other checks wrote stays.
    EXPECT_EQ(readFile(manager.MaintDir + "JQFEES0005.zip"), Pkcs7Fixtures::get().content);
    EXPECT_TRUE(QFileInfo::exists(loader.PKCSDir + "JQFEES0005.txt"));

    // Without the record the item cannot be marked installed.
    notifier.shown.clear();
    manager.Install(none, maint.get());
    EXPECT_EQ(messages(), QStringList{"Can't install the maintenance: file " + loader.PKCSDir
                                      + "JQFEES0006.txt does not exist.\r\nTry do download update again."});
    ExpectNothingInstalled();
}

TEST_F(TPackageManagerTest, InstallRefusesAPackageOfAnotherId)
{
    auto owner = item(TUpdateKind::Maintenance, "JQFEES0005", "email");
    TUpdateItemView none;
    manager.Download(none, owner.get());
    auto intruder = CreateUpdateObject(TUpdateKind::Maintenance);
    // This id only extends the owner's id, its Path is the owner's package, and it has a name file
    // of its own; Install must record nothing and unpack no zip under this id.
    intruder->Id = "JQFEES0005.x";
    intruder->Path = owner->Path;
    writeFile(loader.PKCSDir + "JQFEES0005.x.txt", "good.p7s\r\n");
    notifier.shown.clear();

    manager.Install(none, intruder.get());
    ExpectNothingInstalled();
    EXPECT_FALSE(QFileInfo::exists(manager.MaintDir + "JQFEES0005.x.zip"));
}

TEST_F(TPackageManagerTest, NoPathIsBuiltFromAnIdThatIsNotAPlainFileName)
{
    // A record outside the package folder that an escaping id would reach.
    writeFile(root + "/escape.txt", "good.p7s\r\n");
    // The ids hold a parent-folder part, a slash, a colon, only dots, or nothing; '../escape'
    // would make the record path PKCSDir + '../escape.txt', which is the escape.txt written above.
    for (const QString id : {"../escape", "a/b", "c:x", "..", ""}) {
        auto maint = CreateUpdateObject(TUpdateKind::Maintenance);
        maint->Id = id;
        maint->Path = loader.PKCSDir + id + ".p7s";
        TUpdateItemView none;
        manager.Install(none, maint.get());
        // GetTargetPath gives an empty path for each of these ids.
        EXPECT_EQ(manager.GetTargetPath(*maint, id + ".p7s", false), QString()) << id.toStdString();
        // InstalledNow is made to hold the item, so DeleteInstalledDownloads has to handle it, and
        // it must delete nothing.
        manager.InstalledNow = {maint.get()};
        Te3FormList forms;
        forms.AddVersion(id);
        manager.DeleteInstalledDownloads(forms);
    }
    // Nothing was looked up: no missing-record message names a built path.
    EXPECT_EQ(messages(), QStringList());
    EXPECT_TRUE(QFileInfo::exists(root + "/escape.txt"));
    ExpectNothingInstalled();
}

TEST_F(TPackageManagerTest, ALargePackageStreamsThroughTheCheckIntoItsTarget)
{
    // Three megabytes signed and checked by the openssl command, served by python.
    const QString origin = TestEnvironment::freshDir(QStringLiteral("large-origin"));
    // The byte pattern changes with position and shifts every 4096 bytes, so a chunk placed
    // wrongly or written twice would not match.
    QByteArray content(3 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = char((i * 131) ^ (i >> 12));
    writeFile(origin + "/large.bin", content);
    const Pkcs7Fixtures &f = Pkcs7Fixtures::get();
    // openssl signs with the data embedded in DER form, then verifies it against the fixture CA
    // and writes the extracted content to openssl.out as a second reference.
    openssl(origin, {"smime", "-sign", "-binary", "-nodetach", "-outform", "DER", "-in", "large.bin", "-signer",
                     f.path("email.pem"), "-inkey", f.path("email.key"), "-out", "large.p7s"});
    openssl(origin, {"smime", "-verify", "-binary", "-inform", "DER", "-in", "large.p7s", "-CAfile", f.path("ca.pem"),
                     "-out", "openssl.out"});
    QByteArray tampered = readFile(origin + "/large.p7s");
    // Flipping the lowest bit of the middle byte makes a package that must fail its check.
    tampered[tampered.size() / 2] = char(tampered[tampered.size() / 2] ^ 1);
    writeFile(origin + "/tampered.p7s", tampered);
    // Serves the origin folder over HTTP on a local port.
    auto files = StartHttpServer(origin);
    ASSERT_TRUE(files->Started());

    auto good = CreateUpdateObject(TUpdateKind::Patch);
    good->Id = "QO00010012";
    good->Url = QStringLiteral("http://127.0.0.1:%1/large.p7s").arg(files->port());
    auto bad = CreateUpdateObject(TUpdateKind::Patch);
    bad->Id = "QO00010013";
    bad->Url = QStringLiteral("http://127.0.0.1:%1/tampered.p7s").arg(files->port());
    TUpdateItemView ticked{good.get(), bad.get()};
    // Both items download in one call; the good one is checked and unpacked to InstDir/<id>.exe.
    manager.Download(ticked, nullptr);

    EXPECT_EQ(readFile(manager.InstDir + "QO00010012.exe"), readFile(origin + "/openssl.out"));
    EXPECT_EQ(readFile(manager.InstDir + "QO00010012.exe"), content);
    // Neither check leaves its temporary file, and the tampered one no target.
    EXPECT_EQ(QDir(manager.InstDir).entryList(QDir::Files | QDir::Hidden), QStringList{"QO00010012.exe"});
}

} // namespace

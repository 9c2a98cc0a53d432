/*
 * Checks that signed PKCS#7 packages are verified against a PEM trust store and extracted only
 * when they pass, and that the OpenSSL loader behind it binds, reports and unloads its functions.
 * Each verifier test gets a loaded library, shared generated fixtures and a fresh output folder
 * from SetUp, then calls VerifyPkcs7File and inspects the target, the crypto log and
 * TrustStoreUnusable. Failures are expected to leave the output folder exactly as it was, apart
 * from the log. The loader tests change process-wide library state, so each one ends with the
 * library loaded again for the tests after it.
 */
#include "CryptoLibrary.h"
#include "TPackageVerifier.h"

#include "Pkcs7Fixtures.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

class TPackageVerifierTest : public ::testing::Test
{
protected:
    // Logging is on and raising is off, so a failed check returns false and writes Crypto.log into
    // the output folder, where the directory listings below can see it.
    void SetUp() override
    {
        ASSERT_TRUE(TCryptoLibrary::LoadOpenSSL());
        // Building the fixtures may fail inside a helper, and wrapping the call turns that into a
        // stop here instead of a run against half-made files.
        ASSERT_NO_FATAL_FAILURE((void)fixtures());
        out = TestEnvironment::freshDir(QStringLiteral("extract"));
        verifier.TrustStoreFile = fixtures().path("ca.pem");
        verifier.CryptoLogFile = out + QStringLiteral("/Crypto.log");
        verifier.Pkcs7LogErrors = true;
        verifier.Pkcs7RaiseErrors = false;
    }

    static const Pkcs7Fixtures &fixtures() { return Pkcs7Fixtures::get(); }

    QString out;
    TPackageVerifier verifier;
};

TEST_F(TPackageVerifierTest, GoodPackagesVerifyAndYieldTheirContent)
{
    ASSERT_FALSE(fixtures().content.isEmpty());
    // This guards the tampered case below: if the tampered fixture matched the good one byte for
    // byte, its expected failure would prove nothing.
    EXPECT_NE(readFile(fixtures().path("tampered.p7s")), readFile(fixtures().path("email.p7s")));
    // The three fixtures hold the same content in different PKCS#7 layouts, and each one must
    // extract to exactly the bytes the fixtures were signed over.
    for (const QString package : {"email.p7s", "plain.p7s", "cms.p7s"}) {
        const QString target = out + "/" + package + ".exe";
        EXPECT_TRUE(verifier.VerifyPkcs7File(fixtures().path(package), target, true)) << package.toStdString();
        EXPECT_EQ(readFile(target), fixtures().content) << package.toStdString();
    }
    // On success no crypto log may appear, and the listing must show only the three targets, with
    // no temporary or partial files left beside them.
    EXPECT_FALSE(QFile::exists(verifier.CryptoLogFile));
    EXPECT_FALSE(verifier.TrustStoreUnusable());
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 3);
}

TEST_F(TPackageVerifierTest, VerifyingWithoutExtractingWritesNothing)
{
    EXPECT_TRUE(verifier.VerifyPkcs7File(fixtures().path("email.p7s"), out + "/target.zip", false));
    EXPECT_FALSE(QFile::exists(out + "/target.zip"));
}

TEST_F(TPackageVerifierTest, BadPackagesFailAndLeaveTheTargetAsItWas)
{
    // storeUnusable is true only for rows whose store has no usable certificate, where
    // TrustStoreUnusable must report it; a bad package checked against a good store must leave it
    // false.
    const struct {
        const char *package;
        const char *store;
        bool storeUnusable; // no package could verify against this store
    } cases[] = {
        {"code.p7s", "ca.pem", false},     // code signing only: not a signing purpose PKCS#7 accepts
        {"rogue.p7s", "ca.pem", false},    // signer does not chain to the trust store
        {"tampered.p7s", "ca.pem", false}, // content altered after signing
        {"page.p7s", "ca.pem", false},     // an error page saved in place of a package
        {"missing.p7s", "ca.pem", false},  // no package at all
        {"email.p7s", "empty-store.pem", true},
        {"email.p7s", "ca.key", true}, // PEM, but no certificate
        {"email.p7s", "crl-only.pem", true}, // the CA's revocation list, but no certificate
        {"email.p7s", "no-such-store.pem", true},
        {"email.p7s", "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.package) + " / " + c.store);
        const QString target = out + "/target.zip";
        // Each row starts from a previously verified target and no log, so the checks after the
        // call show that a failure neither touches the target nor skips writing the log.
        writeFile(target, "older verified content");
        QFile::remove(verifier.CryptoLogFile);
        // An empty store name stands for an unset trust store path rather than a fixture file.
        verifier.TrustStoreFile = *c.store ? fixtures().path(c.store) : QString();

        EXPECT_FALSE(verifier.VerifyPkcs7File(fixtures().path(c.package), target, true));
        EXPECT_EQ(verifier.TrustStoreUnusable(), c.storeUnusable);
        EXPECT_EQ(readFile(target), "older verified content");
        // Hidden files are listed as well, so a leftover temporary file from a failed extraction
        // would break this comparison.
        EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral("Crypto.log"), QStringLiteral("target.zip")}));
    }
}

TEST_F(TPackageVerifierTest, CryptoLogHoldsTheLibrarysErrorQueue)
{
    EXPECT_FALSE(verifier.VerifyPkcs7File(fixtures().path("rogue.p7s"), out + "/t.exe", true));
    const QByteArray log = readFile(verifier.CryptoLogFile);
    // Either wording is accepted, because the exact text comes from the library's error queue.
    EXPECT_TRUE(log.contains("certificate verify error") || log.contains("verify error")) << log.constData();

    // Replaced on each failure, not appended to.
    EXPECT_FALSE(verifier.VerifyPkcs7File(fixtures().path("page.p7s"), out + "/t.exe", true));
    // The second failure's log no longer holds the first failure's text, which shows the file was
    // rewritten and not appended to.
    EXPECT_FALSE(readFile(verifier.CryptoLogFile).contains("verify error"));

    verifier.Pkcs7LogErrors = false;
    QFile::remove(verifier.CryptoLogFile);
    EXPECT_FALSE(verifier.VerifyPkcs7File(fixtures().path("rogue.p7s"), out + "/t.exe", true));
    EXPECT_FALSE(QFile::exists(verifier.CryptoLogFile));
}

TEST_F(TPackageVerifierTest, RaisingCarriesTheFailureText)
{
    // With raising on, the failure comes back as an EPkcs7Error whose text names the failing step
    // and the package path, and nothing is extracted.
    verifier.Pkcs7RaiseErrors = true;
    const QString page = fixtures().path("page.p7s");
    const QString rogue = fixtures().path("rogue.p7s");
    try {
        verifier.VerifyPkcs7File(page, out + "/t.exe", true);
        FAIL() << "no exception";
    } catch (const EPkcs7Error &error) {
        EXPECT_EQ(QString::fromStdString(error.what()), "Error loading the PKCS7 object from a file " + page);
    }
    try {
        verifier.VerifyPkcs7File(rogue, out + "/t.exe", true);
        FAIL() << "no exception";
    } catch (const EPkcs7Error &error) {
        EXPECT_EQ(QString::fromStdString(error.what()), "Error signature in the PKCS7 file " + rogue);
    }
    EXPECT_FALSE(QFile::exists(out + "/t.exe"));
}

TEST_F(TPackageVerifierTest, AContentThatCannotBeWrittenFailsTheCheck)
{
    // A plain file stands where the target's parent folder should be, so writing the content
    // fails, and the whole check must then fail even though the signature is good.
    writeFile(out + "/not-a-folder", "x");
    EXPECT_FALSE(verifier.VerifyPkcs7File(fixtures().path("email.p7s"), out + "/not-a-folder/t.exe", true));
    // A target that is a folder cannot be replaced either.
    ASSERT_TRUE(QDir(out).mkdir("folder.exe"));
    EXPECT_FALSE(verifier.VerifyPkcs7File(fixtures().path("email.p7s"), out + "/folder.exe", true));
    EXPECT_TRUE(QFileInfo(out + "/folder.exe").isDir());
}

// Loading is idempotent: a second load keeps the same bound function pointers, and an unload
// clears them until the next load.
TEST(TCryptoLibraryTest, LoadsOnceAndUnloads)
{
    ASSERT_TRUE(TCryptoLibrary::LoadOpenSSL());
    const auto verify = TCryptoLibrary::Functions().PKCS7_verify;
    EXPECT_NE(verify, nullptr);
    EXPECT_TRUE(TCryptoLibrary::LoadOpenSSL());
    EXPECT_EQ(TCryptoLibrary::Functions().PKCS7_verify, verify);
    EXPECT_EQ(TCryptoLibrary::CryptoLevel(), 95);

    bool ok = true;
    // A name the library lacks returns null and clears ok; a name it has leaves ok set.
    EXPECT_EQ(TCryptoLibrary::BindCryptoFunction(ok, "no_such_function_in_libcrypto"), nullptr);
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_NE(TCryptoLibrary::BindCryptoFunction(ok, "BIO_new"), nullptr);
    EXPECT_TRUE(ok);

    TCryptoLibrary::UnloadOpenSSL();
    EXPECT_FALSE(TCryptoLibrary::IsLoaded());
    EXPECT_EQ(TCryptoLibrary::Functions().PKCS7_verify, nullptr);
    // The library is loaded again so tests that run later still find it loaded.
    EXPECT_TRUE(TCryptoLibrary::LoadOpenSSL());
}

TEST(TCryptoLibraryTest, AMissingLibraryFailsTheLoad)
{
    // The test-only name override lets a load fail both for a missing file and for a library that
    // lacks the needed functions; an empty name restores the default.
    TCryptoLibrary::setLibraryNameForTests(QStringLiteral("libno-such-crypto.so.3"));
    EXPECT_FALSE(TCryptoLibrary::LoadOpenSSL());
    EXPECT_FALSE(TCryptoLibrary::IsLoaded());
    // A library without the package check's functions does not load either.
    TCryptoLibrary::setLibraryNameForTests(QStringLiteral("libz.so.1"));
    EXPECT_FALSE(TCryptoLibrary::LoadOpenSSL());
    EXPECT_FALSE(TCryptoLibrary::IsLoaded());
    TCryptoLibrary::setLibraryNameForTests(QString());
    EXPECT_TRUE(TCryptoLibrary::LoadOpenSSL());
}

TEST(TCryptoLibraryTest, LevelFollowsTheVersionText)
{
    // The level follows the version number in the text, e.g. 0.9.6m gives 96 and 1.0.0t gives 100,
    // while 3.0.15 and empty text both give 95, the same level the loaded library reports above.
    EXPECT_EQ(TCryptoLibrary::CryptoLevelOf("OpenSSL 0.9.6m 17 Mar 2004"), 96);
    EXPECT_EQ(TCryptoLibrary::CryptoLevelOf("OpenSSL 0.9.8zh 3 Dec 2015"), 98);
    EXPECT_EQ(TCryptoLibrary::CryptoLevelOf("OpenSSL 1.0.0t 3 Dec 2015"), 100);
    EXPECT_EQ(TCryptoLibrary::CryptoLevelOf("OpenSSL 3.0.15 3 Sep 2024"), 95);
    EXPECT_EQ(TCryptoLibrary::CryptoLevelOf(""), 95);
}

} // namespace

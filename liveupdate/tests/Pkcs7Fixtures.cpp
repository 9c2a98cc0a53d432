/*
 * Builds a directory of certificates and PKCS#7/CMS files for the signature tests, using the
 * openssl command-line tool, once per test process. Pkcs7Fixtures::get returns a function-local
 * static, so the constructor runs on first use and every later call shares its files. The
 * constructor makes a CA, three signers it certifies with different extended key usages, and a
 * second self-signed CA with the same subject name. From these it makes signed files, a tampered
 * copy and a revocation list. The helpers read and write files and run openssl under gtest
 * assertions.
 */
#include "Pkcs7Fixtures.h"

#include "TestEnvironment.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Fails the current test, naming the path, when the file cannot be opened for writing.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(data);
}

// Runs openssl in dir and waits up to 30 seconds; a time-out or a non-zero exit fails the test
// with the arguments and openssl's error output.
void openssl(const QString &dir, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(dir);
    process.start(QStringLiteral("openssl"), arguments);
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << arguments.join(u' ').toStdString() << "\n"
                                     << process.readAllStandardError().toStdString();
}

Pkcs7Fixtures &Pkcs7Fixtures::get()
{
    static Pkcs7Fixtures instance;
    return instance;
}

Pkcs7Fixtures::Pkcs7Fixtures()
{
    dir = TestEnvironment::freshDir(QStringLiteral("pkcs7"));
    // Since 7 and 256 share no factor, the 4096 bytes hold every byte value 16 times; for example,
    // i = 37 gives 259 % 256 = 3.
    for (int i = 0; i < 4096; ++i)
        content.append(char(i * 7 % 256));
    // The tail mixes CRLF, a lone LF, a lone CR and a line holding only a dot; the marker is what
    // the tampered copy alters.
    content += "\r\nMARKER-CONTENT-1234\r\n\n\r.\r\n";
    writeFile(path("content.bin"), content);
    writeFile(path("email.cnf"), "keyUsage=digitalSignature\nextendedKeyUsage=emailProtection\n");
    writeFile(path("plain.cnf"), "keyUsage=digitalSignature\n");
    writeFile(path("code.cnf"), "keyUsage=digitalSignature\nextendedKeyUsage=codeSigning\n");

    const QStringList ecKey{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    openssl(dir, QStringList{"req", "-x509"} + ecKey
                     + QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-subj", "/CN=Test Package CA",
                                   "-days", "30", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                                   "keyUsage=critical,keyCertSign,cRLSign"});
    // Each signer gets its own key and a certificate from ca.pem with the usages in its .cnf file.
    for (const QString signer : {"email", "plain", "code"}) {
        openssl(dir, QStringList{"req"} + ecKey
                         + QStringList{"-keyout", signer + ".key", "-out", signer + ".csr", "-subj",
                                       "/CN=Package signer " + signer});
        openssl(dir, {"x509", "-req", "-in", signer + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                      "-CAcreateserial", "-days", "30", "-extfile", signer + ".cnf", "-out", signer + ".pem"});
    }
    // rogue.pem carries the CA's subject name but its own key, so it does not chain to ca.pem.
    openssl(dir, QStringList{"req", "-x509"} + ecKey
                     + QStringList{"-keyout", "rogue.key", "-out", "rogue.pem", "-subj", "/CN=Test Package CA",
                                   "-days", "30"});
    // -nodetach embeds the content in the DER output, and -binary signs its bytes without
    // line-ending translation.
    for (const QString signer : {"email", "plain", "code", "rogue"})
        openssl(dir, {"smime", "-sign", "-binary", "-nodetach", "-outform", "DER", "-in", "content.bin",
                      "-signer", signer + ".pem", "-inkey", signer + ".key", "-out", signer + ".p7s"});
    otherContent = "a second package: another template set\r\n";
    writeFile(path("other.bin"), otherContent);
    openssl(dir, {"smime", "-sign", "-binary", "-nodetach", "-outform", "DER", "-in", "other.bin", "-signer",
                  "email.pem", "-inkey", "email.key", "-out", "other.p7s"});
    // The same content and signer, made with the cms command instead of smime.
    openssl(dir, {"cms", "-sign", "-binary", "-nodetach", "-outform", "DER", "-in", "content.bin", "-signer",
                  "email.pem", "-inkey", "email.key", "-out", "cms.p7s"});

    QByteArray tampered = readFile(path("email.p7s"));
    // Because the content is embedded, the marker text appears in the signature file, and changing
    // its first letter breaks the digest; if the marker is not found, the copy stays unchanged.
    const qsizetype marker = tampered.indexOf("MARKER-CONTENT-1234");
    if (marker >= 0)
        tampered[marker] = 'N';
    writeFile(path("tampered.p7s"), tampered);
    // Text where DER data is expected.
    writeFile(path("page.p7s"), "<html><body>404 Not Found</body></html>\r\n");
    writeFile(path("empty-store.pem"), "");
    // A revocation list of the right CA, and no certificate.
    writeFile(path("crl.cnf"), "[ca]\ndefault_ca = test_ca\n[test_ca]\ndatabase = index.txt\ndefault_md = sha256\n"
                               "default_crl_days = 30\n");
    // An empty database gives a list with no revoked entries.
    writeFile(path("index.txt"), "");
    openssl(dir, {"ca", "-gencrl", "-config", "crl.cnf", "-keyfile", "ca.key", "-cert", "ca.pem", "-out",
                  "crl-only.pem"});
}

#include "TPackageVerifier.h"

#include "CryptoLibrary.h"

#include <QFile>
#include <QSaveFile>
#include <QScopeGuard>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct FileCloser {
    void operator()(FILE *file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

FilePtr openFile(const QString &path, const char *mode)
{
    return FilePtr(std::fopen(QFile::encodeName(path).constData(), mode));
}

} // namespace

void TPackageVerifier::Pkcs7Error(const QString &text)
{
    const TCryptoFunctions &crypto = TCryptoLibrary::Functions();
    if (Pkcs7LogErrors && !CryptoLogFile.isEmpty()) {
        crypto.OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
        if (FilePtr log = openFile(CryptoLogFile, "we"))
            crypto.ERR_print_errors_fp(log.get());
    }
    if (Pkcs7RaiseErrors)
        throw EPkcs7Error(text.toStdString());
    m_error = true;
}

bool TPackageVerifier::VerifyPkcs7File(const QString &packageFile, const QString &targetFile, bool extract)
{
    m_error = false;
    const TCryptoFunctions &crypto = TCryptoLibrary::Functions();
    crypto.ERR_clear_error();
    crypto.OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr);

    PKCS7 *pkcs7 = nullptr;
    if (FilePtr package = openFile(packageFile, "rbe"))
        pkcs7 = crypto.d2i_PKCS7_fp(package.get(), nullptr);
    if (!pkcs7) {
        Pkcs7Error(QStringLiteral("Error loading the PKCS7 object from a file %1").arg(packageFile));
        return false;
    }
    const auto freePkcs7 = qScopeGuard([&] { crypto.PKCS7_free(pkcs7); });

    const QString signatureError = QStringLiteral("Error signature in the PKCS7 file %1").arg(packageFile);
    X509_STORE *store = crypto.X509_STORE_new();
    const auto freeStore = qScopeGuard([&] { crypto.X509_STORE_free(store); });
    if (!store || TrustStoreFile.isEmpty()
        || crypto.X509_STORE_load_file(store, QFile::encodeName(TrustStoreFile).constData()) != 1) {
        Pkcs7Error(signatureError);
        return false;
    }

    BIO *content = extract ? crypto.BIO_new(crypto.BIO_s_mem()) : nullptr;
    const auto freeContent = qScopeGuard([&] {
        if (content)
            crypto.BIO_free(content);
    });
    if (extract && !content) {
        Pkcs7Error(signatureError);
        return false;
    }
    if (crypto.PKCS7_verify(pkcs7, nullptr, store, nullptr, content, PKCS7_BINARY) != 1) {
        // Unverified content never reaches the target.
        Pkcs7Error(signatureError);
        return false;
    }

    if (extract) {
        QSaveFile target(targetFile);
        bool written = target.open(QIODevice::WriteOnly);
        std::vector<char> block(kCopyBlockSize);
        int count;
        while (written && (count = crypto.BIO_read(content, block.data(), kCopyBlockSize)) > 0)
            written = target.write(block.data(), count) == count;
        if (!written || !target.commit()) {
            Pkcs7Error(QStringLiteral("Error writing the content of the PKCS7 file %1 to %2")
                           .arg(packageFile, targetFile));
            return false;
        }
    }
    return !m_error;
}

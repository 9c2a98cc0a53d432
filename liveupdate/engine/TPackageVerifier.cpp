/*
 * Verifies a DER PKCS#7 signed package against a PEM trust store through the run-time bound crypto
 * library and, on request, extracts its embedded content. VerifyPkcs7File resets both flags, loads
 * the package, builds a store from TrustStoreFile and requires at least one certificate in it. It
 * then verifies with the content streamed into a temporary file that is renamed over the target
 * only after success. Every failure goes through Pkcs7Error, which may log the library's error
 * queue and either throws EPkcs7Error or sets m_error.
 */
#include "TPackageVerifier.h"

#include "CryptoLibrary.h"
#include "NewFileMode.h"

#include <QFile>
#include <QTemporaryFile>
#include <QScopeGuard>

#include <cstdio>
#include <memory>

namespace {

// The deleter lets FilePtr close the stream on every return path; unique_ptr never calls it for a
// null pointer, so a failed fopen is not passed to fclose.
struct FileCloser {
    void operator()(FILE *file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

FilePtr openFile(const QString &path, const char *mode)
{
    // encodeName gives the path in the local file-system encoding fopen expects; a failed open
    // yields an empty FilePtr that tests false.
    return FilePtr(std::fopen(QFile::encodeName(path).constData(), mode));
}

// Whether the store holds a certificate: a file of revocation lists alone
// loads, but no signer can chain to it.
bool holdsCertificate(const TCryptoFunctions &crypto, X509_STORE *store)
{
    // The store's object stack mixes certificates and revocation lists, so each entry's type is
    // checked; a null stack counts as empty.
    const auto *objects = reinterpret_cast<const OPENSSL_STACK *>(crypto.X509_STORE_get0_objects(store));
    const int count = objects ? crypto.OPENSSL_sk_num(objects) : 0;
    for (int index = 0; index < count; ++index) {
        const auto *object = static_cast<const X509_OBJECT *>(crypto.OPENSSL_sk_value(objects, index));
        if (crypto.X509_OBJECT_get_type(object) == X509_LU_X509)
            return true;
    }
    return false;
}

} // namespace

void TPackageVerifier::Pkcs7Error(const QString &text)
{
    const TCryptoFunctions &crypto = TCryptoLibrary::Functions();
    if (Pkcs7LogErrors && !CryptoLogFile.isEmpty()) {
        // Loads the error strings so the printed queue is readable text.
        crypto.OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
        // Mode "w" truncates, so the log holds only the latest failure's queue.
        if (FilePtr log = openFile(CryptoLogFile, "we"))
            crypto.ERR_print_errors_fp(log.get());
    }
    if (Pkcs7RaiseErrors)
        throw EPkcs7Error(text.toStdString());
    // Reached only with raising off; the caller still returns false itself.
    m_error = true;
}

bool TPackageVerifier::VerifyPkcs7File(const QString &packageFile, const QString &targetFile, bool extract)
{
    m_error = false;
    // Reset on each call so the flag describes only this check.
    m_trustStoreUnusable = false;
    const TCryptoFunctions &crypto = TCryptoLibrary::Functions();
    // Clears older entries so a logged queue belongs to this check alone.
    crypto.ERR_clear_error();
    crypto.OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr);

    PKCS7 *pkcs7 = nullptr;
    // A package that cannot be opened leaves pkcs7 null and gets the same load error.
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
    if (!store) {
        Pkcs7Error(signatureError);
        return false;
    }
    // The library refuses a file without any certificate or revocation list;
    // one of revocation lists only is refused here.
    if (TrustStoreFile.isEmpty()
        || crypto.X509_STORE_load_file(store, QFile::encodeName(TrustStoreFile).constData()) != 1
        || !holdsCertificate(crypto, store)) {
        // Set before Pkcs7Error so it holds even when that call throws.
        m_trustStoreUnusable = true;
        Pkcs7Error(signatureError);
        return false;
    }

    // With `extract` the content goes from the check straight into a
    // temporary file beside the target; only a verified, wholly written file
    // takes the target's name.
    const QString writeError =
        QStringLiteral("Error writing the content of the PKCS7 file %1 to %2").arg(packageFile, targetFile);
    // Beside the target so the final rename stays within one directory; QTemporaryFile replaces
    // XXXXXX and deletes the file on destruction unless told otherwise.
    QTemporaryFile scratch(targetFile + QStringLiteral(".XXXXXX"));
    BIO *content = nullptr;
    if (extract) {
        // Without extract, content stays null and the check writes no content anywhere.
        if (scratch.open())
            content = crypto.BIO_new_file(QFile::encodeName(scratch.fileName()).constData(), "wb");
        if (!content) {
            Pkcs7Error(writeError);
            return false;
        }
    }
    // PKCS7_BINARY passes the content through without text translation.
    const bool verified = crypto.PKCS7_verify(pkcs7, nullptr, store, nullptr, content, PKCS7_BINARY) == 1;
    // The flush result is kept before the BIO is freed; a failed flush means the file may be
    // incomplete and blocks the rename.
    const bool flushed = !content || crypto.BIO_ctrl(content, BIO_CTRL_FLUSH, 0, nullptr) > 0;
    if (content)
        crypto.BIO_free(content);
    if (!verified) {
        // Unverified content never reaches the target.
        Pkcs7Error(signatureError);
        return false;
    }
    if (extract) {
        if (!flushed || !GiveNewFileMode(scratch.fileName())
            || std::rename(QFile::encodeName(scratch.fileName()).constData(),
                                    QFile::encodeName(targetFile).constData()) != 0) {
            // The temporary file still auto-removes, so the target keeps its old contents.
            Pkcs7Error(writeError);
            return false;
        }
        // The temporary name now belongs to the target, so the destructor must not remove it.
        scratch.setAutoRemove(false);
    }
    return !m_error;
}

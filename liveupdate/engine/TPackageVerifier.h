#pragma once

#include <QString>

#include <stdexcept>

// Raised by the package check while its raising is on.
class EPkcs7Error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The PKCS#7 check of signed packages: a DER SignedData with the content
// embedded, treated as binary, whose signer must chain to the trust store.
// Calls the crypto library through its run-time binding, which must be loaded.
class TPackageVerifier
{
public:
    // Off at start: the crypto library's error queue goes to CryptoLogFile.
    bool Pkcs7LogErrors = false;
    // On at start: a failure raises EPkcs7Error with its text.
    bool Pkcs7RaiseErrors = true;

    // The file of trusted signer certificates in PEM form; empty or unreadable
    // lets no package verify.
    QString TrustStoreFile;
    // Where the error queue is written ("Crypto.log").
    QString CryptoLogFile;

    // Checks the package's signature and, with `extract`, writes the signed
    // content to `targetFile`. The check streams the content straight into a
    // temporary file beside the target, which replaces the target only when
    // the signature holds and every byte was written; otherwise the target is
    // left as it was and the temporary file is removed. True when no error was
    // met.
    bool VerifyPkcs7File(const QString &packageFile, const QString &targetFile, bool extract);

    // The check's error path: logs, raises or marks the error.
    void Pkcs7Error(const QString &text);

    // Whether the last check failed on the trust store itself (not set,
    // missing, unreadable or holding no certificate): then no package can
    // verify, whatever it holds.
    bool TrustStoreUnusable() const { return m_trustStoreUnusable; }

private:
    bool m_error = false;
    bool m_trustStoreUnusable = false;
};

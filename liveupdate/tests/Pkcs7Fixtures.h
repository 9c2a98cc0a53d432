#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Certificates and signed packages made once per test program with the
// openssl command: a test CA ("ca.pem", the trust store), signers chaining to
// it with the e-mail protection purpose ("email"), with no extended key usage
// ("plain") and for code signing only ("code"), a self-made signer that does
// not chain ("rogue"), and packages of one content signed by each
// ("<signer>.p7s", "cms.p7s" made with openssl cms), one altered after signing
// ("tampered.p7s"), an error page ("page.p7s"), an empty trust store, and a
// second content signed by the e-mail signer ("other.p7s").
class Pkcs7Fixtures
{
public:
    static Pkcs7Fixtures &get();

    QString dir;
    QByteArray content;
    QByteArray otherContent;

    QString path(const QString &name) const { return dir + u'/' + name; }

private:
    Pkcs7Fixtures();
};

QByteArray readFile(const QString &path);
// Runs the openssl command in `dir`; fails the test when it fails.
void openssl(const QString &dir, const QStringList &arguments);
void writeFile(const QString &path, const QByteArray &data);

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The NTLM (version 1) messages a proxy expects over HTTP, Base64-encoded as
// they travel in the Proxy-Authorization and Proxy-Authenticate headers.
class TNTLM
{
public:
    // The negotiate message (type 1) with empty domain and workstation.
    static QByteArray BuildType1();

    // The 8-byte server challenge of a challenge message (type 2), or no value
    // when the text is not strict Base64 of at least 32 bytes starting with
    // "NTLMSSP", a zero byte and message type 2.
    static std::optional<QByteArray> ParseType2(const QByteArray &base64Text);

    // The authenticate message (type 3) answering `challenge`. Domain and
    // workstation are upper-cased. The LM response field carries the NT
    // response too: the LM response would hand out a crackable equivalent of
    // the password.
    static QByteArray BuildType3(const QString &domain, const QString &workstation,
                                 const QByteArray &challenge, const QString &password,
                                 const QString &user);

    // The 24-byte responses to an 8-byte challenge.
    static QByteArray LmResponse(const QString &password, const QByteArray &challenge);
    static QByteArray NtResponse(const QString &password, const QByteArray &challenge);

    // The text as UTF-16LE, as the messages carry it.
    static QByteArray ToUnicode(const QString &text);
};

#pragma once

#include <QString>

// The sections and keys of the update client's settings file, made from its
// default (TClientDefaultSettings): the client reads them, the payment
// tool's Live Update settings write some.
namespace ClientSettingsKeys {

// The client's own section; the payment tool's settings file has one of the
// same name.
inline const QString LiveUpdate = QStringLiteral("Live Update");
inline const QString ProxyServer = QStringLiteral("ProxyServer");
inline const QString ProxyPort = QStringLiteral("ProxyPort");
inline const QString ProxyUser = QStringLiteral("ProxyUser");
// As DataProtection stores a secret.
inline const QString ProxyPassword = QStringLiteral("ProxyPassword");
inline const QString InstalledIniName = QStringLiteral("InstalledIniName");
inline const QString PKCSDir = QStringLiteral("PKCSDir");
inline const QString PKCSTrustStore = QStringLiteral("PKCSTrustStore");
inline const QString InstDir = QStringLiteral("InstDir");
inline const QString MaintDir = QStringLiteral("MaintDir");
inline const QString UpdateDir = QStringLiteral("UpdateDir");
inline const QString EMailServer = QStringLiteral("EMailServer");
inline const QString EMailFrom = QStringLiteral("EMailFrom");

// The update servers, one a key ("URL1", "URL2", ...).
inline const QString ServerUrls = QStringLiteral("Live Update URLs");
inline QString ServerUrlKey(int number)
{
    return QStringLiteral("URL") + QString::number(number);
}

inline const QString Common = QStringLiteral("Common");
inline const QString DefaultLanguage = QStringLiteral("Default language");
inline const QString ServicePort = QStringLiteral("LUServicePort");
inline const QString UseService = QStringLiteral("LUService");

} // namespace ClientSettingsKeys

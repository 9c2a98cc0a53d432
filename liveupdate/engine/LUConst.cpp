/*
 * Holds the client's shown texts as global strings, with a table tying each to its dictionary key
 * and its built-in English value. The table drives every bulk step: setting the built-in values at
 * start-up and on reset, looking each text up in the dictionary, and listing the keys with the
 * places their values live. FormatText fills a "%s" in the message patterns.
 */
#include "LUConst.h"

#include "MLTranslate.h"

#include <array>

// ResetClientTexts fills each global during this file's static initialisation, and
// RegisterClientTexts replaces it; a text holds whatever the later of these calls gave it.
QString csApplicationTitle;
QString csAll;
QString csNew;
QString csDownloaded;
QString csInstalled;
QString csGrColumnUpdate;
QString csGrColumnCritical;
QString csGrColumnType;
QString csGrColumnDescription;
QString csGrColumnStatus;
QString csGrColumnDate;
QString csGrColumnFile;
QString csGrColumnVersion;
QString csUpdateTypeInstallation;
QString csUpdateTypePatch;
QString csUpdateTypeMaintenance;
QString csMaintCreationDate;
QString csMaintCollectionDate;
QString csMaintApplyingDate;
QString csMsgCaptionWarning;
QString csMsgServerCouldNotBeContacted;
QString csMsgProxyNotPassed;
QString csMsgProxyRefusedCredentials;
QString csMsgNewUpdatesFound;
QString csMsgSSLInitialisationFailed;
QString csMsgVerifingIsInProgress;
QString csMsgDownloadingIsCompleted;
QString csMsgDownloadingFailedErrorSignature;
QString csMsgDownloadingFailed;
QString csMsgFileNotExists;
QString csMsgMainTxtFileNotExists;
QString csMsgInstallationFailedErrorSignature;
QString csMsgCannotCreateDir;
QString csMsgCannotWriteFile;
QString csMsgCheckingForUpdates;
QString csMsgCheckingForUpdatesURL;
QString csMsgTransferTooLarge;
QString csMsgUrlNamesNoFile;
QString csMsgTransferCutShort;
QString csMsgServiceDeliveredNothing;
QString csMsgHttpsSwitchedOff;
QString csMsgNotAnHttpUrl;
QString csMsgClientAlreadyRunning;
QString csMsgTrustStoreUnusable;
QString csMsgRunLockUnusable;
QString csERROR_AT_PARSING;
QString csNoNewUpdates;
QString csYes;
QString csNo;
QString csMailMessage;

namespace {

// One text: its dictionary key, its built-in English value as a UTF-8 literal, and the global it
// sets. The pointer targets a global defined above, so an entry stays valid for the whole run.
struct ClientText {
    const char *key;
    const char *english;
    QString *text;
};

// Table order is the order in which ClientTextTable lists the texts and the lookups run. One entry
// uses its English sentence as the key in place of a cs name, so its lookup goes by that sentence.
const auto kClientTexts = std::to_array<ClientText>({
    {"csApplicationTitle", "Live Update Client", &csApplicationTitle},
    {"csAll", "All", &csAll},
    {"csNew", "New", &csNew},
    {"csDownloaded", "Downloaded", &csDownloaded},
    {"csInstalled", "Installed", &csInstalled},
    {"csGrColumnUpdate", "Update", &csGrColumnUpdate},
    {"csGrColumnCritical", "Critical", &csGrColumnCritical},
    {"csGrColumnType", "Type", &csGrColumnType},
    {"csGrColumnDescription", "Description", &csGrColumnDescription},
    {"csGrColumnStatus", "Status", &csGrColumnStatus},
    {"csGrColumnDate", "Date", &csGrColumnDate},
    {"csGrColumnFile", "File", &csGrColumnFile},
    {"csGrColumnVersion", "Version", &csGrColumnVersion},
    {"csUpdateTypeInstallation", "Installation", &csUpdateTypeInstallation},
    {"csUpdateTypePatch", "Patch", &csUpdateTypePatch},
    {"csUpdateTypeMaintenance", "Maintenance", &csUpdateTypeMaintenance},
    {"csMaintCreationDate", "Creation date", &csMaintCreationDate},
    {"csMaintCollectionDate", "Collection date", &csMaintCollectionDate},
    {"csMaintApplyingDate", "Applying date", &csMaintApplyingDate},
    {"csMsgCaptionWarning", "Warning", &csMsgCaptionWarning},
    {"csMsgServerCouldNotBeContacted", "The server could not be contacted. Check your settings and try again.",
     &csMsgServerCouldNotBeContacted},
    {"csMsgProxyNotPassed",
     "The proxy server %s could not be contacted, or it closed the connection. Check the proxy settings and try "
     "again.",
     &csMsgProxyNotPassed},
    {"csMsgProxyRefusedCredentials",
     "The proxy server %s did not accept the proxy user name and password. Check the proxy settings and try again.",
     &csMsgProxyRefusedCredentials},
    {"csMsgNewUpdatesFound", "New updates found. Would you like to download them now?", &csMsgNewUpdatesFound},
    {"csMsgSSLInitialisationFailed", "OpenSSL library initialization failed.", &csMsgSSLInitialisationFailed},
    {"csMsgVerifingIsInProgress", "Verifying is now in progress. This may take a few minutes. Please wait.",
     &csMsgVerifingIsInProgress},
    {"csMsgDownloadingIsCompleted", "Downloading is successfully completed.", &csMsgDownloadingIsCompleted},
    {"csMsgDownloadingFailedErrorSignature", "Downloading failed. Error signature in the PKCS7 file %s.",
     &csMsgDownloadingFailedErrorSignature},
    {"csMsgDownloadingFailed", "Downloading failed.", &csMsgDownloadingFailed},
    {"csMsgFileNotExists", "File %s does not exist. Download it first.", &csMsgFileNotExists},
    {"csMsgMainTxtFileNotExists",
     "Can't install the maintenance: file %s does not exist.\r\nTry do download update again.",
     &csMsgMainTxtFileNotExists},
    {"csMsgInstallationFailedErrorSignature", "Installation failed. Error signature in the PKCS7 file %s.",
     &csMsgInstallationFailedErrorSignature},
    {"csMsgCannotCreateDir", "Cannot create %s.", &csMsgCannotCreateDir},
    {"csMsgCannotWriteFile", "Cannot write file \"%s\". %s", &csMsgCannotWriteFile},
    {"csMsgCheckingForUpdates", "Checking for updates...", &csMsgCheckingForUpdates},
    {"csMsgCheckingForUpdatesURL", "Checking for updates %s", &csMsgCheckingForUpdatesURL},
    {"csMsgTransferTooLarge", "The file is larger than %s bytes; the transfer was stopped.", &csMsgTransferTooLarge},
    {"csMsgUrlNamesNoFile", "The address names no file.", &csMsgUrlNamesNoFile},
    {"csMsgTransferCutShort", "The transfer was cut short; the file did not arrive whole.", &csMsgTransferCutShort},
    {"csMsgServiceDeliveredNothing", "The local update service reported the transfer finished but delivered no file.",
     &csMsgServiceDeliveredNothing},
    {"csMsgHttpsSwitchedOff", "Secure connections (https) are switched off.", &csMsgHttpsSwitchedOff},
    {"csMsgNotAnHttpUrl", "The address is not an http URL.", &csMsgNotAnHttpUrl},
    {"csMsgClientAlreadyRunning", "The Live Update Client is already running.", &csMsgClientAlreadyRunning},
    {"csMsgRunLockUnusable", "The Live Update Client cannot start: its lock file \"%s\" cannot be used. %s",
     &csMsgRunLockUnusable},
    {"csMsgTrustStoreUnusable",
     "No package can be verified: the trust store \"%s\" ([Live Update] PKCSTrustStore) is not set, missing or "
     "holds no certificate.",
     &csMsgTrustStoreUnusable},
    {"csERROR_AT_PARSING", "An error occurred while parsing the document", &csERROR_AT_PARSING},
    {"There are no new updates on the server.", "There are no new updates on the server.", &csNoNewUpdates},
    {"csYes", "&Yes", &csYes},
    {"csNo", "&No", &csNo},
    {"csMailMessage", "To all users of the Ostrand's Sendro software", &csMailMessage},
});

// The texts hold their built-in values from the start.
const bool kInitialised = [] {
    // This runs during dynamic initialisation of this file, and the strings it assigns to are
    // defined earlier in the same file, so they are already constructed.
    ResetClientTexts();
    return true;
}();

} // namespace

void ResetClientTexts()
{
    for (const ClientText &entry : kClientTexts)
        *entry.text = QString::fromUtf8(entry.english);
    // The title first gets its long English value in the loop and is overwritten here, so after a
    // reset it reads "Live Update"; the long value serves only as the dictionary default in
    // RegisterClientTexts.
    csApplicationTitle = QStringLiteral("Live Update");
}

QList<std::pair<QString, const QString *>> ClientTextTable()
{
    // The pointers go to the globals themselves, so reading them later sees the texts' values at
    // that time, not values taken now.
    QList<std::pair<QString, const QString *>> table;
    for (const ClientText &entry : kClientTexts)
        table.append({QString::fromUtf8(entry.key), entry.text});
    return table;
}

void RegisterClientTexts()
{
    // Each text is looked up with its long English value as the default, the title included, so a
    // dictionary without the title's key gives "Live Update Client", not the start-up "Live
    // Update".
    for (const ClientText &entry : kClientTexts)
        *entry.text = LookupClientText(QString::fromUtf8(entry.key), QString::fromUtf8(entry.english));
}

QString LookupClientText(const QString &key, const QString &englishDefault)
{
    return MLTranslate(key, englishDefault);
}

QString FormatText(const QString &pattern, const QString &argument)
{
    // Only the first "%s" is replaced, and the inserted argument is not scanned again: "Cannot
    // create %s." with "C:/x" gives "Cannot create C:/x.". A pattern with two, like the
    // write-failure message, needs a second call for its second one. Without "%s" the pattern
    // comes back unchanged.
    QString text = pattern;
    const qsizetype at = text.indexOf(QLatin1String("%s"));
    return at < 0 ? text : text.replace(at, 2, argument);
}

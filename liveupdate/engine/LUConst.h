#pragma once

#include <QList>
#include <QString>

#include <utility>

// The texts the update client shows. Each holds its built-in English value
// until RegisterClientTexts() looks it up in the dictionary; the title alone
// starts shorter ("Live Update").

extern QString csApplicationTitle;
extern QString csAll;
extern QString csNew;
extern QString csDownloaded;
extern QString csInstalled;
extern QString csGrColumnUpdate;
extern QString csGrColumnCritical;
extern QString csGrColumnType;
extern QString csGrColumnDescription;
extern QString csGrColumnStatus;
extern QString csGrColumnDate;
extern QString csGrColumnFile;
extern QString csGrColumnVersion;
extern QString csUpdateTypeInstallation;
extern QString csUpdateTypePatch;
extern QString csUpdateTypeMaintenance;
extern QString csMaintCreationDate;
extern QString csMaintCollectionDate;
extern QString csMaintApplyingDate;
extern QString csMsgCaptionWarning;
extern QString csMsgServerCouldNotBeContacted;
extern QString csMsgProxyNotPassed;
extern QString csMsgProxyRefusedCredentials;
extern QString csMsgNewUpdatesFound;
extern QString csMsgSSLInitialisationFailed;
extern QString csMsgVerifingIsInProgress;
extern QString csMsgDownloadingIsCompleted;
extern QString csMsgDownloadingFailedErrorSignature;
extern QString csMsgDownloadingFailed;
extern QString csMsgFileNotExists;
extern QString csMsgMainTxtFileNotExists;
extern QString csMsgInstallationFailedErrorSignature;
extern QString csMsgCannotCreateDir;
extern QString csMsgCannotWriteFile;
extern QString csMsgCheckingForUpdates;
extern QString csMsgCheckingForUpdatesURL;
extern QString csMsgTransferTooLarge;
extern QString csMsgUrlNamesNoFile;
extern QString csMsgTransferCutShort;
extern QString csMsgServiceDeliveredNothing;
extern QString csMsgHttpsSwitchedOff;
extern QString csMsgNotAnHttpUrl;
extern QString csMsgClientAlreadyRunning;
extern QString csMsgTrustStoreUnusable;
extern QString csMsgRunLockUnusable;
extern QString csERROR_AT_PARSING;
extern QString csNoNewUpdates;
extern QString csYes;
extern QString csNo;
extern QString csMailMessage;

// Shown in English only: the dictionary is not open when it is needed.
inline constexpr char csIniFileNotFound[] = "File qori.ini is not found.";

// Untranslated parts of transfer errors.
inline constexpr char csErrorCode[] = "Error code ";
inline constexpr char csConnectionTimedOut[] = "Connection timed out.";

// Looks every text of the table up by "SRC." and its key, the English text
// being the default.
void RegisterClientTexts();

// Every text of the table: its key and where its value is held.
QList<std::pair<QString, const QString *>> ClientTextTable();

// Puts the built-in values back (as at start-up).
void ResetClientTexts();

// The dictionary lookup the client's texts go through.
QString LookupClientText(const QString &key, const QString &englishDefault);

// `pattern` with its first "%s" replaced by `argument`.
QString FormatText(const QString &pattern, const QString &argument);

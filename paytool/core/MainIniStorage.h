#pragma once

#include "IniDocument.h"

#include <QDate>
#include <QString>
#include <QStringList>

class TIniChanges;
class TIniFile;

// The payment tool's settings: read whole from the settings file on
// construction, the settings the user changes written back on destruction.
// Several copies of the program may run on one user's settings: each writes
// back only the keys whose value differs from what it last read or wrote,
// into the file as it is at that moment, so a change another copy made to a
// key this one left alone survives; of a key both changed, the last write
// wins.
// Other parts read and assign the fields directly. Folder fields use "/";
// a blank folder means "not configured", and every path built from a blank
// folder is blank too.
class TMainIniStorage
{
public:
    // Creates the settings file from the default beside the program when it
    // does not exist yet, reads it, and creates (and seeds) the per-user data
    // folders it names.
    TMainIniStorage();
    // Writes the changed account and live-update settings back in one atomic
    // replace; a failure is shown as a message and leaves the old file whole.
    ~TMainIniStorage();

    TMainIniStorage(const TMainIniStorage &) = delete;
    TMainIniStorage &operator=(const TMainIniStorage &) = delete;

    // The "Brenvik Tool/config/" folder of the common application data,
    // created when missing at every call.
    static QString GetConfigDir();
    // The known folder of that Windows id (35 common application data,
    // 46 common documents) + "Brenvik Tool/"; the program's folder + "/" when
    // the id cannot be resolved.
    static QString GetCommonFolder(int folderId);
    static QString GetCommonAppDataFolder();
    static QString GetCommonDocumentsFolder();

    static constexpr int CommonAppDataId = 35;
    static constexpr int CommonDocumentsId = 46;

    // DefDir; created first when it does not exist.
    QString GetDefaultDir();
    // A blank or relative folder becomes the "Brenvik Tool" folder of the
    // common documents; the result ends in "/" and is created.
    void SetDefaultDir(const QString &dir);
    // Stores a changed date of the last live-update run at once.
    // Raises EIniFileError when the file cannot be written.
    void SetLastUpdate(const QDate &date);
    // The default name of the saved import and duplicate-number logs.
    QString GetLogFileName();

    // Write [Main] Language, [DepAccSettings] and [DepAccounts] / [Live
    // Update] Days and Update, each key only when changed (see above): a
    // removed account's key is deleted, a new one's added. Every value is
    // checked before anything is written, and all go in one atomic replace.
    // Raise EIniFileError for a refused value or a failed write.
    void WriteAccountSettings();
    void WriteLiveUpdateSettings();

    void ReadAccountSettings();
    void ReadLiveUpdateSettings();

    QString DTDDir;
    QString TemplateDtdPath;
    QString BatchDtdPath;
    QString OldBatchDtdPath;
    QString PrintXSLT;
    QString PrintImage;
    QString TemplateDir;
    QString FiltersDir;
    bool AdminMode = false;
    QString Language;
    QString MainDir;
    QString SendDir;
    int Days = 0;
    bool Update = false;
    QDate LastUpdate;
    QString SenderName;
    QString DefDir;
    // One line per account: number "=" holder.
    QStringList DepAccounts;
    QString IniFileName;
    QString HelpFile;

private:
    void ReadAccountSettings(const TIniFile &ini);
    void ReadLiveUpdateSettings(const TIniFile &ini);
    void AddAccountSettings(TIniChanges &changes);
    void AddLiveUpdateSettings(TIniChanges &changes) const;
    // Writes those of `changes` that change what this copy last saw.
    void WriteChanged(const TIniChanges &changes);

    // The file as this copy last read or wrote it, and its name.
    TIniDocument m_seen;
    QString m_seenFileName;
};

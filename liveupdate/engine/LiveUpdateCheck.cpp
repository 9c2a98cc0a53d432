// The update check, the statuses of the offered items and the interactive
// start of the engine.

#include "LiveUpdate.h"

#include "Applicability.h"
#include "ClientGlobals.h"
#include "CryptoLibrary.h"
#include "ExceptionText.h"
#include "ItemStatuses.h"
#include "LUConst.h"
#include "MessageNotifier.h"
#include "StatusFile.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>

#include <exception>

namespace {

// Two of these separate the errors of different servers in one report.
const QString kLineBreak = QStringLiteral("\r\n");

void AppendError(QString &errors, const QString &error)
{
    // The first error gets no separator, so a single failure reads as its own text.
    if (!errors.isEmpty())
        errors += kLineBreak + kLineBreak;
    errors += error;
}

// Removes every item element of the record whose package file is gone.
void PruneSection(xmlNodePtr section)
{
    for (xmlNodePtr element : XmlNode::ChildElements(section)) {
        // An element without a path attribute gives an empty path, which is never a file, so it is
        // removed too.
        const QString path = XmlNode::AttributeText(element, "path");
        if (!QFileInfo(path).isFile()) {
            // Unlinked before it is freed so the section no longer points at the freed node.
            xmlUnlinkNode(element);
            xmlFreeNode(element);
        }
    }
}

} // namespace

void TLiveUpdate::ReportError(const QString &message)
{
    // Interactive decides between a message box and the status file ServerTxtFile.
    ShowOrWriteError(Interactive, message, ServerTxtFile);
}

int TLiveUpdate::GetVersionLevel()
{
    // The level depends on the loaded definition's root and on the items read so far.
    return ::GetVersionLevel(Loader.Document.DocumentElement(), Items);
}

void TLiveUpdate::UpdateStatuses()
{
    ::UpdateStatuses(Items, VersionLevel, InstalledForms, InstalledIniName, Loader.PKCSDir);
    // Installed versions have left the list: no view may keep pointing at them.
    PruneViews();
}

void TLiveUpdate::PruneViews()
{
    // Views hold plain pointers into Items; any pointer not among the present items would dangle,
    // so it is dropped from all three views.
    QSet<const TUpdateObject *> present;
    for (const auto &item : Items)
        present.insert(item.get());
    for (TUpdateItemView *view : {&FilteredItems, &SelectedItems, &InstalledNow})
        view->removeIf([&present](const TUpdateObject *item) { return !present.contains(item); });
}

void TLiveUpdate::FilterByStatus(const QString &status)
{
    // The view is rebuilt from Items on each call, so an earlier filter never narrows a later one.
    FilteredItems = ::FilterByStatus(Items, VersionLevel, status);
}

bool TLiveUpdate::WritePackageList()
{
    // Statuses are decided first, which also prunes the views.
    UpdateStatuses();
    TUpdateXmlDocument document;
    // A fresh version-2 definition; with onlyNew false no item is skipped for a repeated id, and
    // WriteUpdateItem's result is not looked at.
    CreateUpdateDefinition(document, 2);
    for (const auto &item : Items)
        WriteUpdateItem(*item, document, false, QString());
    return document.SaveToFile(ServerXmlFile);
}

bool TLiveUpdate::PruneDownloadRecord()
{
    TUpdateXmlDocument record;
    // A missing record is made empty and saved, which counts as success.
    if (!QFileInfo::exists(DownloadRecordFile)) {
        CreateUpdateDefinition(record, 2);
        return record.SaveToFile(DownloadRecordFile);
    }
    // A record that does not load or has no root fails, and StartInteractive then ends the run.
    if (!record.LoadFromFile(DownloadRecordFile) || !record.DocumentElement())
        return false;
    for (xmlNodePtr section : XmlNode::ChildElements(record.DocumentElement()))
        PruneSection(section);
    return record.SaveToFile(DownloadRecordFile);
}

void TLiveUpdate::ReadServer(const QString &url, QString &errors, bool &loaded)
{
    QString error;
    // A failed fetch with an empty error text adds nothing to the report.
    if (!Loader.LoadDefinition(Interactive, url, error)) {
        if (!error.isEmpty())
            AppendError(errors, error);
        return;
    }
    // A definition that cannot be read into items is that server's failure:
    // what it added so far goes again, and the other servers are still asked.
    const std::size_t before = Items.size();
    try {
        const xmlNodePtr root = Loader.Document.DocumentElement();
        // Maintenance items are read before software items, so that order holds in Items.
        ReadMaintenanceItems(Items, root);
        ReadSoftwareItems(Items, root);
    } catch (const std::exception &) {
        // Example: with 5 items before and 3 added before the throw, items 6 to 8 are erased and
        // the views lose every pointer to them.
        Items.erase(Items.begin() + std::ptrdiff_t(before), Items.end());
        PruneViews();
        AppendError(errors, url + kLineBreak + csERROR_AT_PARSING);
        return;
    }
    // Set after each loaded server, so the last server that loads decides the level.
    VersionLevel = quint8(GetVersionLevel());
    // Applicability is judged against the countries and installed forms, over all items read so
    // far.
    RemoveNotApplicable(Items, Countries, InstalledForms);
    PruneViews();
    loaded = true;
}

void TLiveUpdate::CheckForUpdates()
{
    // Running is cleared on every way out, returns and caught exceptions alike.
    const auto done = qScopeGuard([this] { Running = false; });
    if (Urls.isEmpty()) {
        // Without servers no list is written, and an earlier server.xml is removed so none stays
        // behind.
        QFile::remove(ServerXmlFile);
        ReportError(csMsgServerCouldNotBeContacted);
        return;
    }
    try {
        Items.clear();
        PruneViews();
        QString errors;
        bool loaded = false;
        for (const QString &line : std::as_const(Urls)) {
            const QString url = ServerUrl(line.section(u'=', 1));
            if (url.isEmpty()) {
                // A line whose value yields no URL replaces whatever errors were gathered so far
                // with this message.
                errors = csMsgServerCouldNotBeContacted;
                continue;
            }
            ReadServer(url, errors, loaded);
        }
        // One loaded server is enough; only when none loads is the list removed and the gathered
        // errors reported.
        if (!loaded) {
            QFile::remove(ServerXmlFile);
            ReportError(errors);
            return;
        }

        WritePackageList();
        // Only items with status csNew make the run report new updates.
        FilterByStatus(csNew);
        if (FilteredItems.isEmpty()) {
            // Shown in quiet mode too: nothing new needs no status file.
            MessageNotifier().Show(TMsgDlgType::mtInformation, csApplicationTitle, csNoNewUpdates,
                                   {QStringLiteral("OK")});
            // server.xml is kept while downloaded items still wait; otherwise it is removed.
            FilterByStatus(csDownloaded);
            if (FilteredItems.isEmpty())
                QFile::remove(ServerXmlFile);
            return;
        }
        // The notice's result is not used; the run goes on whether the mail was sent or not.
        SendNotice();
        if (Interactive) {
            const int answer = MessageNotifier().Show(TMsgDlgType::mtConfirmation, csApplicationTitle,
                                                      csMsgNewUpdatesFound, {csYes, csNo});
            if (answer == 1)
                QFile::remove(ServerXmlFile);
        } else {
            // Quiet mode writes "OK", a line break and the message to the status file.
            WriteStatusFile(ServerTxtFile, QStringLiteral("OK") + kLineBreak + csMsgNewUpdatesFound);
        }
    } catch (const std::exception &error) {
        // Any other error ends the check with its text reported through ReportError.
        ReportError(ExceptionText(error));
    } catch (...) {
        ReportError(csERROR_AT_PARSING);
    }
}

void TLiveUpdate::StartInteractive()
{
    // Nothing else is loaded when the crypto library cannot start.
    if (!TCryptoLibrary::LoadOpenSSL()) {
        ReportError(csMsgSSLInitialisationFailed);
        Running = false;
        return;
    }
    // Verification errors are logged rather than raised.
    Packages.Verifier.Pkcs7LogErrors = true;
    Packages.Verifier.Pkcs7RaiseErrors = false;
    // A missing or unreadable server.xml ends the run without a message.
    if (!Loader.Document.LoadFromFile(ServerXmlFile)) {
        Running = false;
        return;
    }
    Items.clear();
    PruneViews();
    const xmlNodePtr root = Loader.Document.DocumentElement();
    // Read in the same order as in the check, maintenance items first.
    ReadMaintenanceItems(Items, root);
    ReadSoftwareItems(Items, root);
    VersionLevel = quint8(GetVersionLevel());
    // The installed program versions are gathered for the applications named in the settings.
    ReadInstalledSoftware(Applications, InstalledSoftware);
    if (!PruneDownloadRecord())
        Running = false;
}

#pragma once

#include <QString>
#include <QStringList>

#include <exception>
#include <memory>

class TMainDocument;

// The first fault the checks before a save find in the batch.
struct TBatchProblem {
    // Empty when the batch may be saved.
    QString Message;
    // The payment the list moves to, -1 for a header fault.
    int PaymentIndex = -1;
};

// How the account of an opened batch is shown in the account combo.
struct TOpenedAccount {
    // A line the combo lacks and gets; empty when it has it or the account
    // cannot be listed.
    QString NewLine;
    // The settings entry of the account the combo gets, with an empty holder.
    QString SettingsLine;
    // The account to choose; empty to choose none.
    QString Account;
};

// What Open answers.
struct TOpenedBatch {
    // Whether a batch was read. When none was, the window closes the batch,
    // shows `Message` when there is one and raises `Error` when there is one
    // (a template that cannot be read); a file that could not be read has
    // reported why itself.
    bool Opened = false;
    QString Message;
    std::exception_ptr Error;
    // The header the batch was saved with, and how its account is shown.
    QString Sender;
    QString BatchReference;
    TOpenedAccount Account;
};

// One open batch and its file, free of widgets: the document, whether it
// differs from its file, and the batch commands New, Open and Save with
// their checks, the header they write and the lock the document holds on
// its file while it is open.
class TBatchSession
{
public:
    TBatchSession();
    ~TBatchSession();

    TBatchSession(const TBatchSession &) = delete;
    TBatchSession &operator=(const TBatchSession &) = delete;

    TMainDocument &Document() const { return *m_document; }
    // The batch differs from its file.
    bool Modified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    // New: the old batch's file is unlocked and an empty batch is built on
    // the template in force; raises "Template not found!" when there is none.
    void NewBatch();
    // Open: `fileName` is read on the template in force; `accountLines` are
    // the account combo's lines. A batch read is no longer modified.
    TOpenedBatch OpenBatch(const QString &fileName, const QStringList &accountLines);
    // The file Save writes: `fileName` when one is given (the batch keeps its
    // own name then), else the batch's own; empty when the file dialog asks
    // (Save As, or a batch without a file).
    QString SaveTarget(bool saveAs, const QString &fileName) const;
    // Writes the header and the batch into `target`, keeping the lock
    // throughout; answers whether the file was written, after which the
    // batch is no longer modified.
    bool SaveBatch(const QString &target, bool keepOwnName, const QString &sender, const QString &accountLine,
                   const QString &batchReference);

    // The checks before a save or export, in the order of their messages.
    // A save passes `duplicateNumbers`, which gets the numbers of its
    // duplicate-number log when no check fails: the checks and the log walk
    // the payments once.
    TBatchProblem BatchProblem(const QString &sender, bool accountChosen,
                               QStringList *duplicateNumbers = nullptr) const;
    // The batch's own file, else today's name in the default folder.
    QString DefaultFileName() const;
    // The batch's part of the window caption: its file, or "New document".
    QString DocumentName() const;
    // `accountLine` is the chosen combo line, empty when none is chosen.
    void StoreHeader(const QString &sender, const QString &accountLine, const QString &batchReference);

    // The account combo's lines, one per account of the settings.
    static QStringList AccountLines();
    // The line of `lines` to choose: after the settings dialog the one of
    // the account of `chosenLine` while it is listed, else (and for a new
    // or closed batch) the first.
    static int AccountLineToChoose(const QStringList &lines, const QString &chosenLine, bool fromSettings);
    // The opened batch's account: one the combo's `lines` lack is to join
    // the settings with an empty holder; one no settings key could hold is
    // neither listed nor chosen, so the save check asks for an account.
    // Changes nothing.
    static TOpenedAccount OpenedAccount(const QStringList &lines, const QString &account);
    // An account the opened batch brought joins the settings, which are
    // written; raises when the file cannot be written.
    static void StoreOpenedAccount(const TOpenedAccount &account);

private:
    std::unique_ptr<TMainDocument> m_document;
    bool m_modified = false;
};

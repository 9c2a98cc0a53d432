#pragma once

#include "TMLForm.h"

class Te3_Memo;
class Te3_Panel;
class Te3_SpeedButton;

// The log of duplicate application numbers, shown before a batch is saved:
// "Save" (mrOk) goes on saving, "Back to edit", Escape and closing the
// window (mrAbort) return to the batch.
class TFormLog final : public TMLForm
{
    Q_OBJECT

public:
    explicit TFormLog(QWidget *owner = nullptr);

    // Adds the line telling that `number` is in the batch already.
    void AddNumber(const QString &number);

    void spbSaveLogClick();
    void FormClose(TCloseAction &Action);

    // Asks for a log file (proposing the settings' log file name) and saves
    // `memo`'s lines into it, in Windows-1252 with CR LF, replacing the file
    // whole. Nothing is written when the user cancels.
    static void SaveLogAs(const Te3_Memo &memo);

private:
    // The components on the form.
    Te3_Memo *memoLog;
    Te3_Panel *pnlButtons;
    Te3_SpeedButton *spbSaveLog;
    Te3_SpeedButton *btnSave;
    Te3_SpeedButton *btnCancel;

    void FormKeyDown(int &Key, TShiftState Shift);
};

#pragma once

#include "MessageNotifier.h"

// Shows every message of logic code in the message dialog, with the icon of
// its type for warnings, errors and notices. The programs
// install one at start (InstallMessageFormPresenter), so that MLMessageDlg
// and every notifier message open the dialog.
class TMessageFormPresenter final : public TMessageNotifier
{
public:
    int Show(TMsgDlgType type, const QString &caption, const QString &text,
             const QStringList &buttons) override;
};

// Installs the program's one presenter for the rest of the run.
void InstallMessageFormPresenter();

#include "TMessageFormPresenter.h"

#include "TMessageForm.h"

int TMessageFormPresenter::Show(TMsgDlgType, const QString &caption, const QString &text,
                                const QStringList &buttons)
{
    // Every message box goes through the dialog without an icon.
    return ShowMessageForm(caption, text, buttons);
}

void InstallMessageFormPresenter()
{
    static TMessageFormPresenter presenter;
    SetMessageNotifier(&presenter);
}

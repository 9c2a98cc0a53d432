#include "TMessageFormPresenter.h"

#include "TMessageForm.h"

#include <cstdio>

namespace {

// Test seam for whole-program tests: with BRENVIK_MESSAGE_TRANSCRIPT set, a
// program run without a person in front of it writes each message to standard
// error and takes it as closed, instead of waiting on a dialog nobody sees.
class TTranscriptPresenter final : public TMessageNotifier
{
public:
    int Show(TMsgDlgType, const QString &caption, const QString &text, const QStringList &) override
    {
        std::fprintf(stderr, "MESSAGE %s: %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
        std::fflush(stderr);
        return -1;
    }
};

} // namespace

int TMessageFormPresenter::Show(TMsgDlgType type, const QString &caption, const QString &text,
                                const QStringList &buttons)
{
    // A warning, an error or a notice shows the icon of its kind; plain
    // messages and questions go through the dialog without one.
    switch (type) {
    case TMsgDlgType::mtWarning:
        return ShowMessageFormOfKind(caption, text, mkWarning, buttons);
    case TMsgDlgType::mtError:
        return ShowMessageFormOfKind(caption, text, mkError, buttons);
    case TMsgDlgType::mtInformation:
        return ShowMessageFormOfKind(caption, text, mkInformation, buttons);
    case TMsgDlgType::mtConfirmation:
    case TMsgDlgType::mtCustom:
        break;
    }
    return ShowMessageForm(caption, text, buttons);
}

void InstallMessageFormPresenter()
{
    if (qEnvironmentVariableIsSet("BRENVIK_MESSAGE_TRANSCRIPT")) {
        static TTranscriptPresenter transcript;
        SetMessageNotifier(&transcript);
        return;
    }
    static TMessageFormPresenter presenter;
    SetMessageNotifier(&presenter);
}

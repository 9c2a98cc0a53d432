#pragma once

#include <QString>
#include <QStringList>

// How logic code shows a message or asks a question without knowing about
// windows. The programs install a presenter that opens the message dialog;
// tests install one that records what was shown and answers as told.
enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

class TMessageNotifier
{
public:
    virtual ~TMessageNotifier() = default;

    // Shows `text` under `caption` with one button per entry of `buttons`
    // (captions such as "&Yes", "&Cancel"). Answers the index of the button
    // pressed, or -1 when the box was closed otherwise.
    virtual int Show(TMsgDlgType type, const QString &caption, const QString &text,
                     const QStringList &buttons) = 0;
};

// The presenter in force. Without one installed, messages go to the log on
// standard error and every question answers -1 (closed).
TMessageNotifier &MessageNotifier();

// Installs `notifier` (not owned; nullptr restores the default).
void SetMessageNotifier(TMessageNotifier *notifier);

/*
 * Keeps one installed presenter pointer, which it does not own. Without one it falls back to a
 * presenter that logs caption and text as a warning and answers -1.
 */
#include "MessageNotifier.h"

#include <QDebug>

namespace {

class TStandardErrorNotifier final : public TMessageNotifier
{
public:
    int Show(TMsgDlgType, const QString &caption, const QString &text, const QStringList &) override
    {
        qWarning().noquote() << caption << ":" << text;
        return -1;
    }
};

TMessageNotifier *&installed()
{
    static TMessageNotifier *notifier = nullptr;
    return notifier;
}

} // namespace

TMessageNotifier &MessageNotifier()
{
    static TStandardErrorNotifier fallback;
    // Since the pointer is not owned, an installed notifier must outlive its use here.
    return installed() ? *installed() : fallback;
}

void SetMessageNotifier(TMessageNotifier *notifier)
{
    installed() = notifier;
}

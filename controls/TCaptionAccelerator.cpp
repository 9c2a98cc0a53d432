#include "TCaptionAccelerator.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

TCaptionAccelerator::TCaptionAccelerator(QWidget *owner, std::function<void()> onPressed)
    : m_owner(owner), m_onPressed(std::move(onPressed))
{
}

void TCaptionAccelerator::Update(const QString &caption, bool active)
{
    delete m_shortcut;
    m_shortcut = nullptr;
    const QKeySequence key = QKeySequence::mnemonic(caption);
    if (!active || key.isEmpty())
        return;
    m_shortcut = new QShortcut(key, m_owner);
    QObject::connect(m_shortcut, &QShortcut::activated, m_owner, [this] { m_onPressed(); });
}

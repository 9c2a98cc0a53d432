/*
 * Keeps one dispatcher entry per owner widget; each Update replaces it and the destructor removes
 * it.
 */
#include "TCaptionAccelerator.h"

#include "TAcceleratorDispatcher.h"

#include <QKeySequence>
#include <QWidget>

TCaptionAccelerator::TCaptionAccelerator(QWidget *owner, std::function<void()> onPressed)
    : m_owner(owner), m_onPressed(std::move(onPressed))
{
}

TCaptionAccelerator::~TCaptionAccelerator()
{
    TAcceleratorDispatcher::Instance().Remove(m_owner);
}

void TCaptionAccelerator::Update(const QString &caption, bool active)
{
    const QKeySequence key = QKeySequence::mnemonic(caption);
    // A letter of 0 means no shortcut: either inactive, or a caption with no "&" letter.
    const int letter = active && !key.isEmpty() ? key[0].key() : 0;
    TAcceleratorDispatcher::Instance().Set(m_owner, letter, [this] { m_onPressed(); });
}

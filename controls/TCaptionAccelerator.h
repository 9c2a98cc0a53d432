#pragma once

#include <QString>

#include <functional>

class QShortcut;
class QWidget;

// The shortcut of a caption's accelerator character ("&File" gives Alt+F),
// made again whenever the caption changes; a caption without one has none.
// What a press does is the owning control's rule.
class TCaptionAccelerator
{
public:
    TCaptionAccelerator(QWidget *owner, std::function<void()> onPressed);

    // Follows `caption`; while `active` is false there is no shortcut.
    void Update(const QString &caption, bool active = true);

private:
    QWidget *m_owner;
    std::function<void()> m_onPressed;
    QShortcut *m_shortcut = nullptr; // a Qt child of the owner
};

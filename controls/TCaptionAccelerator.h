#pragma once

#include <QString>

#include <functional>

class QWidget;

// A control's caption accelerator ("&File" gives Alt+F), registered with the
// form's accelerator dispatcher again whenever the caption changes; a caption
// without one has none. What a press does is the owning control's rule.
class TCaptionAccelerator
{
public:
    TCaptionAccelerator(QWidget *owner, std::function<void()> onPressed);
    ~TCaptionAccelerator();
    TCaptionAccelerator(const TCaptionAccelerator &) = delete;
    TCaptionAccelerator &operator=(const TCaptionAccelerator &) = delete;

    // Follows `caption`; while `active` is false there is no shortcut.
    void Update(const QString &caption, bool active = true);

private:
    QWidget *m_owner;
    std::function<void()> m_onPressed;
};

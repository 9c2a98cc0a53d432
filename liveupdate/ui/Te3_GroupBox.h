#pragma once

#include "IMLTranslatable.h"
#include "TWinControl.h"

#include <QGroupBox>

#include <functional>

class QMouseEvent;

// The client's group box: a captioned frame around child controls whose
// caption and hint are translated, and which passes the lock for editing
// on to its direct children.
class Te3_GroupBox : public QGroupBox, public TWinControl, public IMLTranslatable
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
    explicit Te3_GroupBox(QWidget *parent = nullptr);

    bool IsTranslatableProp(const QString &PropName) const override;
    QString GetTranslationClass() const override;

    QString Caption() const { return title(); }
    void SetCaption(const QString &value) { setTitle(value); }

    // Writes Value to every direct child publishing a Boolean "LockedEdit";
    // a write that comes back while the children are being set is ignored.
    void SetLockedEdit(bool Value);
    bool LockedEditState() const { return m_lockedEdit; }

    // Any mouse button pressed on the box itself (not on a child).
    std::function<void(QMouseEvent *event)> OnMouseDown;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool m_lockedEdit = false;
    bool m_settingLockedEdit = false;
};

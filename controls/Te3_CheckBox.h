#pragma once

#include "IMLTranslatable.h"
#include "TButtonControl.h"
#include "TControl.h"

#include <QCheckBox>

#include <functional>

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// The check box: word wrap, vertical alignment and a read-only mode that
// shows the box greyed while Checked keeps the logical value. Its caption is
// shown as written: every "&" is doubled in the window text, so it is no
// accelerator. Writing Checked or State from code raises OnClick and OnChange,
// as the user's click does.
class Te3_CheckBox : public QCheckBox, public TControl, public IMLTranslatable, public TButtonControl
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ GetCaption WRITE SetCaption)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)

public:
    explicit Te3_CheckBox(QWidget *parent = nullptr);

    bool IsTranslatableProp(const QString &PropName) const override;
    QString GetTranslationClass() const override;

    QString GetCaption() const;
    void SetCaption(const QString &value);
    // The text the control shows, with its "&" doubled.
    QString WindowText() const { return m_windowText; }

    bool Checked() const { return m_checked; }
    void SetChecked(bool value);
    TCheckBoxState State() const { return m_state; }
    void SetState(TCheckBoxState value);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value);
    bool AllowGrayed() const { return m_allowGrayed; }
    void SetAllowGrayed(bool value) { m_allowGrayed = value; }
    bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
    void SetTabStop(bool value) { setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus); }

    // The user's click: toggles State unless the box cannot be toggled now.
    void Toggle();
    // Where the light square of a read-only unchecked box is drawn.
    QRect ReadOnlySquare() const;

    std::function<void()> OnClick;
    std::function<void()> OnChange;

protected:
    // False while the user must not toggle the box (read-only).
    virtual bool CanToggle() const { return !m_readOnly; }
    void nextCheckState() override;
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    void Click();
    void ShowState();

    QString m_windowText;
    bool m_checked = false;
    TCheckBoxState m_state = cbUnchecked;
    bool m_readOnly = false;
    bool m_allowGrayed = false;
    int m_clicksDisabled = 0;
};

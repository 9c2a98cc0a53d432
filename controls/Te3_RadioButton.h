#pragma once

#include "IMLTranslatable.h"
#include "TButtonControl.h"
#include "TCaptionAccelerator.h"
#include "TControl.h"

#include <QRadioButton>

#include <functional>

// The radio button, not automatically exclusive in Qt: writing Checked True
// (also by the user's click) raises OnClick and OnChange, unchecks every
// checked radio button of the same parent (each raising its OnClick and
// OnChange) and then raises OnClick once more. Only a checked button is a tab
// stop. The caption's accelerator focuses the button; it does not click it.
class Te3_RadioButton : public QRadioButton, public TControl, public IMLTranslatable, public TButtonControl
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)

public:
    explicit Te3_RadioButton(QWidget *parent = nullptr);

    bool IsTranslatableProp(const QString &PropName) const override;
    QString GetTranslationClass() const override;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &value);
    bool Checked() const { return m_checked; }
    void SetChecked(bool value);
    bool TabStop() const { return focusPolicy() == Qt::StrongFocus; }

    std::function<void()> OnClick;
    std::function<void()> OnChange;
    std::function<void()> OnDblClick;

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // The arrow keys move to the previous or next radio button of the same
    // container (in tab order, wrapping round) and check it.
    void keyPressEvent(QKeyEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    void SetTabStop(bool value) { setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus); }

    QString m_caption;
    bool m_checked = false;
    TCaptionAccelerator m_accelerator;
};

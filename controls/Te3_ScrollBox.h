#pragma once

#include "IMLTranslatable.h"
#include "TGraphics.h"
#include "TWinControl.h"

#include <QScrollArea>

enum TBorderStyle { bsNone, bsSingle };

// A container that scrolls its children. They live in an inner widget that
// Qt scrolls inside its viewport; neither of these two widgets is one of the
// form's controls, so they add nothing to a translation key.
class Te3_ScrollBox : public QScrollArea, public TWinControl, public IMLTranslatable
{
    Q_OBJECT
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
    explicit Te3_ScrollBox(QWidget *parent = nullptr);

    bool IsTranslatableProp(const QString &PropName) const override;
    QString GetTranslationClass() const override;

    // The last value written (ssNone at first); see SetScrollBars.
    TScrollStyle ScrollBars() const { return m_scrollBars; }
    // Shows the bars the value names and hides the others; writing the value
    // already recorded does nothing, so ssNone on a new box keeps both bars.
    void SetScrollBars(TScrollStyle value);
    bool HorzScrollBarVisible() const;
    bool VertScrollBarVisible() const;

    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle value);
    bool AutoScroll() const { return m_autoScroll; }
    void SetAutoScroll(bool value);
    bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
    void SetTabStop(bool value) { setFocusPolicy(value ? Qt::TabFocus : Qt::NoFocus); }

    virtual void SetLockedEdit(bool Value);
    bool LockedEditState() const { return m_lockedEdit; }

    // Sizes the scrolled area to the viewport or, with AutoScroll, to the
    // extent of the children, whichever is larger.
    void UpdateScrollRange();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void Loaded() override;

private:
    void SetBarVisible(Qt::Orientation orientation, bool visible);

    TScrollStyle m_scrollBars = ssNone;
    TBorderStyle m_borderStyle = bsSingle;
    bool m_autoScroll = true;
    bool m_lockedEdit = false;
};

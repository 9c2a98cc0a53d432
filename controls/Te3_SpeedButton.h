#pragma once

#include "IMLTranslatable.h"
#include "TCaptionAccelerator.h"
#include "TControl.h"
#include "TGraphics.h"
#include "TMenu.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

class QTimer;


enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };
enum TButtonStyle { bsAutoDetect, bsWin31, bsNew };
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TDropDownMenuPos { dmpBottom, dmpRight };

// The button of every window: a windowed control that takes the focus (Tab,
// a focus mark, Enter presses it), with glyph and caption, flat look with
// hover tracking, grouped Down buttons, a drop-down menu, repeated clicks
// while held and a modal result. It is no QAbstractButton: Space, auto-repeat
// and default-button handling are Qt's, not this button's.
class Te3_SpeedButton : public QWidget, public TControl, public IMLTranslatable
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)

public:
    explicit Te3_SpeedButton(QWidget *parent = nullptr);
    ~Te3_SpeedButton() override;

    bool IsTranslatableProp(const QString &PropName) const override;
    QString GetTranslationClass() const override;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &value);
    int Tag() const { return m_tag; }
    void SetTag(int value) { m_tag = value; }

    bool Down() const { return m_down; }
    void SetDown(bool value);
    int GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(int value);
    bool AllowAllUp() const { return m_allowAllUp; }
    void SetAllowAllUp(bool value);
    bool Flat() const { return m_flat; }
    void SetFlat(bool value);
    TButtonStyle Style() const { return m_style; }
    void SetStyle(TButtonStyle value);
    // The stored name of Layout is GlyphLayout.
    TButtonLayout Layout() const { return m_layout; }
    void SetLayout(TButtonLayout value);
    TButtonLayout GlyphLayout() const { return Layout(); }
    void SetGlyphLayout(TButtonLayout value) { SetLayout(value); }
    int Spacing() const { return m_spacing; }
    void SetSpacing(int value);
    // -1 centres glyph and caption; smaller values are ignored.
    int Margin() const { return m_margin; }
    void SetMargin(int value);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment value);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool value);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value);
    bool GrayedInactive() const { return m_grayedInactive; }
    void SetGrayedInactive(bool value);
    QPixmap Glyph() const { return m_glyph; }
    void SetGlyph(const QPixmap &value);
    // How many images the glyph holds side by side (up, disabled, down,
    // exclusive, inactive); at most 5.
    int NumGlyphs() const { return m_numGlyphs; }
    void SetNumGlyphs(int value);
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int value) { m_modalResult = value; }

    TPopupMenu *DropDownMenu() const { return m_dropDownMenu; }
    void SetDropDownMenu(TPopupMenu *menu);
    TDropDownMenuPos MenuPosition() const { return m_menuPosition; }
    void SetMenuPosition(TDropDownMenuPos value) { m_menuPosition = value; }
    bool MarkDropDown() const { return m_markDropDown; }
    void SetMarkDropDown(bool value);

    bool AllowTimer() const { return m_allowTimer; }
    void SetAllowTimer(bool value);
    int InitPause() const { return m_initPause; }
    void SetInitPause(int value) { m_initPause = value; }
    int RepeatInterval() const { return m_repeatInterval; }
    void SetRepeatInterval(int value) { m_repeatInterval = value; }
    bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
    // The button takes the focus itself on a press (see CanFocus), never Qt.
    void SetTabStop(bool value) { setFocusPolicy(value ? Qt::TabFocus : Qt::NoFocus); }

    TButtonState State() const { return m_state; }
    bool MouseInControl() const { return m_mouseIn; }

    // Sets the form's modal result to ModalResult, then raises OnClick.
    // False when OnClick ended by an exception (its message is shown).
    Q_INVOKABLE virtual bool Click();
    // Whether the focus may move here now: the class library's rule and the
    // button lying at least partly inside its parent vertically.
    bool CanFocus() const;
    // Takes the focus, ending press and menu tracking; an exclusive button is
    // put Down again, which tells its group.
    void SetFocus();

    // Where the drop-down menu opens, relative to the button.
    QPoint DropDownPosition() const;

    void SetEnabled(bool value) override;

    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    std::function<void()> OnMouseEnter;
    std::function<void()> OnMouseLeave;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool InClient(const QPoint &p) const;
    // A press of any button, or a double click, puts the mouse in.
    void MarkMouseIn();
    // Shows the drop-down menu: asked for explicitly (Enter) or by a press
    // when the menu opens by itself. True when it was shown.
    bool CheckMenuDropDown(bool manual);
    void FinishPress(bool inside, bool clicks);
    void UpdateExclusive();
    void ButtonPressed(Te3_SpeedButton *sender);
    void UpdateHover();
    void RepeatTick();
    void PaintFrame(QPainter &painter, QRect &r, bool pressed) const;
    void PaintGlyph(QPainter &painter, const QRect &r, TButtonState paintState, bool drawMark) const;
    bool IsInactive() const;

    QString m_caption;
    int m_tag = 0;
    bool m_down = false;
    int m_groupIndex = 0;
    bool m_allowAllUp = false;
    bool m_flat = false;
    TButtonStyle m_style = bsAutoDetect;
    TButtonLayout m_layout = blGlyphTop;
    int m_spacing = -3;
    int m_margin = -1;
    TAlignment m_alignment = taCenter;
    bool m_wordWrap = false;
    bool m_transparent = false;
    bool m_grayedInactive = true;
    QPixmap m_glyph;
    int m_numGlyphs = 1;
    int m_modalResult = 0;
    QPointer<TPopupMenu> m_dropDownMenu;
    TDropDownMenuPos m_menuPosition = dmpBottom;
    bool m_markDropDown = true;
    bool m_allowTimer = false;
    int m_initPause = 500;
    int m_repeatInterval = 100;
    QTimer *m_repeatTimer = nullptr;
    TCaptionAccelerator m_accelerator;

    TButtonState m_state = bsUp;
    bool m_mouseIn = false;
    bool m_dragging = false;
    bool m_menuTracking = false;
};

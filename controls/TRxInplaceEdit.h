#pragma once

#include "TGraphics.h"
#include "TInplaceEdit.h"

#include <QPointer>

class Te3DrawGrid;
class TPopupListbox;

// The class library's editor styles: a plain edit, one with an ellipsis
// button, one with a drop-down pick list.
enum TEditStyle { esSimple, esEllipsis, esPickList };

// The editable draw grid's in-place editor: its alignment, style and pick
// list asked per cell from the grid. With a button (ellipsis or pick list)
// the rightmost scroll-bar width is the button; the pick list drops below
// the editor (above it at the bottom of the screen) as a window of its own
// that never takes the focus: the editor forwards keys to it while it is
// down, and a press anywhere else or the application's deactivation closes
// it without taking its item.
class TRxInplaceEdit : public TInplaceEdit
{
    Q_OBJECT

public:
    static constexpr int MaxVisibleItems = 8;

    explicit TRxInplaceEdit(Te3DrawGrid *grid);
    ~TRxInplaceEdit() override;

    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment value);
    TEditStyle EditStyle() const { return m_editStyle; }
    void SetEditStyle(TEditStyle value);
    // The pick list while the style is esPickList, else nullptr.
    TPopupListbox *ActiveList() const;
    bool ListVisible() const { return m_dropped; }
    int ButtonWidth() const { return m_buttonWidth; }
    // The button's area in editor coordinates (empty without a button).
    QRect ButtonRect() const;

    void DropDown();
    // Closes the list; with `Accept` its selected item becomes the text.
    // With no item selected the text stays as it is.
    void CloseUp(bool Accept);

    void UpdateContents() override;
    void Detach() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool HasButton() const { return m_editStyle != esSimple; }
    bool KeyForPickList(QKeyEvent *event);
    void PaintButton(QPainter &painter) const;
    void SetPressed(bool value);
    void StopTracking();
    void ListMouseUp(bool inside);
    bool IsEditorOrList(const QObject *object) const;

    QPointer<Te3DrawGrid> m_rxGrid;
    TAlignment m_alignment = taLeftJustify;
    int m_buttonWidth = 0;
    QPointer<TPopupListbox> m_pickList;
    TEditStyle m_editStyle = esSimple;
    bool m_dropped = false;
    bool m_tracking = false;
    bool m_pressed = false;
};

#pragma once

#include "IMLTranslatable.h"
#include "TDrawGrid.h"
#include "TIniStorage.h"
#include "TRxInplaceEdit.h"

#include <QPixmap>
#include <QPointer>
#include <QStringList>

#include <functional>

// The control set's draw grid, the base of the data-list grid: an in-place
// editor with an ellipsis button or a pick list chosen per cell, fixed cells
// that act as push buttons (FixedButtons), Escape that drops the typed text,
// events for editing, sizing and focus, and its column widths kept in an
// ini storage. Translated under "Te3DLDrawGrid" (its hint).
class Te3DrawGrid : public TDrawGrid, public IMLTranslatable
{
    Q_OBJECT
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)

public:
    explicit Te3DrawGrid(QWidget *parent = nullptr);
    ~Te3DrawGrid() override;

    bool IsTranslatableProp(const QString &PropName) const override;
    QString GetTranslationClass() const override;

    bool FixedButtons() const { return m_fixedButtons; }
    void SetFixedButtons(bool value);
    TIniStorage *IniStorage() const { return m_iniStorage; }
    void SetIniStorage(TIniStorage *value);

    // One line of text in `Rect`: 2 pixels from the sides, vertically
    // centred, aligned by `Align`.
    void DrawStr(TCanvas &Canvas, const QRect &Rect, const QString &S, TAlignment Align) const;
    // `Bitmap` centred in `Rect`, its transparent parts left alone.
    static void DrawBitmap(TCanvas &Canvas, const QRect &Rect, const QPixmap &Bitmap);

    // Queries of the in-place editor.
    TAlignment DoGetEditAlign(int ACol, int ARow);
    TEditStyle DoGetEditStyle(int ACol, int ARow);
    void DoGetPicklist(int ACol, int ARow, QStringList &PickList);
    void DoEditButtonClick();
    void DoEditChange();
    // Enabled false for a cell outside the grid or not fixed; otherwise
    // OnCheckButton may refuse the press.
    void DoCheckButton(int ACol, int ARow, bool &Enabled);
    void DoFixedCellClick(int ACol, int ARow);

    TRxInplaceEdit *Editor() const { return static_cast<TRxInplaceEdit *>(InplaceEditor()); }
    TGridCoord PressedCell() const { return m_pressedCell; }

    bool CanEditAcceptKey(QChar Key) override;
    int GetEditLimit() override;
    void EditorTextChanged() override;

    std::function<void()> OnColumnSized;
    std::function<void()> OnRowSized;
    std::function<bool(QChar &Key)> OnAcceptEditKey;
    std::function<void(int &MaxLength)> OnGetEditLimit;
    std::function<void()> OnEditChange;
    std::function<void(int ACol, int ARow, bool &AllowEdit)> OnShowEditor;
    std::function<void()> OnCancelEdit;
    std::function<void(int ACol, int ARow)> OnFixedCellClick;
    std::function<void(int ACol, int ARow, bool &Enabled)> OnCheckButton;
    std::function<void()> OnChangeFocus;
    std::function<void(int ACol, int ARow, TAlignment &Alignment)> OnGetEditAlign;
    std::function<void()> OnEditButtonClick;
    std::function<void(int ACol, int ARow, QStringList &PickList)> OnGetPicklist;
    std::function<void(int ACol, int ARow, TEditStyle &Style)> OnGetEditStyle;

protected:
    // The class library's own drawing of a cell's content (OnDrawCell).
    virtual void DrawCellContent(TCanvas &Canvas, int ACol, int ARow, const QRect &Rect, TGridDrawState State);

    void DrawCell(TCanvas &Canvas, int ACol, int ARow, const QRect &Rect, TGridDrawState State) override;
    void KeyDown(int &Key, Qt::KeyboardModifiers Shift) override;
    void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, bool Double, const QPoint &pos) override;
    void MouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, const QPoint &pos) override;
    void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPoint &pos) override;
    void TopLeftChanged() override;
    void ColWidthsChanged() override;
    void RowHeightsChanged() override;
    void CancelMode() override;
    TInplaceEdit *CreateEditor() override;
    bool CanEditShow() override;
    void UpdateText() override;

    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void TrackButton(const QPoint &pos);
    void StopTracking();
    bool IsButtonCell(const TGridCoord &cell) const;
    QString StorageSection() const;
    void SaveColumnWidths();
    void LoadColumnWidths();

    bool m_cancelling = false;
    bool m_fixedButtons = false;
    TGridCoord m_pressedCell{-1, -1};
    bool m_pressedLook = false;
    bool m_tracking = false;
    bool m_rightMove = false;
    bool m_savedDefaultDrawing = true;
    QPointer<TIniStorage> m_iniStorage;
};

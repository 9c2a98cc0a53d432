#pragma once

#include "IMLTranslatable.h"
#include "TControl.h"
#include "TGraphics.h"

#include <QListWidget>

// The list box. Disabled it takes DisabledColor; enabled again it returns to
// the colour it had after construction (the window colour), whatever Color
// was set to in between.
class Te3_ListBox : public QListWidget, public TControl, public IMLTranslatable
{
    Q_OBJECT
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
    explicit Te3_ListBox(QWidget *parent = nullptr);

    bool IsTranslatableProp(const QString &PropName) const override;
    QString GetTranslationClass() const override;

    QStringList Items() const;
    void SetItems(const QStringList &items);
    int ItemIndex() const { return currentRow(); }
    void SetItemIndex(int value) { setCurrentRow(value); }
    bool Sorted() const { return isSortingEnabled(); }
    void SetSorted(bool value);
    bool MultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(bool value);
    bool ExtendedSelect() const { return m_extendedSelect; }
    void SetExtendedSelect(bool value);
    int Columns() const { return m_columns; }
    void SetColumns(int value);
    bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
    void SetTabStop(bool value) { setFocusPolicy(value ? Qt::StrongFocus : Qt::NoFocus); }

    TColor Color() const;
    void SetColor(const TColor &value);
    TColor DisabledColor() const { return m_disabledColor; }
    void SetDisabledColor(const TColor &value);

    void SetEnabled(bool value) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void UpdateSelectionMode();
    // At a fractional scale factor the viewport, rounded to whole device
    // pixels, covers the frame's bottom line; it then ends a pixel higher.
    void KeepFrameVisible();

    TColor m_disabledColor = clBtnFace();
    TColor m_restoreColor;
    bool m_multiSelect = false;
    bool m_extendedSelect = true;
    int m_columns = 0;
};

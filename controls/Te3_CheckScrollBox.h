#pragma once

#include "Te3_ScrollBox.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <vector>

class Te3_CheckBox;
class Te3_Panel;
class Te3_ScrollCheckBox;

// A scrolling list of check boxes in columns, items running down the
// columns. Check boxes are built lazily: lines added through GetItems get one
// at the next arrangement. With MaxChecked > 0, once that many items are
// checked the unchecked ones stop responding to the user; the limit is
// recomputed by an item click and by writing MaxChecked, not by SetChecked.
class Te3_CheckScrollBox : public Te3_ScrollBox
{
    Q_OBJECT

public:
    explicit Te3_CheckScrollBox(QWidget *parent = nullptr);
    ~Te3_CheckScrollBox() override;

    bool IsTranslatableProp(const QString &PropName) const override;
    QString GetTranslationClass() const override;

    // The item lines themselves; call RearrangeItems after adding lines.
    QStringList &GetItems() { return m_items; }
    int GetCount() const { return int(m_items.size()); }
    void SetItems(const QStringList &items);
    void ClearItems();

    // None for an index outside the items (below 0 or at or beyond the count)
    // or an item without a check box yet.
    Te3_CheckBox *GetCheckBox(int Index) const;
    // The item's logical value; False outside the items or without check box.
    bool GetChecked(int Index) const;
    // Writes the item's Checked without running the limit rule or OnClickCheck.
    void SetChecked(int Index, bool Value);

    void ArrangeItems(bool AutoAlign);
    void RearrangeItems() { ArrangeItems(m_autoAlignment); }

    int Columns() const { return m_columns; }
    void SetColumns(int value);
    bool AutoAlignment() const { return m_autoAlignment; }
    void SetAutoAlignment(bool value);
    // 18 and 120 while AutoAlignment is on, the stored values otherwise.
    int ItemHeight() const { return m_autoAlignment ? 18 : m_itemHeight; }
    void SetItemHeight(int value);
    int ItemWidth() const { return m_autoAlignment ? 120 : m_itemWidth; }
    void SetItemWidth(int value);
    int ItemIndex() const { return m_itemIndex; }
    void SetItemIndex(int value);
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool value);
    int MaxChecked() const { return m_maxChecked; }
    void SetMaxChecked(int value);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value);

    void SetEnabled(bool value) override;
    void SetLockedEdit(bool Value) override;

    // Blocks the unchecked items once MaxChecked items are checked and frees
    // every item below that; for owners that set check states themselves.
    void ApplyLimit();

    std::function<void()> OnClickCheck;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Te3_ScrollCheckBox *Box(int index) const;
    Te3_ScrollCheckBox *CreateBox(int index);
    void ItemClicked(Te3_ScrollCheckBox *box);
    int ItemTextHeight(const QString &text, int columnWidth) const;

    QStringList m_items;
    std::vector<QPointer<Te3_ScrollCheckBox>> m_boxes;
    Te3_Panel *m_panel;
    int m_columns = 1;
    int m_itemWidth = 120;
    int m_itemHeight = 18;
    int m_itemIndex = 0;
    bool m_sorted = false;
    int m_maxChecked = 0;
    bool m_autoAlignment = true;
    bool m_readOnly = false;
};

/*
 * Keeps the item strings in m_items and one Te3_ScrollCheckBox per item in m_boxes, matched by
 * index. Every box is a child of a borderless panel that ArrangeItems sizes to the laid-out
 * content, so the scroll box scrolls that panel. Sorting permutes both lists together. Each box's
 * OnClick goes to ItemClicked, which moves ItemIndex, reapplies the MaxChecked limit and raises
 * OnClickCheck. m_boxes holds QPointers, so a box destroyed elsewhere reads as null in every loop.
 */
#include "Te3_CheckScrollBox.h"

#include "EventGuard.h"
#include "Te3_Panel.h"
#include "Te3_ScrollCheckBox.h"

#include <QCollator>
#include <QFontMetrics>

#include <algorithm>
#include <numeric>

Te3_CheckScrollBox::Te3_CheckScrollBox(QWidget *parent) : Te3_ScrollBox(parent)
{
    resize(233, 153);
    m_panel = new Te3_Panel(this);
    m_panel->SetBevelOuter(bvNone);
    m_panel->SetColor(clWindow());
    // The panel starts at the viewport's size, and ArrangeItems grows it to the content.
    m_panel->resize(viewport()->size());
    SetAutoScroll(true);
}

Te3_CheckScrollBox::~Te3_CheckScrollBox()
{
    // The boxes are deleted explicitly, before the panel that parents them is destroyed with the
    // control.
    ClearItems();
}

bool Te3_CheckScrollBox::IsTranslatableProp(const QString &PropName) const
{
    return MLPropListContains("HINT", PropName);
}

QString Te3_CheckScrollBox::GetTranslationClass() const
{
    return QStringLiteral("Te3CheckScrollBox");
}

void Te3_CheckScrollBox::SetItems(const QStringList &items)
{
    ClearItems();
    m_items = items;
    // SetItems builds every box at once; only lines added later through GetItems wait for
    // ArrangeItems.
    for (int i = 0; i < GetCount(); ++i)
        CreateBox(i);
    ArrangeItems(m_autoAlignment);
}

void Te3_CheckScrollBox::ClearItems()
{
    // A QPointer whose box is already gone yields null, and deleting null does nothing.
    for (const QPointer<Te3_ScrollCheckBox> &box : m_boxes)
        delete box.data();
    m_boxes.clear();
    m_items.clear();
}

Te3_ScrollCheckBox *Te3_CheckScrollBox::Box(int index) const
{
    // Checks both sizes, since lines added through GetItems can outnumber the boxes until the next
    // arrangement.
    if (index < 0 || index >= GetCount() || index >= int(m_boxes.size()))
        return nullptr;
    return m_boxes[size_t(index)];
}

Te3_CheckBox *Te3_CheckScrollBox::GetCheckBox(int Index) const
{
    return Box(Index);
}

bool Te3_CheckScrollBox::GetChecked(int Index) const
{
    const Te3_ScrollCheckBox *box = Box(Index);
    return box && box->Checked();
}

void Te3_CheckScrollBox::SetChecked(int Index, bool Value)
{
    Te3_ScrollCheckBox *box = Box(Index);
    if (!box || box->Checked() == Value)
        return;
    // OnClick is detached during the write, so ItemClicked, the limit and OnClickCheck do not run.
    // OnChange still does, and the handler is put back afterwards.
    std::function<void()> handler = std::move(box->OnClick);
    box->OnClick = nullptr;
    box->SetChecked(Value);
    box->OnClick = std::move(handler);
}

Te3_ScrollCheckBox *Te3_CheckScrollBox::CreateBox(int index)
{
    // Grows with null entries, so a box can be created for any index.
    if (int(m_boxes.size()) <= index)
        m_boxes.resize(size_t(index) + 1);
    auto *box = new Te3_ScrollCheckBox(m_panel);
    box->setObjectName(QStringLiteral("chk") + QString::number(index));
    box->SetCaption(m_items.at(index));
    // Captures the box, not its index. ItemClicked finds its current position by identity, which
    // stays right after sorting.
    box->OnClick = [this, box] { ItemClicked(box); };
    box->show();
    m_boxes[size_t(index)] = box;
    return box;
}

int Te3_CheckScrollBox::ItemTextHeight(const QString &text, int columnWidth) const
{
    // The control's own font, as its check boxes draw the text with it; a
    // font sized in pixels has no point size to carry over to another one.
    const QRect bounds = fontMetrics().boundingRect(
        QRect(0, 0, std::max(columnWidth - 20, 1), 100000), Qt::TextWordWrap, text);
    // The text is wrapped in the column width less 20 px for the check mark, plus a 2 px margin. A
    // 30 px tall two-line text gives a height of 32.
    return bounds.height() + 2;
}

void Te3_CheckScrollBox::ArrangeItems(bool AutoAlign)
{
    SetAutoScroll(true);
    const int clientWidth = viewport()->width();
    const int columns = std::max(m_columns, 1);
    // With auto alignment, columns share the client width with 5 px gaps: a 229 px viewport with 2
    // columns gives (229 - 5) / 2 - 5 = 107.
    const int cw = AutoAlign ? (clientWidth - 5) / columns - 5 : m_itemWidth;
    const int n = GetCount();
    // Rows are rounded up: 7 items in 3 columns give 3 rows, with extra = 1.
    int rows = n / columns;
    const int extra = n % columns;
    if (extra > 0)
        ++rows;
    const auto itemAt = [&](int r, int c) {
        // The first extra columns are full and the rest hold one item fewer. For 7 items in 3
        // columns, column 0 holds items 0 to 2, column 1 holds 3 to 4, and column 2 holds 5 to 6.
        return (extra == 0 || c < extra) ? rows * c + r : (rows - 1) * c + extra + r;
    };
    const auto columnsInRow = [&](int r) { return (r == rows - 1 && extra > 0) ? extra : columns; };
    // Made in item order, which is the focus order: the arrow keys and Tab
    // go down the columns as the items run.
    for (int k = 0; k < n; ++k) {
        if (!Box(k))
            CreateBox(k);
    }

    // A 5 px top margin, then 3 px between rows and 5 px between columns.
    int y = 5;
    for (int r = 0; r < rows; ++r) {
        // A fixed ItemHeight row unless auto alignment sizes each row to its tallest wrapped text.
        int rowHeight = m_itemHeight;
        if (AutoAlign) {
            rowHeight = 0;
            for (int c = 0; c < columnsInRow(r); ++c)
                rowHeight = std::max(rowHeight, ItemTextHeight(m_items.at(itemAt(r, c)), cw));
        }
        for (int c = 0; c < columnsInRow(r); ++c) {
            Box(itemAt(r, c))->SetBounds((cw + 5) * c + 5, y, cw, rowHeight);
        }
        y += rowHeight + 3;
    }
    if (n > 0) {
        const QRect last = Box(n - 1)->geometry();
        // Box rows - 1 is the bottom of the first column, which is always the tallest.
        const QRect lastOfFirstColumn = Box(rows - 1)->geometry();
        // The panel is never smaller than the viewport, so a short list still fills the
        // window-coloured area.
        m_panel->resize(std::max(last.x() + last.width() + 2, clientWidth),
                        std::max(lastOfFirstColumn.y() + lastOfFirstColumn.height() + 2,
                                 viewport()->height()));
    }
    UpdateScrollRange();
}

void Te3_CheckScrollBox::SetColumns(int value)
{
    if (value == m_columns)
        return;
    m_columns = value;
    ArrangeItems(m_autoAlignment);
}

void Te3_CheckScrollBox::SetAutoAlignment(bool value)
{
    if (value == m_autoAlignment)
        return;
    // ArrangeItems is given the new value directly, since m_autoAlignment is stored only
    // afterwards.
    ArrangeItems(value);
    m_autoAlignment = value;
}

void Te3_CheckScrollBox::SetItemHeight(int value)
{
    // Ignored while auto alignment is on, where ItemHeight reads 18. Zero and negative heights are
    // refused.
    if (m_autoAlignment || value == m_itemHeight || value <= 0)
        return;
    m_itemHeight = value;
    ArrangeItems(false);
}

void Te3_CheckScrollBox::SetItemWidth(int value)
{
    if (m_autoAlignment || value == m_itemWidth || value <= 0)
        return;
    m_itemWidth = value;
    ArrangeItems(false);
}

void Te3_CheckScrollBox::SetItemIndex(int value)
{
    // The index is not checked against the count. A position without a box is stored but focuses
    // nothing.
    if (value < 0 || value == m_itemIndex)
        return;
    m_itemIndex = value;
    Te3_ScrollCheckBox *box = Box(value);
    // Focus moves only when the box, the control and its visibility allow it.
    if (box && box->Enabled() && Enabled() && isVisible())
        box->setFocus(Qt::OtherFocusReason);
}

void Te3_CheckScrollBox::SetSorted(bool value)
{
    if (value == m_sorted)
        return;
    m_sorted = value;
    // Sorting ignores case, and the stable sort keeps items that compare equal in their order.
    // Turning Sorted off keeps the order as it is.
    if (value) {
        std::vector<int> order(static_cast<size_t>(GetCount()));
        std::iota(order.begin(), order.end(), 0);
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return collator.compare(m_items.at(a), m_items.at(b)) < 0;
        });
        QStringList items;
        std::vector<QPointer<Te3_ScrollCheckBox>> boxes;
        for (const int i : order) {
            items.append(m_items.at(i));
            // An item without a box yet keeps a null entry at its new position, so CreateBox fills
            // it later.
            boxes.push_back(Box(i));
        }
        m_items = items;
        m_boxes = boxes;
    }
    ArrangeItems(m_autoAlignment);
}

void Te3_CheckScrollBox::SetMaxChecked(int value)
{
    if (value == m_maxChecked)
        return;
    m_maxChecked = value;
    ApplyLimit();
}

void Te3_CheckScrollBox::SetReadOnly(bool value)
{
    m_readOnly = value;
    for (const QPointer<Te3_ScrollCheckBox> &box : m_boxes) {
        if (box)
            box->SetReadOnly(value);
    }
}

void Te3_CheckScrollBox::SetEnabled(bool value)
{
    if (value == Enabled())
        return;
    Te3_ScrollBox::SetEnabled(value);
    for (const QPointer<Te3_ScrollCheckBox> &box : m_boxes) {
        if (box)
            box->SetEnabled(value);
    }
}

void Te3_CheckScrollBox::SetLockedEdit(bool Value)
{
    // The boxes are switched only when the locked state really changes; the base then records it.
    if (Value != LockedEditState()) {
        for (const QPointer<Te3_ScrollCheckBox> &box : m_boxes) {
            if (box)
                box->SetReadOnly(Value);
        }
    }
    Te3_ScrollBox::SetLockedEdit(Value);
}

void Te3_CheckScrollBox::resizeEvent(QResizeEvent *event)
{
    Te3_ScrollBox::resizeEvent(event);
    // A resize rearranges, because the auto column width depends on the viewport width.
    ArrangeItems(m_autoAlignment);
    update();
}

void Te3_CheckScrollBox::ItemClicked(Te3_ScrollCheckBox *box)
{
    const auto it = std::find(m_boxes.begin(), m_boxes.end(), box);
    if (it != m_boxes.end())
        SetItemIndex(int(it - m_boxes.begin()));
    ApplyLimit();
    CallEvent(OnClickCheck);
}

void Te3_CheckScrollBox::ApplyLimit()
{
    int checked = 0;
    for (int i = 0; i < GetCount(); ++i)
        checked += GetChecked(i) ? 1 : 0;
    for (const QPointer<Te3_ScrollCheckBox> &box : m_boxes) {
        if (box)
            box->Blocked = !box->Checked() && m_maxChecked > 0 && checked >= m_maxChecked;
    }
}

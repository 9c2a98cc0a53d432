/*
 * Pairs a drop-down list with a short upper-case code edit placed to its left, the code of each
 * item kept in m_codes at the item's index. Typing a code selects its item and choosing an item
 * writes its code, with m_driving keeping each side from feeding back. Left, Width and SetBounds
 * speak of the whole pair: the combo's own geometry starts CodeSpace() pixels further right, and
 * m_outerLeft and m_outerWidth hold the outer extent. PlaceCode runs on every move, resize, parent
 * or visibility change to keep the edit beside the box and before it in tab order.
 */
#include "Te3CustomCComboBox.h"

#include "FlagScope.h"
#include "Te3_Edit.h"

#include <QKeyEvent>

Te3CustomCComboBox::Te3CustomCComboBox(QWidget *parent) : Te3CustomComboBox(parent)
{
    SetStyle(csDropDownList);
    // Made without a container, so that it joins no list of controls, then
    // put beside the combo box.
    m_codeEdit = new Te3_Edit(nullptr);
    m_codeEdit->setParent(parentWidget());
    m_codeEdit->SetCharCase(ecUpperCase);
    // By default a code has at most two characters.
    m_codeEdit->SetMaxLength(2);
    m_codeEdit->OnExit = [this] { CheckCode(); };
    // textEdited fires only on user edits, so a SetText from code never re-selects.
    connect(m_codeEdit, &QLineEdit::textEdited, this, [this] { SelectByCode(); });
    // An outer width of 185, code edit included.
    SetBounds(0, 0, 185, height());
    PlaceCode();
    FollowTabOrder();
}

Te3CustomCComboBox::~Te3CustomCComboBox()
{
    // The edit is a sibling, not a child, so it is not deleted with the box.
    delete m_codeEdit;
}

QString Te3CustomCComboBox::GetTranslationClass() const
{
    return QStringLiteral("Te3CComboBox");
}

// --- code and selection ---------------------------------------------------

QString Te3CustomCComboBox::CodeAt(int index) const
{
    // An out-of-range index, -1 included, gives an empty code.
    return index >= 0 && index < m_codes.size() ? m_codes[index] : QString();
}

QString Te3CustomCComboBox::Code() const
{
    return m_codeEdit ? m_codeEdit->Text() : QString();
}

void Te3CustomCComboBox::SetCode(const QString &Value)
{
    // Skipped while a typed code is driving the selection, so the text being typed is never
    // overwritten.
    if (m_driving || !m_codeEdit || Value == m_codeEdit->Text())
        return;
    m_codeEdit->SetText(Value);
    // A list with no texts serves only to look up the index of a code.
    TCodeItemList list{m_codes, {}};
    SetItemIndex(list.IndexOfCode(m_codeEdit->Text()));
}

void Te3CustomCComboBox::SelectByCode()
{
    // The flag stops SetItemIndex from writing a code back into the edit.
    const TFlagScope driving(m_driving);
    const QString code = Code();
    SetItemIndex(TCodeItemList{m_codes, {}}.IndexOfCode(code));
    // An empty code fires Change even when the index did not move.
    if (code.isEmpty())
        Change();
}

void Te3CustomCComboBox::CheckCode()
{
    // Leaving the edit with a valid selection keeps it; otherwise the code is cleared and Change
    // fires.
    if (ItemIndex() >= 0 && ItemIndex() < m_codes.size())
        return;
    if (m_codeEdit)
        m_codeEdit->SetText(QString());
    Change();
}

void Te3CustomCComboBox::SetItemIndex(int value)
{
    const int old = ItemIndex();
    Te3CustomComboBox::SetItemIndex(value);
    // The code of the index the box holds now: a value out of range leaves
    // none selected and so no code.
    SetCode(CodeAt(ItemIndex()));
    if (ItemIndex() != old)
        Change();
}

void Te3CustomCComboBox::UserSelected(int index)
{
    // The code is written before the base handles the choice, so its handlers already see it.
    SetCode(CodeAt(index));
    Te3CustomComboBox::UserSelected(index);
}

void Te3CustomCComboBox::SetText(const QString &Value)
{
    SetItemIndex(Items().IndexOf(Value));
}

void Te3CustomCComboBox::Clear()
{
    // Deselects first, while codes still exist, then empties the items, the codes and the code.
    SetItemIndex(-1);
    Items().Clear();
    m_codes.clear();
    SetCode(QString());
}

void Te3CustomCComboBox::keyPressEvent(QKeyEvent *event)
{
    // Delete in the drop-down-list style clears the selection, and with it the code.
    if (event->key() == Qt::Key_Delete && Style() == csDropDownList) {
        SetItemIndex(-1);
        event->accept();
        return;
    }
    Te3CustomComboBox::keyPressEvent(event);
}

void Te3CustomCComboBox::SetFrench(bool value)
{
    m_french = value;
    const QString text = Text();
    // When turned on, the current text is folded and selected again.
    SetText(value ? TCodeItemList::FrenchFolded(text) : text);
}

// --- items and sorting ----------------------------------------------------

QString Te3CustomCComboBox::GetItemsText() const
{
    return TCodeItemList{m_codes, Items().Strings()}.ItemsText();
}

void Te3CustomCComboBox::SetItemsText(const QString &Value)
{
    // Items are appended in the given order, then sorted together with their codes.
    Clear();
    const TCodeItemList list = TCodeItemList::FromItemsText(Value);
    m_codes = list.Codes;
    for (const QString &text : list.Texts)
        Items().Insert(-1, text);
    SortItems();
}

void Te3CustomCComboBox::SetSorted(TSortedType value)
{
    m_sortedType = value;
    SortItems();
}

void Te3CustomCComboBox::SortItems()
{
    TCodeItemList list{m_codes, Items().Strings()};
    // Codes and texts must match one to one, or sorting would break their pairing.
    if (m_sortedType == stNone || list.Codes.isEmpty() || list.Codes.size() != list.Texts.size())
        return;
    list.Sort(m_sortedType);
    m_codes = list.Codes;
    Items().Clear();
    for (const QString &text : std::as_const(list.Texts))
        Items().Insert(-1, text);
    // Reselects by the current code without rewriting the edit.
    const TFlagScope driving(m_driving);
    SetItemIndex(list.IndexOfCode(Code()));
}

// --- the code edit's properties -------------------------------------------

TAlignment Te3CustomCComboBox::CodeAlignment() const
{
    return m_codeEdit ? m_codeEdit->Alignment() : taLeftJustify;
}

void Te3CustomCComboBox::SetCodeAlignment(TAlignment value)
{
    if (m_codeEdit)
        m_codeEdit->SetAlignment(value);
}

int Te3CustomCComboBox::CodeLength() const
{
    return m_codeEdit ? m_codeEdit->MaxLength() : 0;
}

void Te3CustomCComboBox::SetCodeLength(int value)
{
    if (m_codeEdit)
        m_codeEdit->SetMaxLength(value);
}

void Te3CustomCComboBox::SetLockedEdit(bool Value)
{
    Te3CustomComboBox::SetLockedEdit(Value);
    // A locked box disables the code edit too.
    if (m_codeEdit)
        m_codeEdit->SetEnabled(!Value);
}

void Te3CustomCComboBox::SetCtl3D(bool value)
{
    Te3CustomComboBox::SetCtl3D(value);
    if (m_codeEdit)
        m_codeEdit->SetCtl3D(value);
    PlaceCode();
}

void Te3CustomCComboBox::SetEnabled(bool value)
{
    Te3CustomComboBox::SetEnabled(value);
    if (m_codeEdit)
        m_codeEdit->SetEnabled(value);
}

// --- layout ---------------------------------------------------------------

int Te3CustomCComboBox::Left() const
{
    // With x = 100 and a CodeSpace() of 30, Left is 70.
    return x() - CodeSpace();
}

void Te3CustomCComboBox::SetLeft(int value)
{
    SetBounds(value, y(), Width(), height());
}

int Te3CustomCComboBox::Width() const
{
    return width() + CodeSpace();
}

void Te3CustomCComboBox::SetWidth(int value)
{
    SetBounds(Left(), y(), value, height());
}

void Te3CustomCComboBox::SetBounds(int left, int top, int width, int height)
{
    // SetBounds(10, y, 200, h) with a CodeSpace() of 30 puts the box at x 40 with a width of 170.
    TControl::SetBounds(left + CodeSpace(), top, width - CodeSpace(), height);
    // A hidden box gets its move and resize events only when shown.
    RecordOuterExtent();
    PlaceCode();
}

void Te3CustomCComboBox::SetVisibleCode(bool value)
{
    m_visibleCode = value;
    // The pair keeps its outer extent: the box grows over a hidden code.
    SetBounds(m_outerLeft, y(), m_outerWidth, height());
}

void Te3CustomCComboBox::SetCodeWidth(int value)
{
    if (value == m_codeWidth)
        return;
    const bool visible = m_visibleCode;
    // Hiding first gives the box the whole outer extent; showing again carves the new code width
    // out of that same extent.
    SetVisibleCode(false);
    m_codeWidth = value;
    SetVisibleCode(visible);
}

void Te3CustomCComboBox::RecordOuterExtent()
{
    m_outerLeft = x() - CodeSpace();
    m_outerWidth = width() + CodeSpace();
}

void Te3CustomCComboBox::PlaceCode()
{
    if (!m_codeEdit || m_placing)
        return;
    // Guards against a nested call while the edit is moved or shown.
    const TFlagScope placing(m_placing);
    if (m_codeEdit->parentWidget() != parentWidget())
        m_codeEdit->setParent(parentWidget());
    m_codeEdit->setGeometry(CodePairLayout::CodeEditRect(geometry(), m_codeWidth, m_visibleCode, Ctl3D()));
    // Shown only when the box is visible, the code is visible, and there is a parent.
    m_codeEdit->setVisible(Visible() && m_visibleCode && parentWidget());
}

QWidget *Te3CustomCComboBox::TabLeader() const
{
    return m_codeEdit && m_codeEdit->parentWidget() == parentWidget() ? m_codeEdit.data() : nullptr;
}

void Te3CustomCComboBox::FollowTabOrder()
{
    // Tab order is set only between siblings of the same parent; the code edit comes first.
    if (m_codeEdit && m_codeEdit->parentWidget() && m_codeEdit->parentWidget() == parentWidget())
        QWidget::setTabOrder(m_codeEdit, this);
}

void Te3CustomCComboBox::Loaded()
{
    // The items are set again from ItemsString; the code the description
    // gave selects its item again, without a change event.
    const QString code = Code();
    Te3CustomComboBox::Loaded();
    if (m_codeEdit) {
        m_codeEdit->SetText(code);
        const TFlagScope driving(m_driving);
        Te3CustomComboBox::SetItemIndex(TCodeItemList{m_codes, {}}.IndexOfCode(code));
    }
    // The edit takes the focus by tab only when the box is a tab stop.
    if (m_codeEdit)
        m_codeEdit->setFocusPolicy(TabStop() ? Qt::StrongFocus : Qt::NoFocus);
    PlaceCode();
    FollowTabOrder();
}

bool Te3CustomCComboBox::event(QEvent *event)
{
    // The base handles the event first, and its result is returned unchanged.
    const bool handled = Te3CustomComboBox::event(event);
    switch (event->type()) {
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::UpdateRequest:
        PlaceCode();
        break;
    case QEvent::ParentChange:
        PlaceCode();
        FollowTabOrder();
        break;
    default:
        break;
    }
    return handled;
}

void Te3CustomCComboBox::changeEvent(QEvent *event)
{
    Te3CustomComboBox::changeEvent(event);
    if (!m_codeEdit)
        return;
    if (event->type() == QEvent::FontChange)
        m_codeEdit->setFont(font());
}

void Te3CustomCComboBox::moveEvent(QMoveEvent *event)
{
    Te3CustomComboBox::moveEvent(event);
    // The outer extent is recorded on every move and resize, for SetVisibleCode to reuse.
    RecordOuterExtent();
    PlaceCode();
}

void Te3CustomCComboBox::resizeEvent(QResizeEvent *event)
{
    Te3CustomComboBox::resizeEvent(event);
    RecordOuterExtent();
    PlaceCode();
}

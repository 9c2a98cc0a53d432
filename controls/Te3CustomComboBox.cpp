#include "Te3CustomComboBox.h"

#include "AccessibleEvents.h"
#include "Exceptions.h"
#include "FocusReasons.h"
#include "StringUtils.h"
#include "TextMeasure.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QToolTip>
#include <QWheelEvent>

namespace {

// The frame's bevel width of a three-dimensional combo box.
constexpr int ComboBevelWidth = 1;

QString UnableToInsertText()
{
    return QStringLiteral("Unable to insert a line");
}

} // namespace

// --- items -----------------------------------------------------------------

int Te3ComboBoxStrings::Count() const
{
    return m_box.count();
}

int Te3ComboBoxStrings::Add(const QString &S)
{
    const int index = m_box.m_sorted ? m_box.SortedPosition(S) : m_box.count();
    m_box.insertItem(index, S);
    if (m_box.count() <= index || m_box.itemText(index) != S)
        throw EOutOfResources(UnableToInsertText());
    return index;
}

void Te3ComboBoxStrings::Insert(int Index, const QString &S)
{
    if (Index < -1 || Index > m_box.count())
        throw EOutOfResources(UnableToInsertText());
    m_box.insertItem(Index == -1 ? m_box.count() : Index, S);
}

QString Te3ComboBoxStrings::Get(int Index) const
{
    if (Index < 0 || Index >= m_box.count())
        return QString();
    return m_box.itemText(Index);
}

int Te3ComboBoxStrings::IndexOf(const QString &S) const
{
    return m_box.findText(S, Qt::MatchFixedString);
}

void Te3ComboBoxStrings::Clear()
{
    m_box.QComboBox::clear();
}

QStringList Te3ComboBoxStrings::Strings() const
{
    QStringList strings;
    for (int i = 0; i < m_box.count(); ++i)
        strings.append(m_box.itemText(i));
    return strings;
}

// --- the combo box ---------------------------------------------------------

Te3CustomComboBox::Te3CustomComboBox(QWidget *parent, TComboBoxStyle style)
    : QComboBox(ClientOf(parent)), TControl(this, parent, true), m_items(*this),
      m_marker(this, [this] { return MarkerCorners(); }),
      m_overlay(new TMarkerOverlay(this, m_marker, [this] { return Enabled(); }))
{
    // Fusion drops a list-only combo box as a menu over itself; the list
    // below the box with DropDownCount rows is what the windows expect.
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    setMaxVisibleItems(8);
    // Qt selects the first item put into an empty box; the class library
    // leaves the box without selection until one is made. A placeholder
    // (blank, as the class library shows no selection) keeps it so.
    setPlaceholderText(QStringLiteral(" "));
    setFocusPolicy(Qt::StrongFocus);
    SetStyle(style);
    ApplyColor(clWindow());
    m_restoreColor = clWindow();
    resize(145, 21);
    view()->viewport()->installEventFilter(this);
    view()->viewport()->setMouseTracking(true);
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) { UserSelected(index); });
    // A screen reader hears a new item as the box's text changing.
    connect(this, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        AccessibleTextReplaced(this, m_spokenText, text);
        m_spokenText = text;
    });
}

Te3CustomComboBox::~Te3CustomComboBox()
{
    delete m_hintWindow;
}

bool Te3CustomComboBox::IsTranslatableProp(const QString &PropName) const
{
    return MLPropListContains("CAPTION HINT ITEMSSTRING", PropName);
}

QString Te3CustomComboBox::GetTranslationClass() const
{
    return QStringLiteral("Te3ComboBox");
}

void Te3CustomComboBox::SetStyle(TComboBoxStyle value)
{
    m_style = value;
    const bool editable = value == csDropDown || value == csSimple;
    if (editable == isEditable())
        return;
    setEditable(editable);
    if (!editable)
        return;
    // Typed text never becomes an item of its own.
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    SetMaxLength(m_maxLength);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { Change(); });
    m_overlay->raise();
}

void Te3CustomComboBox::SetSorted(bool value)
{
    m_sorted = value;
    if (!value)
        return;
    QStringList strings = m_items.Strings();
    std::sort(strings.begin(), strings.end(),
              [](const QString &a, const QString &b) { return AnsiCompareText(a, b) < 0; });
    const QString current = Text();
    m_items.Clear();
    addItems(strings);
    setCurrentIndex(findText(current, Qt::MatchFixedString));
}

int Te3CustomComboBox::SortedPosition(const QString &S) const
{
    int position = 0;
    while (position < count() && AnsiCompareText(itemText(position), S) <= 0)
        ++position;
    return position;
}

void Te3CustomComboBox::SetDroppedDown(bool value)
{
    if (value)
        showPopup();
    else
        hidePopup();
}

void Te3CustomComboBox::SetMaxLength(int value)
{
    m_maxLength = value;
    if (lineEdit())
        lineEdit()->setMaxLength(value > 0 ? value : 32767);
}

void Te3CustomComboBox::SetItems(const QStringList &items)
{
    m_items.Clear();
    addItems(items);
    m_itemsString = GetItemsText();
}

void Te3CustomComboBox::SetItemsString(const QString &value)
{
    if (value == m_itemsString)
        return;
    m_itemsString = value;
    SetItemsText(value);
}

QString Te3CustomComboBox::GetItemsText() const
{
    QString text;
    for (const QString &item : m_items.Strings())
        text += item + QStringLiteral("\r\n");
    return text;
}

void Te3CustomComboBox::SetItemsText(const QString &Value)
{
    QString text = Value;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    m_items.Clear();
    for (const QString &line : std::as_const(lines))
        m_items.Add(line);
}

void Te3CustomComboBox::SetItemIndex(int value)
{
    setCurrentIndex(value >= 0 && value < count() ? value : -1);
}

QString Te3CustomComboBox::Text() const
{
    return currentText();
}

void Te3CustomComboBox::SetText(const QString &Value)
{
    if (isEditable()) {
        const int index = findText(Value, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (index >= 0)
            setCurrentIndex(index);
        setEditText(Value);
    } else {
        setCurrentIndex(findText(Value, Qt::MatchFixedString));
    }
}

void Te3CustomComboBox::Clear()
{
    m_items.Clear();
    if (isEditable())
        setEditText(QString());
}

QStringList Te3CustomComboBox::FontNames(const QStringList &families)
{
    QStringList names;
    for (const QString &family : families) {
        // Fontconfig families that several foundries supply read "Name [Foundry]".
        const qsizetype foundry = family.indexOf(QStringLiteral(" ["));
        const QString name = foundry < 0 ? family : family.left(foundry);
        const QString lower = name.toLower();
        if (name.isEmpty() || lower.contains(QStringLiteral("webdings")) || lower.contains(QStringLiteral("wingding")))
            continue;
        if (!names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    }
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return AnsiCompareText(a, b) < 0; });
    return names;
}

QString Te3CustomComboBox::GetFontNames() const
{
    QString text;
    for (const QString &name : FontNames(QFontDatabase::families()))
        text += name + QStringLiteral("\r\n");
    return text;
}

void Te3CustomComboBox::LoadFontNames()
{
    SetItemsText(GetFontNames());
    m_itemsString = GetItemsText();
}

// --- colour, lock and marker ----------------------------------------------

TColor Te3CustomComboBox::Color() const
{
    return palette().color(QPalette::Base);
}

void Te3CustomComboBox::ApplyColor(const TColor &value)
{
    QPalette p = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Base, value);
        // A list-only box paints its face in the button colour.
        p.setColor(group, QPalette::Button, value);
    }
    setPalette(p);
}

void Te3CustomComboBox::SetColor(const TColor &value)
{
    ApplyColor(value);
}

void Te3CustomComboBox::SetDisabledColor(const TColor &value)
{
    m_disabledColor = value;
    if (!Enabled())
        ApplyColor(value);
}

void Te3CustomComboBox::SetCtl3D(bool value)
{
    m_ctl3D = value;
    // Without 3D the class library draws a flat tile bevel: a plain frame.
    setFrame(value);
    m_overlay->Update();
}

void Te3CustomComboBox::SetEnabled(bool value)
{
    // Enabled again, the box gets the colour it had after construction, not
    // one given later.
    if (value)
        ApplyColor(m_restoreColor);
    else if (!IsLoading())
        ApplyColor(m_disabledColor);
    TControl::SetEnabled(value);
    m_overlay->update();
}

void Te3CustomComboBox::SetLockedEdit(bool Value)
{
    if (Value == m_locked)
        return;
    m_locked = Value;
    SetEnabled(!Value);
}

QPolygon Te3CustomComboBox::MarkerCorners() const
{
    const int w = width();
    const int b = ComboBevelWidth;
    const int s = m_style == csSimple ? 0 : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (m_ctl3D) {
        return QPolygon({QPoint(w - b - MnWidth() - s - 2, b + 1), QPoint(w - b - s - 2, b + 1),
                         QPoint(w - b - s - 2, MnHeight() + b + 1)});
    }
    return QPolygon({QPoint(w - b - MnWidth() - s - 1, b), QPoint(w - b - s - 1, b),
                     QPoint(w - b - s - 1, MnHeight() + b)});
}

void Te3CustomComboBox::resizeEvent(QResizeEvent *event)
{
    QComboBox::resizeEvent(event);
    m_overlay->Update();
}

// --- changes and loading --------------------------------------------------

void Te3CustomComboBox::Change()
{
    if (m_autoHint)
        SetHint(Text());
    if (OnChange)
        OnChange();
}

void Te3CustomComboBox::UserSelected(int /*index*/)
{
    if (OnClick)
        OnClick();
    if (OnSelect)
        OnSelect();
    else
        Change();
}

void Te3CustomComboBox::Loaded()
{
    // Translated or not, ItemsString is the items; a description with items
    // but no ItemsString gives an empty box. A selection the description
    // made stays where the new items allow it.
    const int index = currentIndex();
    SetItemsText(m_itemsString);
    if (index < count())
        setCurrentIndex(index);
}

// --- focus and wheel ------------------------------------------------------

void Te3CustomComboBox::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    if (IsEnterOrLeave(event->reason()) && OnEnter)
        OnEnter();
}

void Te3CustomComboBox::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    if (IsEnterOrLeave(event->reason()) && OnExit)
        OnExit();
}

void Te3CustomComboBox::wheelEvent(QWheelEvent *event)
{
    // The wheel scrolls the window under the mouse, not the selection of a
    // box the user is not working in.
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

// --- the open list and its item hint --------------------------------------

void Te3CustomComboBox::showPopup()
{
    if (OnDropDown)
        OnDropDown();
    m_hintIndex = -1;
    HideItemHint();
    QComboBox::showPopup();
    m_droppedDown = true;
}

void Te3CustomComboBox::hidePopup()
{
    HideItemHint();
    m_hintIndex = -1;
    QComboBox::hidePopup();
    const bool wasDown = m_droppedDown;
    m_droppedDown = false;
    if (wasDown && OnCloseUp)
        OnCloseUp();
}

bool Te3CustomComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view()->viewport() && m_style != csSimple) {
        if (event->type() == QEvent::MouseMove)
            ShowItemHint(static_cast<QMouseEvent *>(event)->position().toPoint());
        else if (event->type() == QEvent::Hide) {
            HideItemHint();
            m_hintIndex = -1;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void Te3CustomComboBox::ShowItemHint(const QPoint &viewportPos)
{
    const QModelIndex index = view()->indexAt(viewportPos);
    if (!index.isValid()) {
        HideItemHint();
        m_hintIndex = -1;
        return;
    }
    if (index.row() == m_hintIndex)
        return;
    HideItemHint();
    m_hintIndex = index.row();
    const QString text = itemText(index.row());
    // The item as the open list shows it: the view's items may reach past
    // its visible width.
    const QRect item = view()->visualRect(index).intersected(view()->viewport()->rect());
    const int textWidth = TextMeasure::Width(QToolTip::font(), text);
    if (item.width() >= textWidth)
        return;

    // Transparent for input: the pointer stays on the list under it, which
    // would otherwise see it leave and take the hint away again.
    auto *hint = new QLabel(text, this, Qt::ToolTip | Qt::BypassWindowManagerHint | Qt::WindowTransparentForInput);
    hint->setAttribute(Qt::WA_ShowWithoutActivating);
    hint->setFont(QToolTip::font());
    hint->setPalette(QToolTip::palette());
    hint->setAutoFillBackground(true);
    hint->setFrameStyle(QFrame::Box | QFrame::Plain);
    hint->setMargin(1);
    const int frame = 2 * (hint->frameWidth() + hint->margin());
    const QPoint topLeft = view()->viewport()->mapToGlobal(item.topLeft());
    const QScreen *screen = QGuiApplication::screenAt(topLeft);
    const int screenWidth = screen ? screen->availableGeometry().width() : textWidth + frame;
    const QSize natural = hint->sizeHint();
    const int hintWidth = std::min(std::max(textWidth + frame, natural.width()), screenWidth);
    hint->setGeometry(QRect(topLeft, QSize(hintWidth, std::max(item.height(), natural.height()))));
    hint->show();
    hint->raise();
    m_hintWindow = hint;
}

void Te3CustomComboBox::HideItemHint()
{
    delete m_hintWindow;
}

#pragma once

#include "IMLTranslatable.h"
#include "TControl.h"
#include "TGraphics.h"
#include "TRequiredMarker.h"

#include <QComboBox>
#include <QPointer>

#include <functional>

#include <QLabel>

// The class library's combo-box styles: csDropDown and csSimple are editable,
// the others pick from the list only.
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class Te3CustomComboBox;

// The combo box's item list as the class library's string list: adding to a
// sorted box inserts at the item's place in the sort order.
class Te3ComboBoxStrings
{
public:
    explicit Te3ComboBoxStrings(Te3CustomComboBox &box) : m_box(box) {}

    int Count() const;
    // The index the item got. Raises EOutOfResources when the list refuses.
    int Add(const QString &S);
    // -1 appends; an index below -1 or past the end is refused with
    // EOutOfResources ("Unable to insert a line").
    void Insert(int Index, const QString &S);
    // The item's text; an empty string for an index out of range.
    QString Get(int Index) const;
    int IndexOf(const QString &S) const;
    void Clear();
    QStringList Strings() const;

private:
    Te3CustomComboBox &m_box;
};

// The combo box of the control set: a hint over an item too wide for the
// open list, the items kept also as one translatable text (ItemsString), the
// system's font names, the required-field marker, the disabled colour and a
// lock for editing. OnChange and OnSelect come from the user only (and where
// the code combo raises them); filling the box from code raises nothing.
class Te3CustomComboBox : public QComboBox, public TControl, public IMLTranslatable
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void()>;

    // A box made with its style from the start never builds the edit of the
    // default csDropDown only to drop it again.
    explicit Te3CustomComboBox(QWidget *parent = nullptr, TComboBoxStyle style = csDropDown);
    ~Te3CustomComboBox() override;

    bool IsTranslatableProp(const QString &PropName) const override;
    QString GetTranslationClass() const override;

    TComboBoxStyle Style() const { return m_style; }
    void SetStyle(TComboBoxStyle value);
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool value);
    int DropDownCount() const { return maxVisibleItems(); }
    void SetDropDownCount(int value) { setMaxVisibleItems(value); }
    bool DroppedDown() const { return m_droppedDown; }
    void SetDroppedDown(bool value);
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int value);
    bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
    void SetTabStop(bool value) { setFocusPolicy(value ? Qt::StrongFocus : Qt::NoFocus); }

    Te3ComboBoxStrings &Items() { return m_items; }
    const Te3ComboBoxStrings &Items() const { return m_items; }
    // The Items writer: the items replaced, ItemsString follows.
    void SetItems(const QStringList &items);
    QString ItemsString() const { return m_itemsString; }
    void SetItemsString(const QString &value);
    // The items as text, one line per item, CR LF after each.
    virtual QString GetItemsText() const;
    virtual void SetItemsText(const QString &Value);

    virtual int ItemIndex() const { return currentIndex(); }
    virtual void SetItemIndex(int value);
    virtual QString Text() const;
    virtual void SetText(const QString &Value);
    virtual void Clear();

    // The font families of the screen, without "webdings"/"wingding" faces,
    // one per line, sorted ignoring case.
    virtual QString GetFontNames() const;
    virtual void LoadFontNames();
    // The families as the font names list them: foundries removed, symbol
    // fonts left out, duplicates dropped, sorted ignoring case.
    static QStringList FontNames(const QStringList &families);

    bool AutoHint() const { return m_autoHint; }
    void SetAutoHint(bool value) { m_autoHint = value; }

    TColor Color() const;
    void SetColor(const TColor &value);
    TColor DisabledColor() const { return m_disabledColor; }
    void SetDisabledColor(const TColor &value);
    bool Ctl3D() const { return m_ctl3D; }
    virtual void SetCtl3D(bool value);
    void SetEnabled(bool value) override;
    bool LockedEdit() const { return m_locked; }
    virtual void SetLockedEdit(bool Value);

    bool MnShow() const { return m_marker.MnShow(); }
    void SetMnShow(bool value) { m_marker.SetMnShow(value); }
    int MnWidth() const { return m_marker.MnWidth(); }
    void SetMnWidth(int value) { m_marker.SetMnWidth(value); }
    int MnHeight() const { return m_marker.MnHeight(); }
    void SetMnHeight(int value) { m_marker.SetMnHeight(value); }
    TColor MnColor() const { return m_marker.MnColor(); }
    void SetMnColor(const TColor &value) { m_marker.SetMnColor(value); }
    QPolygon MarkerPolygon() const { return m_marker.Polygon(); }

    // The item hint over the open list: the item it shows (-1 for none) and
    // its window (nullptr while none is shown).
    int HintIndex() const { return m_hintIndex; }
    QLabel *HintWindow() const { return m_hintWindow; }

    void showPopup() override;
    void hidePopup() override;

    TNotifyEvent OnChange;
    TNotifyEvent OnClick;
    TNotifyEvent OnSelect;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

protected:
    // The change notification: AutoHint, then OnChange.
    void Change();
    // The user picked item `index` from the list.
    virtual void UserSelected(int index);
    void Loaded() override;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class Te3ComboBoxStrings;
    // The text a screen reader was last told (AccessibleTextReplaced).
    QString m_spokenText;
    QPolygon MarkerCorners() const;
    void ApplyColor(const TColor &value);
    void ShowItemHint(const QPoint &viewportPos);
    void HideItemHint();
    int SortedPosition(const QString &S) const;

    Te3ComboBoxStrings m_items;
    TComboBoxStyle m_style = csDropDown;
    bool m_sorted = false;
    bool m_droppedDown = false;
    int m_maxLength = 0;
    QString m_itemsString;
    bool m_autoHint = false;
    TColor m_disabledColor = clBtnFace();
    TColor m_restoreColor;
    bool m_ctl3D = true;
    bool m_locked = false;
    int m_hintIndex = -1;
    QPointer<QLabel> m_hintWindow;
    TRequiredMarker m_marker;
    TMarkerOverlay *m_overlay;
};

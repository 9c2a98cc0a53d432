#pragma once

#include <QRect>
#include <QString>

#include <utility>

class QObject;
class QWidget;
class TPopupMenu;
class TWinControl;

// How a control sits in its container (see TAlignLayout).
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// The border of a form; containers with a border (scroll box) use the
// first two as TBorderStyle.
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;

// Which edges of its container a control with alNone keeps its distance to.
enum TAnchorKind { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = int;
constexpr TAnchors DefaultAnchors = akLeft | akTop;

// What every control of the set shares, mixed into its Qt widget class:
// its place in the container's list of controls (the class library's parent
// chain, which the translation walk and the Align layout follow), Align and
// Anchors, its own Visible and Enabled flags, the "short|long" hint and the
// loading flag that holds back the rules meant for after loading.
class TControl
{
public:
    virtual ~TControl();
    TControl(const TControl &) = delete;
    TControl &operator=(const TControl &) = delete;

    // The control of a widget, or nullptr for a widget that is none of ours.
    static TControl *From(QObject *object);
    // The widget a control created with `parent` must have as its Qt parent:
    // the container's client widget for one of our containers, else `parent`.
    static QWidget *ClientOf(QWidget *parent);

    QWidget *Widget() const { return m_self; }
    // Windowed controls can hold children and take the focus; non-windowed
    // ones (label, image) are listed first among a container's controls.
    bool IsWindowed() const { return m_windowed; }

    TWinControl *ParentControl() const { return m_parent; }
    // Moves the control into `parent`'s list of controls (at its end).
    void SetParentControl(TWinControl *parent);

    TAlign Align() const { return m_align; }
    void SetAlign(TAlign value);
    TAnchors Anchors() const { return m_anchors; }
    void SetAnchors(TAnchors value);
    // Places the control; with alNone this is also the position its anchors
    // keep relative to the container's present size.
    void SetBounds(int left, int top, int width, int height);
    // The bounds hook: SetBounds and the Align layout pass every rectangle
    // they are about to give the control through it, so a control with its
    // own size rules (a gauge of whole boxes) keeps them in one place. The
    // default keeps the rectangle. It is never called from resizeEvent: a
    // size the hook itself sets must not run it again.
    virtual void ConstrainBounds(QRect & /*bounds*/) {}
    // A widget in no list of controls that stands right before this control
    // in the tab order (the code edit of a code combo), or nullptr.
    virtual QWidget *TabLeader() const { return nullptr; }

    // The control's own flags, not the effective state: a control on a
    // disabled or hidden panel keeps Enabled and Visible true.
    bool Visible() const;
    void SetVisible(bool value);
    bool Enabled() const;
    // Controls with colour rules for the disabled state override this; code
    // enables and disables controls only through it.
    virtual void SetEnabled(bool value);

    // "short|long": the short part becomes the tool tip, the long part the
    // status tip; a hint without "|" is both.
    QString Hint() const { return m_hint; }
    void SetHint(const QString &value);
    static QString GetShortHint(const QString &hint);
    static QString GetLongHint(const QString &hint);

    // The place among its container's windowed controls that Tab follows
    // (0 first; -1 for a non-windowed control or one without container).
    // Writing it moves the control there and renumbers its siblings; a
    // value past the end puts it last.
    int TabOrder() const;
    void SetTabOrder(int value);

    // The menu a right click (or the menu key) opens over the control.
    void SetPopupMenu(TPopupMenu *menu);

    // The loading flag: set while a form builds its controls (a control
    // created inside a loading container starts loading); endLoad clears it
    // and runs Loaded once.
    bool IsLoading() const { return m_loading; }
    void beginLoad() { m_loading = true; }
    virtual void endLoad();

protected:
    TControl(QWidget *self, QWidget *parent, bool windowed);
    // Runs once when loading ends; the "after loading" rules start here.
    virtual void Loaded() {}

private:
    friend class TWinControl;
    void RequestParentRealign() const;
    void StackBelowWindowedSiblings();

    QWidget *m_self;
    TWinControl *m_parent = nullptr;
    bool m_windowed;
    bool m_loading = false;
    TAlign m_align = alNone;
    TAnchors m_anchors = DefaultAnchors;
    QString m_hint;
};

// Creates a control or component with `parent` and its component name (the
// objectName that translation keys and tests use); `arguments` follow the
// parent in T's constructor.
template <class T, class Parent, class... Arguments>
T *CreateNamed(Parent *parent, const QString &name, Arguments &&...arguments)
{
    auto *component = new T(parent, std::forward<Arguments>(arguments)...);
    component->setObjectName(name);
    return component;
}

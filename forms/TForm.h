#pragma once

#include "TWinControl.h"
#include "VirtualKeys.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <new>

class QEventLoop;
class QMenuBar;
class TMainMenu;

// Modal results of the class library.
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                    mrYes = 6, mrNo = 7 };

// The buttons of the title bar (biSystemMenu brings the close button).
enum TBorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
using TBorderIcons = int;
// Where the form appears when it is first shown.
enum TPosition { poDesigned, poScreenCenter, poOwnerFormCenter };
enum TFormStyle { fsNormal, fsStayOnTop };
// What closing does with the form, as OnClose leaves it.
enum TCloseAction { caNone, caHide, caFree, caMinimize };

// The plain form every window derives from (translatable windows through
// TMLForm). A form is built in its constructor, which sets the values a form
// description would carry and ends with endLoad(): the controls' "after
// loading" rules run, then FormCreate (the create event). The client area (an
// inner widget below the menu bar, none of the form's controls) holds the
// controls, placed by Align and Anchors.
//
// Events, in the class library's order: FormCreate; OnShow (before the window
// appears), OnActivate; on closing OnCloseQuery (CanClose), OnClose (Action:
// caHide by default, caFree deletes the form later, caNone keeps it open),
// OnHide, OnDeactivate; OnDestroy when the form is deleted, before any of it
// is destroyed. Every handler runs through CallEvent.
class TForm : public QWidget, public TWinControl
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)

public:
    // `owner` frees the form with itself; the form is a window of its own
    // unless placed into a container with SetParentControl.
    explicit TForm(QWidget *owner = nullptr);
    ~TForm() override;
    // Deleting a form, whatever deletes it (delete, a unique_ptr, its owner,
    // deleteLater, caFree), raises OnDestroy first, while the whole form and
    // its controls exist, and destroys it after. A form that ends as a local
    // variable has no deletion: its destructor raises OnDestroy, when only
    // the TForm part of it is left.
    void operator delete(TForm *form, std::destroying_delete_t);

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString &value) { setWindowTitle(value); }

    void SetClientSize(int width, int height);
    // A window designed at `designed` with its frame, in Qt's sizes, which
    // leave the frame out: the class library's standard frame is 4 pixels
    // on each side with a 19-pixel title bar.
    static QSize WithoutDesignedFrame(QSize designed);
    // The client area lies below the menu bar; controls' coordinates are
    // relative to it.
    int ClientWidth() const { return ClientWidget()->width(); }
    int ClientHeight() const { return ClientWidget()->height(); }

    // The frame the window system draws round the form (title bar and
    // borders); the form's size limits and its centring count it, as the
    // class library's window size does. None for a borderless form or one
    // placed into a container.
    QMargins FrameMargins() const;

    // The main menu shown in a bar above the client area.
    TMainMenu *Menu() const { return m_menu; }
    void SetMenu(TMainMenu *menu);
    // The bar is Qt's own widget: it is not one of the form's controls.
    QMenuBar *MenuBar() const { return m_menuBar; }

    // Shows the form modally and answers its modal result: the value a
    // button set, or mrCancel when the form was closed otherwise. The caller
    // owns a modal form: an OnClose that answers caFree only hides it. The loop
    // looks at the modal result once the event that set it (a button's
    // click with its OnClick handler) has been handled: a handler that sets
    // it back to mrNone keeps the form open. A modal result other than
    // mrNone closes the form through OnCloseQuery and OnClose; a refusal
    // (CanClose false, Action caNone) sets it back to mrNone and the form
    // stays.
    int ShowModal();
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int value);
    // Closes the form as its title bar's close button does: a modal form
    // through the modal result mrCancel, any other through the close query.
    void Close() { close(); }

    // bsDialog and bsSingle (and the tool window) keep their size; bsDialog
    // has no minimise and maximise buttons whatever BorderIcons says.
    TFormBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TFormBorderStyle value);
    TBorderIcons BorderIcons() const { return m_borderIcons; }
    void SetBorderIcons(TBorderIcons value);
    TPosition Position() const { return m_position; }
    void SetPosition(TPosition value) { m_position = value; }
    TFormStyle FormStyle() const { return m_formStyle; }
    void SetFormStyle(TFormStyle value);
    // Whether the window manager may close the form (its close function:
    // the title bar's close button, Alt+F4, WM_DELETE_WINDOW). A form that
    // goes away by itself when its work is done takes no such close; code
    // still closes it. Nor does it stay minimised: some window managers
    // offer minimise to a window that asks for none, and a window of work
    // in progress minimised would be out of reach while the windows below
    // it wait for it.
    bool TakesWindowClose() const { return m_takesWindowClose; }
    void SetTakesWindowClose(bool value);

    void setVisible(bool visible) override;

    // The control that has the focus in the form, or gets it when the form
    // is shown; without one, showing focuses the first control in tab order.
    QWidget *ActiveControl() const;
    void SetActiveControl(QWidget *control);

    std::function<void()> OnShow;
    std::function<void()> OnActivate;
    std::function<void()> OnDeactivate;
    std::function<void(bool &CanClose)> OnCloseQuery;
    std::function<void(TCloseAction &Action)> OnClose;
    std::function<void()> OnHide;
    std::function<void()> OnDestroy;

    void endLoad() override;

    // With key preview on, OnKeyDown sees every key pressed in the form or
    // any of its controls before the control does; setting Key to 0 there
    // consumes it.
    bool KeyPreview() const { return m_keyPreview; }
    void SetKeyPreview(bool value);
    // Key is a virtual-key code (VirtualKeys.h); keys without one do not
    // reach the handler.
    std::function<void(int &Key, TShiftState Shift)> OnKeyDown;

    // The nearest form holding `widget` (itself when it is a form).
    static TForm *Of(QWidget *widget);

protected:
    // The form's create handler; runs once, when loading has ended.
    virtual void FormCreate() {}
    // What the end of loading runs after the controls' rules: FormCreate.
    virtual void AfterLoad();

    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    // OnDestroy, once.
    void RaiseDestroy();
    int MenuBarHeight() const;
    void PlaceClient();
    // OnCloseQuery, then OnClose: the action closing takes, caNone when the
    // form stays open.
    TCloseAction CloseQueryAndAction();
    void ApplyWindowFlags();
    // The hints an X window manager reads, from the border style, the border
    // icons and TakesWindowClose; written after Qt writes its own.
    void WriteWindowManagerHints() const;
    void ApplyFixedSize();
    void PlaceAtFirstShow();
    // Keeps the minimum size, and the size of a window the user may size,
    // within the screen's available area, frame and all (a large scale
    // factor makes a designed minimum larger than a small screen). Before the
    // window manager has framed the first window its frame is unknown: the
    // fit is made again, and the frame moved onto the screen, once it is.
    void FitToScreen();
    bool KeepsItsSize() const;

    TMainMenu *m_menu = nullptr;
    QMenuBar *m_menuBar = nullptr;
    int m_modalResult = mrNone;
    TFormBorderStyle m_borderStyle = bsSizeable;
    TBorderIcons m_borderIcons = biSystemMenu | biMinimize | biMaximize;
    TPosition m_position = poDesigned;
    TFormStyle m_formStyle = fsNormal;
    bool m_takesWindowClose = true;
    bool m_placed = false;
    bool m_fittedWithFrame = false;
    bool m_destroyRaised = false;
    QPointer<QWidget> m_activeControl;
    bool m_keyPreview = false;
    const QEvent *m_lastPreviewed = nullptr;
    QPointer<QWidget> m_lastReceiver;
    QPointer<QEventLoop> m_modalLoop;
};

#pragma once

#include "TWinControl.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QEventLoop;
class QMenuBar;
class TMainMenu;

// Modal results of the class library.
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                    mrYes = 6, mrNo = 7 };

// The plain form every window derives from (translatable windows through
// TMLForm). A form is built in its constructor, which sets the values a form
// description would carry and ends with endLoad(): the controls' "after
// loading" rules run, then FormCreate. The client area (an inner widget below
// the menu bar, none of the form's controls) holds the controls, placed by
// Align and Anchors.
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

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString &value) { setWindowTitle(value); }

    void SetClientSize(int width, int height);
    // The client area lies below the menu bar; controls' coordinates are
    // relative to it.
    int ClientWidth() const { return ClientWidget()->width(); }
    int ClientHeight() const { return ClientWidget()->height(); }

    // The main menu shown in a bar above the client area.
    TMainMenu *Menu() const { return m_menu; }
    void SetMenu(TMainMenu *menu);
    // The bar is Qt's own widget: it is not one of the form's controls.
    QMenuBar *MenuBar() const { return m_menuBar; }

    // Shows the form modally and answers its modal result: the value a
    // button set, or mrCancel when the form was closed otherwise.
    int ShowModal();
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int value);

    void endLoad() override;

    // With key preview on, OnKeyDown sees every key pressed in the form or
    // any of its controls before the control does; setting Key to 0 there
    // consumes it.
    bool KeyPreview() const { return m_keyPreview; }
    void SetKeyPreview(bool value);
    std::function<void(int &Key, Qt::KeyboardModifiers Shift)> OnKeyDown;

    // The nearest form holding `widget` (itself when it is a form).
    static TForm *Of(QWidget *widget);

protected:
    // The form's create handler; runs once, when loading has ended.
    virtual void FormCreate() {}
    // What the end of loading runs after the controls' rules: FormCreate.
    virtual void AfterLoad();

    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int MenuBarHeight() const;
    void PlaceClient();

    TMainMenu *m_menu = nullptr;
    QMenuBar *m_menuBar = nullptr;
    int m_modalResult = mrNone;
    bool m_keyPreview = false;
    const QEvent *m_lastPreviewed = nullptr;
    QPointer<QWidget> m_lastReceiver;
    QPointer<QEventLoop> m_modalLoop;
};

/*
 * A dialog that shows one labelled edit per language, each holding that language's word, and
 * reports whether the user confirmed, cancelled or chose to ignore all. The constructor pads the
 * word list, creates the scroll box and three buttons whose modal results end ShowModal, and sizes
 * the client area from the row count. Rows are built only on the first show. Focus on an edit
 * makes it current, and typing a new word there stores it and enables OK. Ask runs the dialog and
 * copies the words back; Install registers Ask with TMultiLanguage.
 */
#include "TfrmDebugWordML.h"

#include "TMenu.h"
#include "Te3_Label.h"
#include "Te3_Panel.h"
#include "Te3_ScrollBox.h"
#include "Te3_SpeedButton.h"

#include <QEvent>
#include <QLineEdit>

namespace {

constexpr int kRowHeight = 40;
constexpr int kGap = 4;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 25;
constexpr int kManyLanguages = 7;

Te3_SpeedButton *button(QWidget *parent, const QString &name, const QString &caption, int result)
{
    auto *made = CreateNamed<Te3_SpeedButton>(parent, name);
    made->SetCaption(caption);
    made->SetModalResult(result);
    made->resize(kButtonWidth, kButtonHeight);
    return made;
}

// Makes an edit the current one when it takes the focus.
class TFocusWatcher : public QObject
{
public:
    TFocusWatcher(QObject *parent, std::function<void()> entered) : QObject(parent), m_entered(std::move(entered)) {}

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            m_entered();
        return false;
    }

private:
    std::function<void()> m_entered;
};

} // namespace

TfrmDebugWordML::TfrmDebugWordML(const QString &title, const std::vector<TLanguage> &languages,
                                 const QStringList &words, QWidget *owner)
    : TForm(owner), m_languages(languages), m_words(words)
{
    // Pads the words so every language has an entry and m_words[i] is valid in buildLanguageRows
    // and editChanged; words beyond the language count are kept.
    while (m_words.size() < int(m_languages.size()))
        m_words << QString();
    setObjectName(QStringLiteral("frmDebugWordML"));
    SetCaption(title);
    scrDebug = CreateNamed<Te3_ScrollBox>(this, QStringLiteral("scrDebug"));
    bbnOk = button(this, QStringLiteral("bbnOk"), QStringLiteral("OK"), mrOk);
    bbnCancel = button(this, QStringLiteral("bbnCancel"), QStringLiteral("Cancel"), mrCancel);
    bbnIgnoreAll = button(this, QStringLiteral("bbnIgnoreAll"), QStringLiteral("Ignore all"), mrAll);
    // OK stays disabled until the current edit gets a new word (see editChanged).
    bbnOk->SetEnabled(false);
    const int rows = int(m_languages.size());
    // Up to seven languages the height fits every row: for 3 rows and a 25-high button, 40*3 + 25
    // + 8 = 153. With more rows the height is fixed and the scroll box holds the rest.
    const int height = rows > kManyLanguages ? bbnOk->height() + 328 : kRowHeight * rows + bbnOk->height() + 8;
    SetClientSize(610, height);
    endLoad();
}

void TfrmDebugWordML::showEvent(QShowEvent *event)
{
    TForm::showEvent(event);
    // The empty check keeps later shows from adding the rows a second time.
    if (m_edits.empty())
        buildLanguageRows();
}

void TfrmDebugWordML::buildLanguageRows()
{
    for (int i = 0; i < int(m_languages.size()); ++i) {
        auto *panel = CreateNamed<Te3_Panel>(scrDebug, QStringLiteral("pnl%1").arg(i));
        panel->SetBevelInner(bvNone);
        panel->SetBevelOuter(bvNone);
        panel->SetCaption(QString());
        panel->SetColor(clBtnFace());
        panel->SetBounds(2, kRowHeight * i, ClientWidth() - 4, kRowHeight);
        auto *label = CreateNamed<Te3_Label>(panel, QStringLiteral("lbl%1").arg(i));
        label->SetCaption(m_languages[i].Caption);
        label->SetBounds(4, 4, label->sizeHint().width(), 14);
        auto *edit = CreateNamed<QLineEdit>(TControl::ClientOf(panel), QStringLiteral("edt%1").arg(i));
        edit->setGeometry(2, label->geometry().bottom() + 3, panel->width() - 4, 18);
        edit->setText(m_words[i]);
        // The watcher is parented to the edit, so it is deleted with it. It records this row as
        // current whenever the edit gains focus and lets the event go on.
        edit->installEventFilter(new TFocusWatcher(edit, [this, i] { m_current = i; }));
        connect(edit, &QLineEdit::textChanged, this, [this, i](const QString &text) { editChanged(i, text); });
        panel->show();
        m_edits.push_back(edit);
    }
    if (!m_edits.empty()) {
        // Set directly instead of waiting for the watcher's FocusIn, which setFocus delivers only
        // when the window is active.
        m_current = 0;
        m_edits.front()->setFocus();
    }
}

void TfrmDebugWordML::editChanged(int index, const QString &text)
{
    // Only a new, non-empty word of the current edit counts.
    if (index == m_current && !text.isEmpty() && text != m_words[index]) {
        m_words[index] = text;
        bbnOk->SetEnabled(true);
    } else {
        // Clearing the current edit, returning it to the stored word, or a change in an edit that
        // is not current all disable OK again.
        bbnOk->SetEnabled(false);
    }
}

void TfrmDebugWordML::resizeEvent(QResizeEvent *event)
{
    TForm::resizeEvent(event);
    placeControls();
}

void TfrmDebugWordML::placeControls()
{
    // Resize events that arrive before the buttons are created are skipped.
    if (!bbnOk)
        return;
    const int top = ClientHeight() - kGap - bbnOk->height();
    // The three buttons are centred as one group: with a client width of 610 and 90-wide buttons
    // the group is 278 wide, so the first button starts at 166.
    const int group = bbnOk->width() + bbnCancel->width() + bbnIgnoreAll->width() + 2 * kGap;
    int left = (ClientWidth() - group) / 2;
    for (Te3_SpeedButton *b : {bbnOk, bbnCancel, bbnIgnoreAll}) {
        b->SetBounds(left, top, b->width(), b->height());
        left += b->width() + kGap;
    }
    // The scroll box fills the area above the buttons; the height is clamped at zero when the
    // client is shorter than the buttons.
    scrDebug->SetBounds(0, 0, ClientWidth(), std::max(0, top - kGap));
}

TDebugDialogResult TfrmDebugWordML::Ask(const QString &title, const std::vector<TLanguage> &languages,
                                        QStringList &words)
{
    TfrmDebugWordML dialog(title, languages, words);
    const int result = dialog.ShowModal();
    // Words are copied back for every result, so stored edits survive Cancel and Ignore all too.
    words = dialog.Words();
    if (result == mrOk)
        return TDebugDialogResult::Ok;
    // Any result other than mrOk and mrAll, such as closing the window, counts as Cancel.
    return result == mrAll ? TDebugDialogResult::IgnoreAll : TDebugDialogResult::Cancel;
}

void TfrmDebugWordML::Install()
{
    TMultiLanguage::SetDebugDialog(&TfrmDebugWordML::Ask);
}

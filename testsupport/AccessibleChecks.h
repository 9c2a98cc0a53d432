#pragma once

#include <QAccessible>
#include <QString>
#include <QStringList>

#include <initializer_list>

class QWidget;

// What a screen reader is told of one control of a window, as a line of a
// table: the control's objectName, its role, its name, the objectName of the
// label it is "labelled by" (empty: none) and its states.
namespace AccessibleChecks {

enum TStateFlag {
    Focusable = 1,
    Disabled = 2,
    Checkable = 4,
    Checked = 8,
    Editable = 16,
    ReadOnly = 32,
};

struct TExpected {
    const char *Object;
    QAccessible::Role Role;
    const char *Name;
    const char *LabelledBy = "";
    int States = 0;
};

// The interface's states among TStateFlag.
int States(QAccessibleInterface *iface);
// The objectName of the label `iface` is labelled by, empty when none; also
// checks that the label names the control back ("label for").
QString LabelledBy(QAccessibleInterface *iface);

// Checks every line against the control of that name in `window`
// (gtest expectations, one failure per differing field).
void Expect(QWidget *window, std::initializer_list<TExpected> lines);

// The objectNames (class names where a widget has none) of the controls in
// `window`, shown or not, that take the focus by Tab and that a screen
// reader would read without a name: every such control needs a label, a
// caption or an accessible name.
QStringList NamelessFocusable(QWidget *window);

// The accessibility tree below `iface` as indented lines "role "name"
// [value]" (roles as Qt names them), for a failure message or a transcript.
QString Tree(QAccessibleInterface *iface, int depth = 0);

// True when the run asks for a screen reader: Qt's accessibility bridge is
// switched on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON, as the ctest entry
// "..._AtSpi" runs it).
bool AtSpiAsked();
// Why a screen reader cannot read this program, empty when it can: the
// bridge has reached the accessibility bus of the D-Bus session and a Python
// with pyatspi is there (BRENVIK_ATSPI_PYTHON, else python3). Found once and
// kept for every later test.
QString AtSpiMissing();

// Runs the screen-reader peer (testsupport/atspi_reader.py) against this
// process while the event loop keeps answering the bus: it presses `keys`
// (xdotool's names) one by one and reads each newly focused object. Answers
// its output lines ("focus | role | name | text | label[ | column]",
// "tree | ..."); empty, with a gtest failure, when the peer failed or took
// longer than `timeoutMs`.
QStringList ReadWithScreenReader(const QStringList &keys, int timeoutMs = 60000);

// Records the accessibility events sent while it lives (in place of the
// platform's bridge), as lines "type object" with the object's name; an
// inserted text follows its object, a table cell (also the object of a
// table's event about one of its cells) stands as "cell column,row" with
// its checked state when that changed ("checked 1").
class TEventRecorder
{
public:
    TEventRecorder();
    ~TEventRecorder();
    TEventRecorder(const TEventRecorder &) = delete;
    TEventRecorder &operator=(const TEventRecorder &) = delete;

    static QStringList Lines();
    // The types of the events of the object named `object`, in order.
    static QStringList Of(const QString &object);

private:
    QAccessible::UpdateHandler m_previous = nullptr;
};

// Whether `lines` stand in `events` in this order (other lines between them
// do not matter).
bool InOrder(const QStringList &events, const QStringList &lines);

} // namespace AccessibleChecks

// Skips the calling test where the run does not ask for a screen reader;
// fails it with the reason where it does and none can read this program.
#define REQUIRE_AT_SPI()                                                                            \
    do {                                                                                            \
        if (!AccessibleChecks::AtSpiAsked())                                                        \
            GTEST_SKIP() << "needs the AT-SPI bus and pyatspi (run through ctest's _AtSpi entry)";  \
        if (const QString missing = AccessibleChecks::AtSpiMissing(); !missing.isEmpty())           \
            FAIL() << "AT-SPI: " << missing.toStdString();                                          \
    } while (false)

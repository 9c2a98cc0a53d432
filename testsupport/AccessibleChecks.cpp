/*
 * Helpers for accessibility tests that work two ways. In process, they read a widget's
 * QAccessibleInterface directly for role, name, label and states, list focusable controls left
 * without a name, and render the tree as text. Out of process, they check once for a D-Bus
 * session, Qt's AT-SPI bridge and a Python with pyatspi. They then run a Python peer against this
 * process while a local event loop keeps answering the bus. TEventRecorder installs RecordEvent as
 * Qt's update handler, which appends lines to the file-wide g_events list until the recorder puts
 * the previous handler back.
 */
#include "AccessibleChecks.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMetaEnum>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace AccessibleChecks {

int States(QAccessibleInterface *iface)
{
    const QAccessible::State s = iface->state();
    // Only these six Qt states are mapped, and any other is ignored. A focusable, checkable,
    // checked control gives 1 | 4 | 8 = 13.
    return (s.focusable ? Focusable : 0) | (s.disabled ? Disabled : 0) | (s.checkable ? Checkable : 0)
         | (s.checked ? Checked : 0) | (s.editable ? Editable : 0) | (s.readOnly ? ReadOnly : 0);
}

QString LabelledBy(QAccessibleInterface *iface)
{
    const auto labels = iface->relations(QAccessible::Label);
    if (labels.isEmpty())
        return {};
    QAccessibleInterface *label = labels.first().first;
    bool namesBack = false;
    for (const auto &relation : label->relations(QAccessible::Labelled))
        namesBack = namesBack || relation.first == iface;
    // This check is non-fatal: the name is still returned when the label does not point back.
    EXPECT_TRUE(namesBack) << "the label does not name its control back";
    return label->object() ? label->object()->objectName() : QString();
}

void Expect(QWidget *window, std::initializer_list<TExpected> lines)
{
    for (const TExpected &line : lines) {
        const QString name = QString::fromUtf8(line.Object);
        // findChild searches only below the window, so the window itself is matched by name here.
        QWidget *widget = name == window->objectName() ? window : window->findChild<QWidget *>(name);
        // ASSERT ends Expect at the first missing control and skips the lines after it.
        ASSERT_NE(widget, nullptr) << line.Object;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(iface, nullptr) << line.Object;
        EXPECT_EQ(iface->role(), line.Role) << line.Object;
        EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), line.Name) << line.Object;
        EXPECT_EQ(LabelledBy(iface).toStdString(), line.LabelledBy) << line.Object;
        EXPECT_EQ(States(iface), line.States) << line.Object;
    }
}

QStringList NamelessFocusable(QWidget *window)
{
    QStringList nameless;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        // A pop-up's own widgets (a combo's list) and an editor kept hidden
        // until its grid shows it (named then) are not reached by Tab.
        if (!(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy() || widget->window() != window
            || widget->isHidden())
            continue;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        // Widgets with no accessible interface are skipped; a name made only of blanks counts as
        // none.
        if (iface && iface->text(QAccessible::Name).trimmed().isEmpty())
            nameless << (widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                        : widget->objectName());
    }
    return nameless;
}

QString Tree(QAccessibleInterface *iface, int depth)
{
    if (!iface)
        return {};
    const char *role = QMetaEnum::fromType<QAccessible::Role>().valueToKey(iface->role());
    QString line = QString(depth * 2, QLatin1Char(' ')) + QString::fromLatin1(role ? role : "?")
                 + QStringLiteral(" \"") + iface->text(QAccessible::Name) + QLatin1Char('"');
    const QString value = iface->text(QAccessible::Value);
    if (!value.isEmpty())
        line += QStringLiteral(" [") + value + QLatin1Char(']');
    QString tree = line + QLatin1Char('\n');
    for (int i = 0; i < iface->childCount(); ++i)
        tree += Tree(iface->child(i), depth + 1);
    return tree;
}

namespace {

// The Python that has pyatspi, as the ctest entry found it.
QString PeerPython()
{
    const QString python = qEnvironmentVariable("BRENVIK_ATSPI_PYTHON");
    return python.isEmpty() ? QStringLiteral("python3") : python;
}

} // namespace

bool AtSpiAsked()
{
    return !qEnvironmentVariableIsEmpty("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
}

namespace {

QString FindAtSpiMissing()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return QStringLiteral("no D-Bus session (DBUS_SESSION_BUS_ADDRESS is not set)");
    // Qt's bridge goes active once it has reached the accessibility bus.
    constexpr int bridgeMs = 10000;
    QDeadlineTimer deadline(bridgeMs);
    // Events are pumped in waits of up to 50 ms until the bridge reports active or 10 s pass.
    while (!QAccessible::isActive() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    if (!QAccessible::isActive())
        return QStringLiteral("Qt's accessibility bridge did not reach the AT-SPI bus within %1 s").arg(bridgeMs / 1000);
    // execute returns the exit code, or a negative value when Python cannot be started, so either
    // case gives the reason.
    if (QProcess::execute(PeerPython(), {QStringLiteral("-c"), QStringLiteral("import pyatspi")}) != 0)
        return PeerPython() + QStringLiteral(" cannot import pyatspi");
    return {};
}

} // namespace

QString AtSpiMissing()
{
    // A function-local static is found on the first call and then reused, so the 10 s wait is paid
    // at most once per run.
    static const QString missing = FindAtSpiMissing();
    return missing;
}

QStringList ReadWithScreenReader(const QStringList &keys, int timeoutMs)
{
    QProcess peer;
    QEventLoop loop;
    // The loop ends at whichever comes first: the peer finishing, the peer failing to start, or
    // the timeout.
    QObject::connect(&peer, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&peer, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    peer.start(PeerPython(), QStringList{QStringLiteral(BRENVIK_SOURCE_DIR "/testsupport/atspi_reader.py"),
                                         QString::number(QCoreApplication::applicationPid())}
                                 + keys);
    loop.exec();
    // A peer still running after the loop means the timeout fired. It is killed and waited for, so
    // the process is reaped before returning.
    if (peer.state() != QProcess::NotRunning) {
        peer.kill();
        peer.waitForFinished();
        ADD_FAILURE() << "the screen-reader peer took too long";
        return {};
    }
    const QString errors = QString::fromUtf8(peer.readAllStandardError());
    const QStringList lines = QString::fromUtf8(peer.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    if (peer.exitStatus() != QProcess::NormalExit || peer.exitCode() != 0) {
        ADD_FAILURE() << "the screen-reader peer failed: " << errors.toStdString() << "\n"
                      << lines.join(u'\n').toStdString();
        return {};
    }
    return lines;
}

namespace {

QStringList g_events;

QString EventSource(QAccessibleEvent *event)
{
    // A table's event about one of its cells (the focus of the current cell)
    // names the cell.
    QAccessibleInterface *iface =
        event->object() && event->child() < 0 ? nullptr : event->accessibleInterface();
    if (QAccessibleTableCellInterface *cell = iface ? iface->tableCellInterface() : nullptr)
        return QStringLiteral("cell %1,%2").arg(cell->columnIndex()).arg(cell->rowIndex());
    if (event->object())
        return event->object()->objectName();
    return QStringLiteral("-");
}

void RecordEvent(QAccessibleEvent *event)
{
    const char *type = QMetaEnum::fromType<QAccessible::Event>().valueToKey(event->type());
    QString line = QString::fromLatin1(type ? type : "?") + u' ' + EventSource(event);
    if (event->type() == QAccessible::TextInserted)
        line += u' ' + static_cast<QAccessibleTextInsertEvent *>(event)->textInserted();
    if (event->type() == QAccessible::StateChanged
        && static_cast<QAccessibleStateChangeEvent *>(event)->changedStates().checked)
        line += QStringLiteral(" checked %1").arg(event->accessibleInterface()->state().checked ? 1 : 0);
    g_events << line;
}

} // namespace

TEventRecorder::TEventRecorder()
{
    // Starting a recorder clears the lines any earlier recorder left.
    g_events.clear();
    // The previous handler is kept so the destructor can put it back.
    m_previous = QAccessible::installUpdateHandler(RecordEvent);
}

TEventRecorder::~TEventRecorder()
{
    QAccessible::installUpdateHandler(m_previous);
}

QStringList TEventRecorder::Lines()
{
    return g_events;
}

bool InOrder(const QStringList &events, const QStringList &lines)
{
    qsizetype from = 0;
    for (const QString &line : lines) {
        // Each search starts just past the previous match, so events {a, b, a} hold [b, a] but not
        // [b, b].
        from = events.indexOf(line, from);
        if (from < 0)
            return false;
        ++from;
    }
    return true;
}

QStringList TEventRecorder::Of(const QString &object)
{
    QStringList types;
    for (const QString &line : std::as_const(g_events)) {
        // The object name is the second space-separated word of a line, and the type is the first.
        if (line.section(u' ', 1, 1) == object)
            types << line.section(u' ', 0, 0);
    }
    return types;
}

} // namespace AccessibleChecks

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Window code writes our controls' own setters; Qt's name-alikes skip the
// controls' events and rules. Every call of one in a window's source is
// named (file and line); the tests of the windows may drive Qt directly.
TEST(QtNameAlikes, WindowsNeverCallQtsSettersOnControls)
{
    const QRegularExpression call(QStringLiteral(R"((->|\.)\s*(setText|setEnabled|setVisible|setReadOnly)\s*\()"));
    QStringList found;
    int filesRead = 0;
    for (const char *folder : {"paytool/ui", "liveupdate/ui", "controls/demo"}) {
        const QString root = QStringLiteral(BRENVIK_SOURCE_DIR "/") + QLatin1String(folder);
        QDirIterator files(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.contains(QLatin1String("/tests/")))
                continue;
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
            ++filesRead;
            const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
            for (int i = 0; i < lines.size(); ++i) {
                if (call.match(lines.at(i)).hasMatch())
                    found.append(QStringLiteral("%1:%2: %3").arg(path).arg(i + 1).arg(lines.at(i).trimmed()));
            }
        }
    }
    EXPECT_GT(filesRead, 0);
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

} // namespace

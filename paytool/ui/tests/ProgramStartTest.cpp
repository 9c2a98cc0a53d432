#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

// Started where no window system can be reached (over ssh, without X
// forwarding), the program says so in one line and ends with code 2
// instead of aborting in Qt's platform start.
TEST(ProgramStart, WithoutADisplayTheProgramSaysSoAndEnds)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(BRENVIK_PROGRAM_DIR "/Brenviktool"), QStringList());
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 2);
    EXPECT_EQ(program.readAllStandardError(),
              "Brenviktool: no display; the payment tool needs an X or Wayland display\n");
    EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
}

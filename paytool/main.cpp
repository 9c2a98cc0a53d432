#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ostrand Online Brenvik Tool"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Ostrand Online Brenvik Tool"));
    window.show();
    return QApplication::exec();
}

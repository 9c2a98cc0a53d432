#pragma once

#include "RealX.h"

#include <QRect>
#include <QString>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

// The frame openbox has put round `window`, from the frame extents it
// announces, in Qt's points; empty until it has framed the window.
inline QRect ManagersFrame(const QWidget &window)
{
    const QVector<quint32> extents = RealX::WindowProperty32(&window, "_NET_FRAME_EXTENTS");
    if (extents.size() != 4)
        return {};
    const qreal ratio = window.devicePixelRatio();
    const auto logical = [ratio](quint32 pixels) { return qRound(pixels / ratio); };
    return window.geometry().adjusted(-logical(extents[0]), -logical(extents[2]), logical(extents[1]),
                                      logical(extents[3]));
}

// Whether the window manager has framed `window` and the frame lies whole on
// the screen, waiting for it; the frame's place and size are told when not.
inline ::testing::AssertionResult FramedOnTheScreen(const QWidget &window)
{
    const QRect screen = window.screen()->availableGeometry();
    if (RealX::WaitFor([&] { return !ManagersFrame(window).isEmpty() && screen.contains(ManagersFrame(window)); }))
        return ::testing::AssertionSuccess();
    const QRect frame = ManagersFrame(window);
    return ::testing::AssertionFailure() << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                         << frame.height() << " on " << screen.width() << "x" << screen.height();
}

// With BRENVIK_SCREENSHOT_DIR naming a folder, the screen with `window` on it
// is left there as <name>-<language>-<pixel ratio>.png.
inline void LeavePicture(const QWidget &window, const QString &name, const char *language)
{
    const QByteArray folder = qgetenv("BRENVIK_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    const QString file = QStringLiteral("%1/%2-%3-%4.png")
                             .arg(QString::fromLocal8Bit(folder), name, QString::fromLatin1(language),
                                  QString::number(window.devicePixelRatio()));
    EXPECT_TRUE(window.screen()->grabWindow(0).save(file)) << file.toStdString();
}

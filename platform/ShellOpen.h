#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Opens a document, a folder or a link ("mailto:...", "https://...") with the
// desktop's handler, as the Windows shell's open does, and answers with the
// Windows shell's result codes so that callers explain failures the same way.
namespace ShellOpen {

constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int NoAssociation = 31;
// Any code above 32 means success.
constexpr int Success = 42;

// A local path is checked first: a missing file gives FileNotFound when its
// folder exists, else PathNotFound. A handler that refuses gives NoAssociation.
int open(const QString &target);

// The desktop's handler, installed by the window layer when the application
// starts (TApplication hands over QDesktopServices::openUrl), so that this
// library and the widget-free ones above it need no Qt Gui. Until one is
// installed, every target that passes the checks gives NoAssociation.
void setDesktopHandler(std::function<bool(const QUrl &)> handler);

// Replaces the desktop handler for tests; an empty function restores it.
void setHandler(std::function<bool(const QUrl &)> handler);

} // namespace ShellOpen

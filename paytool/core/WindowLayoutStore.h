#pragma once

#include "IniDocument.h"
#include "WindowLayout.h"

// The main window's layout keys from its start to its close. Several copies
// of the program may run on one user's settings: a copy writes back only the
// keys whose value it changed, and those the file lacked, into the file as it
// is at that moment, so a layout another copy left survives where this copy
// changed nothing; of a key both changed, the last write wins.
class TWindowLayoutStore
{
public:
    // The lengths a window also changes itself (a grid fits its columns to
    // its width, the list panel follows the window): only what the user
    // changed of them is written back.
    enum TUserPart { MainColumns = 1, DetailColumns = 2, MainFeesPanel = 4 };

    // The layout stored in `fileName` (see ReadWindowLayout), taken as shown.
    TWindowLayout Load(const QString &fileName, const TWindowLayout &current, qreal pixelRatio);
    // The layout as the window shows it once it is on the screen. What it
    // could not take as stored (a rectangle fitted onto the screen, a width
    // raised so that its border can be taken) is no change of the user's and
    // is not written back for it.
    void Shown(const TWindowLayout &shown);
    // The user sized a column of that grid (the others follow it) or moved
    // the list panel's splitter.
    void UserChanged(TUserPart part) { m_userChanged |= part; }
    // Writes the keys of `current` that differ from the shown layout's, or
    // that the file lacked (of the lengths of a TUserPart, only those of a
    // part the user changed, or that the file lacked), in one replace of `fileName` (every key, when
    // that is not the file read); raises EIniFileError when the write fails.
    void Save(const QString &fileName, const TWindowLayout &current) const;

private:
    QString m_fileName;
    TIniDocument m_read;
    TIniDocument m_seen;
    qreal m_pixelRatio = 1.0;
    int m_userChanged = 0;
};

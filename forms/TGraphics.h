#pragma once

#include <QColor>

// The class library's named colours used by the control set, with the values
// of the classic Windows scheme, so that every window looks the same whatever
// Qt style or palette is in force.
using TColor = QColor;

inline TColor clBtnFace() { return QColor(0xF0, 0xF0, 0xF0); }
inline TColor clWindow() { return QColor(0xFF, 0xFF, 0xFF); }
inline TColor clWindowText() { return QColor(0x00, 0x00, 0x00); }
inline TColor clBtnShadow() { return QColor(0xA0, 0xA0, 0xA0); }
inline TColor clBtnHighlight() { return QColor(0xFF, 0xFF, 0xFF); }
inline TColor clWindowFrame() { return QColor(0x64, 0x64, 0x64); }
inline TColor cl3DLight() { return QColor(0xE3, 0xE3, 0xE3); }
inline TColor clRed() { return QColor(0xFF, 0x00, 0x00); }
inline TColor clGray() { return QColor(0x80, 0x80, 0x80); }
inline TColor clYellow() { return QColor(0xFF, 0xFF, 0x00); }
inline TColor clBlack() { return QColor(0x00, 0x00, 0x00); }

// Text alignment and vertical layout as the class library names them.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };

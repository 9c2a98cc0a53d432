#pragma once

#include <Qt>

// The class library's virtual-key codes and shift states, which OnKeyDown
// and OnKeyUp handlers receive, so that the windows' key rules read as their
// design writes them (Key = VK_RETURN, Shift = ssCtrl). Letters and digits
// are their upper-case character codes ('A' = 65, '0' = 48).
enum TVirtualKey : int {
    VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_ESCAPE = 27, VK_SPACE = 32,
    VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36,
    VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40,
    VK_INSERT = 45, VK_DELETE = 46,
    VK_F1 = 112, VK_F2 = 113, VK_F3 = 114, VK_F4 = 115, VK_F5 = 116, VK_F6 = 117,
    VK_F7 = 118, VK_F8 = 119, VK_F9 = 120, VK_F10 = 121, VK_F11 = 122, VK_F12 = 123,
};

enum TShiftStateFlag : int { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TShiftState = int;

// The virtual-key code of a Qt key, 0 for a key without one.
int VirtualKeyFromQt(int qtKey);
// The shift state of Qt's modifiers (the keypad flag is no shift key).
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers);

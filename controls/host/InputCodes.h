#pragma once
// Key codes and mouse-button and shift masks in the form control events carry them:
// key codes are fixed numbers that hosts' event handlers compare against (A-Z and 0-9 as
// their upper-case characters, 8 backspace, 13 enter, 32 space, 37-40 arrows), buttons
// 1 left / 2 right / 4 middle, shift 1 Shift / 2 Ctrl / 4 Alt, whatever key codes the
// toolkit itself uses.

#include <Qt>

namespace sv {

class InputCodes {
public:
    static short keyCode(int qtKey) {
        if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return short(qtKey);
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return short(qtKey);
        if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return short(112 + (qtKey - Qt::Key_F1));
        switch (qtKey) {
        case Qt::Key_Backspace: return 8;
        case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
        case Qt::Key_Return: case Qt::Key_Enter: return 13;
        case Qt::Key_Shift: return 16;
        case Qt::Key_Control: return 17;
        case Qt::Key_Alt: return 18;
        case Qt::Key_Escape: return 27;
        case Qt::Key_Space: return 32;
        case Qt::Key_PageUp: return 33;
        case Qt::Key_PageDown: return 34;
        case Qt::Key_End: return 35;
        case Qt::Key_Home: return 36;
        case Qt::Key_Left: return 37;
        case Qt::Key_Up: return 38;
        case Qt::Key_Right: return 39;
        case Qt::Key_Down: return 40;
        case Qt::Key_Insert: return 45;
        case Qt::Key_Delete: return 46;
        default: return 0;
        }
    }
    static short shiftMask(Qt::KeyboardModifiers m) {
        return short(((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0) |
                     ((m & Qt::AltModifier) ? 4 : 0));
    }
    static short buttonMask(Qt::MouseButtons b) {
        return short(((b & Qt::LeftButton) ? 1 : 0) | ((b & Qt::RightButton) ? 2 : 0) |
                     ((b & Qt::MiddleButton) ? 4 : 0));
    }
};

}  // namespace sv

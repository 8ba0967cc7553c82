#pragma once
// Everything the drawn button's painters, layout and region builder read and write: the
// stored property values, the derived colours and the run-time look flags. The control owns
// one; the window-free routines take it by reference so they can be driven without a window.

#include <QFont>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <cstdint>

#include "controls/host/SystemColors.h"

namespace sv {

struct DrawnButtonState {
    enum Flag : std::uint8_t { DefaultLook = 1, PressActive = 2, HotLook = 4 };

    // Stored properties (colours are OLE colours as set).
    int buttonStyle = 0;   // 0..7, the painter
    int mode = 0;          // 0 command, 1 check, 2 option
    QString caption;
    int captionAlign = 2;  // 0 left, 1 right, 2 centre
    int captionStyle = 0;  // 0 flat, 1 and 2 relief
    int customClick = 0;   // 0..8
    int buttonShape = 0;   // 0..8
    QImage picture;        // null: no picture
    int pictureAlign = 0;  // 0..5
    bool showFocusRect = false;
    bool value = false;
    int picturePixels = 0;  // 16, 24, 32, 40 or 48 (0 reads as 16)
    std::uint32_t foreColor = 0x80000012;
    std::uint32_t backColor = 0x8000000F;
    std::uint32_t gradientColor = 0;
    int gradientMode = 0;  // 0 none, 1..4
    int hoverColorLocks = 0;
    std::uint32_t hoverForeColor = 0;
    std::uint32_t hoverBackColor = 0;
    bool enabled = true;
    bool userMode = true;  // false while a designer hosts the control

    // Run-time look.
    std::uint8_t flags = 0;
    bool hovering = false;
    bool heldDown = false;
    std::uint32_t ambientBackRGB = 0;
    QFont font;  // the caption font, sized in pixels

    // Derived (caches and layout).
    QRect captionRect;
    QRect pictureRect;
    int pictureWidth = 0;
    int pictureHeight = 0;
    int pictureIsIcon = 0;
    QImage pictureCopy;  // the picture at its drawing size, background made exact
    std::uint32_t faceColor = 0;
    std::uint32_t shadowColor = 0;
    std::uint32_t hoverFaceColor = 0;
    std::uint32_t accentColor = 0;
    int shapeLeftInset = 0;
    int shapeRightEdge = 0;
    QRegion windowRegion;  // empty: the plain rectangle
    QRegion regionInset1;  // empty: none
    QRegion regionInset2;
    int width = 0;
    int height = 0;
    QSize screen{1024, 768};  // pixels; the gradient bands widen on buttons over a quarter of it

    SystemColors system;  // the site's table, for OLE colours with the high bit set
    std::uint32_t rgb(std::uint32_t ole) const { return system.translate(ole); }

    bool has(Flag f) const { return (flags & f) != 0; }
    void set(Flag f, bool on) { flags = on ? std::uint8_t(flags | f) : std::uint8_t(flags & ~f); }
    bool pressedLook() const { return has(PressActive) && has(HotLook); }
    bool checkedLook() const { return value || (heldDown && mode > 0); }
    bool hasPicture() const { return pictureWidth + pictureHeight > 0; }
};

}  // namespace sv

#pragma once
// The balloon message box's small pictures: one strip of twelve 16 x 16 cells side by side
// (192 x 16), drawn by this program, whose pure green pixels (RGB(0, 255, 0)) are background.
// A cell is handed to an image control over a background colour of the caller's choice, so
// the icons sit on the balloon's own colour.

#include "controls/host/Picture.h"

#include <QImage>
#include <QRect>
#include <cstdint>

class QObject;

namespace sv {

class IconStrip {
public:
    static constexpr int kCellSize = 16;
    static constexpr int kCellCount = 12;
    static constexpr std::uint32_t kKeyColor = 0x00FF00;  // RGB(0, 255, 0)

    // The cells, counted from 1.
    enum Cell {
        Stop = 1, Warning, Information, Question, Persons, Keys, Magnifier, MagnifierDisc,
        CloseNormal, CloseOver, ClosePressed, FramedSquare
    };

    // The strip (RGB, 192 x 16), drawn once.
    static const QImage& strip();

    // Puts cell index (from 1) of size x size pixels, with the key green turned into
    // backColor (0xBBGGRR), into the target's "Picture" member. Throws sv::Error 438 when the
    // target has no such member.
    static void LoadStripIcon(QObject* target, int index, int size, std::uint32_t backColor);
    // The picture LoadStripIcon hands over. A cell outside the strip comes out black.
    static Picture stripIcon(int index, int size, std::uint32_t backColor);

    // Copies the source rectangle (right and bottom included) to (destX, destY) of dest,
    // except the pixels equal to keyColor (0xBBGGRR).
    static void DrawTransparent(QImage& dest, const QImage& source, const QRect& sourceRect,
                                int destX, int destY, std::uint32_t keyColor);
    // A new bitmap picture holding a copy of that rectangle of the image (black outside it).
    static Picture CaptureDCPicture(const QImage& source, int left, int top, int width, int height);
    // Wraps a bitmap in a picture object.
    static Picture MakeBitmapPicture(const QImage& bitmap);
};

}  // namespace sv

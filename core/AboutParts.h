#pragma once
// The parts of the two About boxes (Sonavelle's and Quillpad's), placed as their designs place
// them at rectangles in pixels: captions in Tahoma and a colour, centred vertically, and drawn
// pictures on a see-through background.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace sv::about {

QFont tahoma(qreal points, bool bold = false, bool underline = false);

QLabel* text(QWidget* parent, const QString& name, const QRect& rect, const QString& caption, const QFont& font,
             const QColor& colour, Qt::Alignment align = Qt::AlignLeft);

// The picture (an Artwork name) drawn at the rectangle's size for parent's pixel ratio.
QLabel* picture(QWidget* parent, const QString& name, const QRect& rect, const QString& art);

}  // namespace sv::about

#pragma once
// Placing the plain widgets of the web-import windows by their design in twips, beside the
// Velumkit controls that the control host places the same way.

#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace sv {

class TwipsLayout {
public:
    static QRect rect(int left, int top, int width, int height);
    // A label with its text at that place (and an object name when given).
    static QLabel* label(QWidget* parent, const QString& text, const QRect& where, const char* name = nullptr);
};

}  // namespace sv

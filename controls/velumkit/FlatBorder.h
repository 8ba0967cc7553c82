#pragma once
// The flat one-pixel border of the composite controls: the active title-bar colour while the
// control is enabled, the inactive one while it is not.

#include "controls/host/Control.h"

#include <QPainter>

namespace sv::velumkit {

class FlatBorder {
public:
    static QColor color(const Control& control, bool enabled) {
        return control.oleColor(SystemColors::systemColor(enabled ? SystemColors::ActiveCaption
                                                                  : SystemColors::InactiveCaption));
    }
    static void paint(QPainter& p, const Control& control, bool enabled) {
        p.setPen(color(control, enabled));
        p.setBrush(Qt::NoBrush);
        p.drawRect(0, 0, control.width() - 1, control.height() - 1);
    }
};

}  // namespace sv::velumkit

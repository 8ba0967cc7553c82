#pragma once
// A window's stored controls: for each control its name, class (ProgID or class id),
// position and size in twips, extender values and its property bag. A declaration without
// a bag is a control placed anew (initProperties); with one it is loaded (readProperties).
//
// JSON form:
// {"controls": [{"name": "Command1", "class": "Velumkit.xpCommandButton",
//                "left": 120, "top": 120, "width": 1215, "height": 375,
//                "toolTip": "", "visible": true, "container": "Frame1",
//                "properties": {"btype": 3, "tx": "Close"}}]}

#include "controls/host/PropertyBag.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>

namespace sv {

struct ControlDeclaration {
    QString name;
    QString classRef;
    QString container;  // name of the control that holds it; empty for the window
    QRect twips;  // left, top, width, height in twips
    QString toolTip;
    bool visible = true;
    bool hasBag = false;
    PropertyBag bag;
};

class FormData {
public:
    QList<ControlDeclaration> controls;

    // Throws sv::Error (number 5, "Invalid procedure call or argument") on malformed data.
    static FormData fromJson(const QByteArray& json);
    QByteArray toJson() const;
};

}  // namespace sv

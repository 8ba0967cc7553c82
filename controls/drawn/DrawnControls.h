#pragma once
// The main program's own drawn controls by ProgID, for windows that keep them in their form
// data: "Sonavelle.ucProgressBar", "Sonavelle.XPContainer" and "Sonavelle.ucButtons_H". They
// live in the program itself, so they are made here rather than through a registered control
// library.

#include <QString>

class QWidget;

namespace sv {

class Control;
struct ControlDeclaration;

class DrawnControls {
public:
    // A new control of the class, not yet given a site or properties; nullptr for a ProgID
    // that is not one of them.
    static Control* create(const QString& progId, QWidget* parent);
    // Creates the declared control on parent: its class, name, twips geometry, a site with its
    // name and tool tip, and its stored properties (or its first-placement values). Throws
    // sv::Error 429 for a class that is not one of the drawn controls.
    static Control* place(const ControlDeclaration& declaration, QWidget* parent);
};

}  // namespace sv

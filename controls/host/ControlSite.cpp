/*
 * Gives the answers a control gets from a site that overrides nothing: running rather than in
 * design, unnamed, at position 0, on a parent measured in twips. Reports of changes and messages
 * are dropped; only beep acts.
 */
#include "controls/host/ControlSite.h"

#include <QApplication>

namespace sv {

ControlSite::~ControlSite() = default;

bool ControlSite::userMode() const { return true; }
QString ControlSite::displayName() const { return {}; }
bool ControlSite::displayAsDefault() const { return false; }
bool ControlSite::displayAsCancel() const { return false; }
int ControlSite::parentScaleMode() const { return Twips; }
bool ControlSite::parentIsMdi() const { return false; }
// This and the text colour are system colour codes, not RGB values, and need a SystemColors table
// to translate them.
std::uint32_t ControlSite::ambientBackColor() const { return SystemColors::systemColor(SystemColors::ButtonFace); }
std::uint32_t ControlSite::ambientForeColor() const { return SystemColors::systemColor(SystemColors::ButtonText); }
QFont ControlSite::ambientFont() const { return QApplication::font(); }
QString ControlSite::toolTipText() const { return {}; }
int ControlSite::extenderLeft() const { return 0; }
int ControlSite::extenderTop() const { return 0; }

const SystemColors& ControlSite::systemColors() const {
    // Built on the first call and shared by these sites, so the returned reference stays valid.
    static const SystemColors defaults;
    return defaults;
}

void ControlSite::propertyChanged(const QString&) {}
void ControlSite::beep() { QApplication::beep(); }
void ControlSite::messageBox(const QString&, const QString&, int) {}

}  // namespace sv

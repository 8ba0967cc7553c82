/*
 * Answers a control from stored values, falling back to ControlSite for a font or colour table
 * that was not set, and records each report before passing it to an optional handler.
 */
#include "controls/host/SimpleSite.h"

#include <QApplication>

namespace sv {

SimpleSite::SimpleSite() = default;
SimpleSite::SimpleSite(QString displayName) : displayName_(std::move(displayName)) {}

QFont SimpleSite::ambientFont() const { return hasFont_ ? font_ : ControlSite::ambientFont(); }

const SystemColors& SimpleSite::systemColors() const {
    return colors_ ? *colors_ : ControlSite::systemColors();
}

void SimpleSite::propertyChanged(const QString& name) {
    changes_.append(name);
    if (onChange_) onChange_(name);
}

void SimpleSite::beep() {
    // The count rises even when the site is not audible.
    ++beeps_;
    if (audible_) QApplication::beep();
}

void SimpleSite::messageBox(const QString& text, const QString& title, int icon) {
    messages_.append({text, title, icon});
    if (onMessage_) onMessage_(messages_.last());
}

}  // namespace sv

#pragma once
// What a control knows of its container: ambient values, its extender (name, tooltip,
// position), the system-colour table, and the services it may call (change reports, beep,
// message box). One site per control instance. Every member is virtual so that a host built
// separately from a control library can answer for it.

#include "controls/host/SystemColors.h"

#include <QFont>
#include <QString>
#include <cstdint>
#include <memory>

namespace sv {

class ControlSite {
public:
    enum MessageIcon { NoIcon = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
    enum ScaleMode { Twips = 1, Pixels = 3 };

    virtual ~ControlSite();

    // Ambient values.
    virtual bool userMode() const;             // false in a designer
    virtual QString displayName() const;       // the control's name in its container
    virtual bool displayAsDefault() const;     // the control is its window's default button
    virtual bool displayAsCancel() const;      // the control is its window's cancel button (Escape)
    virtual std::uint32_t ambientBackColor() const;
    virtual std::uint32_t ambientForeColor() const;
    virtual QFont ambientFont() const;
    // Extender values.
    virtual QString toolTipText() const;
    virtual int extenderLeft() const;  // container units (pixels here)
    virtual int extenderTop() const;
    virtual const SystemColors& systemColors() const;
    // The parent's values: its ScaleMode (1 twips, 3 pixels, ...) and whether it is an MDI
    // window (the program's main window, which holds the child windows).
    virtual int parentScaleMode() const;
    virtual bool parentIsMdi() const;

    // Services.
    virtual void propertyChanged(const QString& name);
    virtual void beep();
    virtual void messageBox(const QString& text, const QString& title, int icon);
};

}  // namespace sv

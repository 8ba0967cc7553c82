#pragma once
// The container side of a window: creates the window's declared controls through the
// registry, gives each its site, lays it out in twips, loads or initialises its properties,
// and saves them back. The window then reaches the controls by name (LateBound) and handles
// their events (LateBound::connect).

#include "controls/host/FormData.h"
#include "controls/host/SimpleSite.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

namespace sv {

class Control;
class ControlRegistry;

class FormHost {
public:
    FormHost(QWidget* form, ControlRegistry& registry);
    ~FormHost();
    FormHost(const FormHost&) = delete;
    FormHost& operator=(const FormHost&) = delete;

    // Throws sv::Error when a class cannot be created or a name is used twice.
    Control* add(const ControlDeclaration& declaration);
    void load(const FormData& form);

    Control* control(const QString& name) const;
    SimpleSite* site(const QString& name) const;
    QStringList names() const { return order_; }

    // Both throw sv::Error when a control could not save a value safely (it stores nothing
    // in its place and leaves the error behind).
    PropertyBag save(const QString& name) const;
    FormData saveAll() const;

    // Extender values. Enabled goes to the control's own Enabled member where it has one;
    // positions are in twips.
    void setEnabled(const QString& name, bool enabled);
    void setVisible(const QString& name, bool visible);
    void move(const QString& name, int leftTwips, int topTwips);
    void setToolTipText(const QString& name, const QString& text);
    // The button Enter presses and the one Escape presses (the empty name for none). A control
    // hears of it as the ambient change "DisplayAsDefault" or "DisplayAsCancel".
    void setDefaultButton(const QString& name);
    void setCancelButton(const QString& name);
    // The window's ScaleMode as its controls' parent (twips unless the window has an integer
    // property "ScaleMode"); a window that holds an MDI area is an MDI parent.
    static int scaleModeOf(const QWidget* parent);
    static bool isMdiWindow(const QWidget* parent);
    // The colour table of the controls' sites: by default the desktop scheme with the form's
    // window colour as ButtonFace.
    void setSystemColors(std::shared_ptr<const SystemColors> colors);
    // A page of the window that controls stand on (a tab widget's page) paints the controls'
    // face colour, so the window shows one face rather than the tab pane's own shade around
    // its frames.
    void paintFace(QWidget* page) const;
    // Where the controls' messages go (set before load); without one they are only recorded.
    void setMessageHandler(std::function<void(const SimpleSite::Message&)> handler) { onMessage_ = std::move(handler); }

private:
    void setAmbientButton(const QString& name, bool (SimpleSite::*get)() const, void (SimpleSite::*set)(bool),
                          const QString& ambient);
    struct Entry {
        QPointer<Control> control;
        std::shared_ptr<SimpleSite> site;
        ControlDeclaration declaration;
    };
    QWidget* form_;
    ControlRegistry& registry_;
    QHash<QString, Entry> entries_;  // lower-case name
    QStringList order_;
    std::shared_ptr<const SystemColors> colors_;
    std::function<void(const SimpleSite::Message&)> onMessage_;
};

}  // namespace sv

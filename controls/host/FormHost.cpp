/*
 * Builds a window's controls from their declarations, keeps each with its site, and turns them
 * back into declarations on saving. add does the main work: it resolves the parent, has the
 * registry create the control, prepares the site, and only then loads the properties. entries_
 * finds a control by lower-case name, while order_ remembers the order of adding for saving and
 * teardown. Later changes go to the site first where it holds the value, and the control is then
 * told through ambientChanged. Positions are twips outside this class and pixels on the widgets.
 */
#include "controls/host/FormHost.h"

#include "controls/host/Control.h"
#include "controls/host/ControlRegistry.h"
#include "controls/host/LateBound.h"
#include "controls/host/Twips.h"
#include "core/Error.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QWidget>

namespace sv {

namespace {

// A control that could not save a value safely (a password with no secret store to keep it)
// leaves an error behind; the caller of the save gets it.
void keepFirstPending(Control* control, std::optional<Control::PendingError>& first) {
    // The error is taken from the control even when an earlier one is already kept, so it does not
    // linger and turn up in a later save. With errors from two controls, the first is reported and
    // the second dropped.
    if (auto e = control->takeError(); e && !first) first = std::move(e);
}

void rethrow(const std::optional<Control::PendingError>& e) {
    if (e) throw Error(e->number, e->description.toStdString(), e->source.toStdString());
}

}  // namespace

// A null form is accepted; colors_ then stays empty and add gives the sites no colour table.
FormHost::FormHost(QWidget* form, ControlRegistry& registry) : form_(form), registry_(registry) {
    // The controls' face colour (the system colour ButtonFace every control's default
    // BackColor names) is the colour of the window they stand on, so that a window shows one
    // face throughout rather than the desktop scheme's face on a window of another colour.
    // The form paints that colour itself: a form that is a page of a tab widget would
    // otherwise show the tab pane's own shade around its controls.
    if (form_) {
        auto colors = std::make_shared<SystemColors>();
        colors->setRgb(SystemColors::ButtonFace, SystemColors::fromQColor(form_->palette().color(QPalette::Window)));
        colors_ = std::move(colors);
        form_->setAutoFillBackground(true);
    }
}

FormHost::~FormHost() {
    // Controls are terminated in the order they were added; an entry whose control is null is
    // skipped.
    for (const QString& name : order_) {
        const Entry& e = entries_[name.toLower()];
        if (e.control) e.control->terminate();
    }
}

Control* FormHost::add(const ControlDeclaration& d) {
    // Names differ only by more than case: "Command1" and "command1" collide. The test comes
    // before anything is created, so a duplicate leaves the form as it was.
    const QString key = d.name.toLower();
    if (entries_.contains(key))
        throw Error(5, QStringLiteral("The form already has a control named %1").arg(d.name).toStdString(),
                    errorSource("FormHost"));
    QWidget* parent = form_;
    if (!d.container.isEmpty()) {
        // The container must have been added already, so in a form's data it stands before the
        // controls it holds.
        parent = control(d.container);
        if (!parent)
            throw Error(5, QStringLiteral("The container %1 of %2 is not on the form").arg(d.container, d.name).toStdString(),
                        errorSource("FormHost"));
    }
    Control* control = registry_.create(d.classRef, parent);
    auto site = std::make_shared<SimpleSite>(d.name);
    site->setToolTipText(d.toolTip);
    if (form_) site->setAmbientFont(form_->font());
    if (colors_) site->setSystemColors(colors_);
    if (onMessage_) site->setMessageHandler(onMessage_);
    site->setAudible(true);
    // Taken from the direct parent, which is the container when there is one and the form
    // otherwise.
    site->setParentWindow(scaleModeOf(parent), isMdiWindow(parent));
    const QRect px(Twips::toPixels(d.twips.x()), Twips::toPixels(d.twips.y()), Twips::toPixels(d.twips.width()),
                   Twips::toPixels(d.twips.height()));
    site->setPosition(px.x(), px.y());
    control->setObjectName(d.name);
    // Site and geometry are set before the properties, so that the control can already ask for its
    // name, font, colours and size while it loads.
    control->setSite(site);
    control->setGeometry(px);
    if (d.hasBag)
        control->readProperties(d.bag);
    else
        control->initProperties();
    control->setVisible(d.visible);
    // Recorded only after loading succeeded; if it throws, no entry is left under this name.
    entries_.insert(key, Entry{control, site, d});
    order_.append(d.name);
    return control;
}

// Controls are added one by one, so when one throws, those before it stay on the form.
void FormHost::load(const FormData& form) {
    for (const ControlDeclaration& d : form.controls) add(d);
}

Control* FormHost::control(const QString& name) const {
    auto it = entries_.find(name.toLower());
    return it == entries_.end() ? nullptr : it->control.data();
}

// The site belongs to its entry; callers must not delete it.
SimpleSite* FormHost::site(const QString& name) const {
    auto it = entries_.find(name.toLower());
    return it == entries_.end() ? nullptr : it->site.get();
}

// An unknown name gives an empty bag. An error left by the control is thrown after writing, so the
// caller then gets no bag at all.
PropertyBag FormHost::save(const QString& name) const {
    PropertyBag bag;
    std::optional<Control::PendingError> error;
    if (Control* c = control(name)) {
        c->writeProperties(bag);
        keepFirstPending(c, error);
    }
    rethrow(error);
    return bag;
}

FormData FormHost::saveAll() const {
    FormData form;
    std::optional<Control::PendingError> error;
    for (const QString& name : order_) {
        const Entry& e = entries_[name.toLower()];
        // Starts from the stored declaration; when the control is null, that goes into the result
        // unchanged.
        ControlDeclaration d = e.declaration;
        if (e.control) {
            d.hasBag = true;
            d.bag = PropertyBag();
            e.control->writeProperties(d.bag);
            keepFirstPending(e.control, error);
            const QRect g = e.control->geometry();
            d.twips = QRect(Twips::fromPixels(g.x()), Twips::fromPixels(g.y()), Twips::fromPixels(g.width()),
                            Twips::fromPixels(g.height()));
        }
        form.controls.append(d);
    }
    // Thrown only after the loop, so every control has been written and has given up its pending
    // error.
    rethrow(error);
    return form;
}

void FormHost::setEnabled(const QString& name, bool enabled) {
    Control* c = control(name);
    if (!c) return;
    // A control with an Enabled member of its own is set through it; others get the plain widget
    // state.
    if (LateBound::hasMember(c, QStringLiteral("Enabled")))
        LateBound::set(c, QStringLiteral("Enabled"), enabled);
    else
        c->setEnabled(enabled);
}

void FormHost::setVisible(const QString& name, bool visible) {
    if (Control* c = control(name)) c->setVisible(visible);
}

void FormHost::move(const QString& name, int leftTwips, int topTwips) {
    Control* c = control(name);
    if (!c) return;
    c->move(Twips::toPixels(leftTwips), Twips::toPixels(topTwips));
    // Read back from the widget, so the site reports the position the control really has.
    site(name)->setPosition(c->x(), c->y());
}

void FormHost::setToolTipText(const QString& name, const QString& text) {
    if (SimpleSite* s = site(name)) {
        s->setToolTipText(text);
        if (Control* c = control(name)) c->ambientChanged(QStringLiteral("ToolTipText"));
    }
}

void FormHost::setDefaultButton(const QString& name) {
    setAmbientButton(name, &SimpleSite::displayAsDefault, &SimpleSite::setDisplayAsDefault,
                     QStringLiteral("DisplayAsDefault"));
}

void FormHost::setCancelButton(const QString& name) {
    setAmbientButton(name, &SimpleSite::displayAsCancel, &SimpleSite::setDisplayAsCancel,
                     QStringLiteral("DisplayAsCancel"));
}

// Keeps the flag on at most one control: the named one gets it and all others lose it. A name that
// matches nothing clears it everywhere. Sites whose flag already fits are passed over, so only
// controls whose state changes are notified.
void FormHost::setAmbientButton(const QString& name, bool (SimpleSite::*get)() const, void (SimpleSite::*set)(bool),
                                const QString& ambient) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        const bool chosen = it.key() == name.toLower();
        if ((it->site.get()->*get)() == chosen) continue;
        (it->site.get()->*set)(chosen);
        if (it->control) it->control->ambientChanged(ambient);
    }
}

// A parent without a ScaleMode property gives an invalid variant and counts as twips (1); one
// whose property is 3 gives 3.
int FormHost::scaleModeOf(const QWidget* parent) {
    const QVariant mode = parent ? parent->property("ScaleMode") : QVariant();
    return mode.canConvert<int>() && mode.isValid() ? mode.toInt() : ControlSite::Twips;
}

// Accepts the MDI area itself or a main window whose central widget is one.
bool FormHost::isMdiWindow(const QWidget* parent) {
    if (!parent) return false;
    if (qobject_cast<const QMdiArea*>(parent)) return true;
    const auto* main = qobject_cast<const QMainWindow*>(parent);
    return main && qobject_cast<const QMdiArea*>(main->centralWidget());
}

// Gives another page the face colour the controls use, resolved through the current table; without
// a table the page is left alone.
void FormHost::paintFace(QWidget* page) const {
    if (!page || !colors_) return;
    QPalette face = page->palette();
    face.setColor(QPalette::Window,
                  SystemColors::toQColor(colors_->translate(SystemColors::systemColor(SystemColors::ButtonFace))));
    page->setPalette(face);
    page->setAutoFillBackground(true);
}

void FormHost::setSystemColors(std::shared_ptr<const SystemColors> colors) {
    colors_ = std::move(colors);
    // The site gets the new table before its control is notified, so a control that asks during
    // the notification sees the new colours.
    for (auto& e : entries_) {
        e.site->setSystemColors(colors_);
        if (e.control) e.control->ambientChanged(QStringLiteral("Palette"));
    }
}

}  // namespace sv

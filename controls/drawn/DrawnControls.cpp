/*
 * Turns a ProgID into one of the program's own drawn controls and sets it up from a form
 * declaration. create only picks the class, ignoring case; place calls it and then attaches a
 * site, geometry, properties and visibility in that order.
 */
#include "controls/drawn/DrawnControls.h"

#include "controls/drawn/XPContainer.h"
#include "controls/drawn/ucButtons_H.h"
#include "controls/drawn/ucProgressBar.h"
#include "controls/drawn/ucThreeDLine.h"
#include "controls/host/FormData.h"
#include "controls/host/FormHost.h"
#include "controls/host/SimpleSite.h"
#include "controls/host/Twips.h"
#include "core/Error.h"

namespace sv {

Control* DrawnControls::create(const QString& progId, QWidget* parent) {
    if (progId.compare(QLatin1String(ucProgressBar::kProgId), Qt::CaseInsensitive) == 0)
        return new ucProgressBar(parent);
    if (progId.compare(QLatin1String(XPContainer::kProgId), Qt::CaseInsensitive) == 0)
        return new XPContainer(parent);
    if (progId.compare(QLatin1String(ucButtons_H::kProgId), Qt::CaseInsensitive) == 0)
        return new ucButtons_H(parent);
    if (progId.compare(QLatin1String(ucThreeDLine::kProgId), Qt::CaseInsensitive) == 0)
        return new ucThreeDLine(parent);
    return nullptr;
}

Control* DrawnControls::place(const ControlDeclaration& d, QWidget* parent) {
    Control* c = create(d.classRef, parent);
    // create reports an unknown class with nullptr; here it becomes an error, before any site is
    // built.
    if (!c)
        throw Error(429, ("ActiveX component can't create object: " + d.classRef).toStdString(),
                    errorSource("DrawnControls"));
    c->setObjectName(d.name);
    // The site gets its tool tip, position, parent details and font before setSite, so the control
    // finds them filled in when it is attached.
    auto site = std::make_shared<SimpleSite>(d.name);
    site->setToolTipText(d.toolTip);
    const QRect px(Twips::toPixels(d.twips.x()), Twips::toPixels(d.twips.y()),
                   Twips::toPixels(d.twips.width()), Twips::toPixels(d.twips.height()));
    site->setPosition(px.x(), px.y());
    site->setParentWindow(FormHost::scaleModeOf(parent), FormHost::isMdiWindow(parent));
    if (parent) site->setAmbientFont(parent->font());
    c->setSite(site);
    c->setGeometry(px);
    if (d.hasBag)
        c->readProperties(d.bag);
    else
        c->initProperties();
    // Comes last, so the control is not shown with properties still unread.
    c->setVisible(d.visible);
    return c;
}

}  // namespace sv

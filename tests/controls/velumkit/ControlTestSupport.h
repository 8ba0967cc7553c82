#pragma once
// Helpers of the control tests: a site with a pinned system-colour table, controls created
// on it, pixel reads in RGB, and synthetic input.

#include "controls/host/Control.h"
#include "controls/host/SimpleSite.h"
#include "core/Error.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <memory>

namespace sv::ctl {

// The pinned table: the XP values written out here, so a change of the library's default
// table cannot move what the tests expect.
inline std::shared_ptr<SystemColors> pinnedColors() {
    auto c = std::make_shared<SystemColors>();
    c->setRgb(SystemColors::ButtonFace, SystemColors::bgr(236, 233, 216));
    c->setRgb(SystemColors::ButtonText, SystemColors::bgr(0, 0, 0));
    c->setRgb(SystemColors::ButtonShadow, SystemColors::bgr(172, 168, 153));
    c->setRgb(SystemColors::ButtonHighlight, SystemColors::bgr(255, 255, 255));
    c->setRgb(SystemColors::DarkShadow3D, SystemColors::bgr(113, 111, 100));
    c->setRgb(SystemColors::Light3D, SystemColors::bgr(241, 239, 226));
    c->setRgb(SystemColors::Highlight, SystemColors::bgr(49, 106, 197));
    c->setRgb(SystemColors::ActiveCaption, SystemColors::bgr(0, 84, 227));
    c->setRgb(SystemColors::InactiveCaption, SystemColors::bgr(122, 150, 223));
    c->setRgb(SystemColors::Window, SystemColors::bgr(255, 255, 255));
    c->setRgb(SystemColors::WindowText, SystemColors::bgr(0, 0, 0));
    c->setRgb(SystemColors::GrayText, SystemColors::bgr(172, 168, 153));
    return c;
}

inline std::shared_ptr<SimpleSite> pinnedSite(const QString& name = QStringLiteral("Control1")) {
    auto site = std::make_shared<SimpleSite>(name);
    site->setSystemColors(pinnedColors());
    return site;
}

// Creates a control of type T on a pinned site, placed anew, sized and shown.
template <class T>
std::unique_ptr<T> placed(int w, int h, std::shared_ptr<SimpleSite> site = pinnedSite()) {
    auto control = std::make_unique<T>();
    control->setSite(site);
    control->resize(w, h);
    control->initProperties();
    control->show();
    return control;
}

// Creates a control of type T inside parent at the geometry, placed anew and shown; the
// parent owns it.
template <class T>
T* placedIn(QWidget* parent, const QRect& geometry, std::shared_ptr<SimpleSite> site = pinnedSite()) {
    auto* control = new T(parent);
    control->setSite(std::move(site));
    control->setGeometry(geometry);
    control->initProperties();
    control->show();
    return control;
}

template <class T>
std::unique_ptr<T> loaded(const PropertyBag& bag, int w, int h, std::shared_ptr<SimpleSite> site = pinnedSite()) {
    auto control = std::make_unique<T>();
    control->setSite(site);
    control->resize(w, h);
    control->readProperties(bag);
    control->show();
    return control;
}

// Makes the widget paint its background in one colour.
inline void fillWith(QWidget* w, const QColor& color) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, color);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

inline std::uint32_t rgbAt(const QImage& image, int x, int y) {
    return SystemColors::fromQColor(QColor(image.pixel(x, y)));
}

inline void sendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

inline void click(QWidget* w, QPoint pos) {
    sendMouse(w, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
    sendMouse(w, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

inline void enter(QWidget* w, QPoint pos) {
    const QPointF p{pos};
    QEnterEvent e(p, p, w->mapToGlobal(p));
    QApplication::sendEvent(w, &e);
}

inline void leave(QWidget* w) {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

inline void focusIn(QWidget* w, Qt::FocusReason reason = Qt::TabFocusReason) {
    QFocusEvent e(QEvent::FocusIn, reason);
    QApplication::sendEvent(w, &e);
}

inline void key(QWidget* w, QEvent::Type type, int qtKey, const QString& text = {}) {
    QKeyEvent e(type, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(w, &e);
}

}  // namespace sv::ctl

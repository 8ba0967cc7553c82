/*
 * Builds a drawn button on a form that is never shown here, and drives it by sending Qt mouse,
 * enter and leave events straight to it. A test constructs the rig, brings the button into a look,
 * then reads pixels from the button's own surface image. Colours go in and come out with red in
 * the lowest byte, so both sides compare directly.
 */
#pragma once
// Shared set-up of the drawn button tests: a button on a container with a pinned site, put
// into one of its looks through the same events a user would cause.

#include "controls/drawn/ucButtons_H.h"
#include "controls/host/SimpleSite.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWidget>
#include <memory>

namespace drawnbutton {

enum class Look { Up, Down, Hot, Focused, Disabled, Checked };

inline const char* lookName(Look l) {
    switch (l) {
    case Look::Up: return "up";
    case Look::Down: return "down";
    case Look::Hot: return "hot";
    case Look::Focused: return "focused";
    case Look::Disabled: return "disabled";
    case Look::Checked: return "checked";
    }
    return "?";
}

// Face (212, 208, 200) and hover face (255, 224, 192) as plain RGB, black caption.
constexpr std::uint32_t kFace = 0xC8D0D4;
constexpr std::uint32_t kHover = 0xC0E0FF;

// The form is the button's Qt parent and deletes it, so the raw pointer must not be deleted or
// outlive the rig.
struct Rig {
    QWidget form;
    std::shared_ptr<sv::SimpleSite> site = std::make_shared<sv::SimpleSite>(QStringLiteral("Command1"));
    sv::ucButtons_H* button = nullptr;

    explicit Rig(int w = 75, int h = 23) {
        form.resize(400, 300);
        button = new sv::ucButtons_H(&form);
        button->setSite(site);
        button->setGeometry(10, 10, w, h);
        button->initProperties();
        button->setCaption(QString());
        button->setForeColor(0);
        button->setBackColor(kFace);
        button->setHoverBackColor(kHover);
    }

    // On a release the held-buttons set is empty, as Qt leaves out the button that caused the
    // event.
    void send(QEvent::Type type, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
        const QPointF local(at);
        QMouseEvent e(type, local, button->mapToGlobal(local), b,
                      type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : Qt::MouseButtons(b),
                      Qt::NoModifier);
        QApplication::sendEvent(button, &e);
    }
    void enter(QPoint at = {20, 10}) {
        const QPointF local(at);
        QEnterEvent e(local, local, button->mapToGlobal(local));
        QApplication::sendEvent(button, &e);
    }
    void leave() {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(button, &e);
    }
    void click(QPoint at = {20, 10}) {
        send(QEvent::MouseButtonPress, at);
        send(QEvent::MouseButtonRelease, at);
    }
    // The site must change first, since the notification carries only the property's name.
    void makeDefault() {
        site->setDisplayAsDefault(true);
        button->ambientChanged(QStringLiteral("DisplayAsDefault"));
    }

    // Nothing is reset beforehand, so looks add up on one rig; Down also leaves the button
    // hovered.
    void apply(Look look) {
        switch (look) {
        case Look::Up: break;
        case Look::Hot: enter(); break;
        case Look::Down: enter(); send(QEvent::MouseButtonPress, {20, 10}); break;
        case Look::Focused: makeDefault(); break;
        case Look::Disabled: button->setEnabledProperty(false); break;
        case Look::Checked: button->setMode(1); button->setValue(true); break;
        }
    }

    // Red 212, green 208, blue 200 gives 0xC8D0D4. Outside the image the result has its top byte
    // set, which no real pixel has.
    std::uint32_t px(int x, int y) const {
        const QImage& img = button->surfaceImage();
        if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return 0xFFFFFFFFu;
        const QRgb c = img.pixel(x, y);
        return std::uint32_t(qRed(c)) | (std::uint32_t(qGreen(c)) << 8) | (std::uint32_t(qBlue(c)) << 16);
    }
};

}  // namespace drawnbutton

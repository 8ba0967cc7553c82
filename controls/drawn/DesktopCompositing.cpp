/*
 * Tells callers whether translucent pixels will blend with the desktop. Platforms other than xcb,
 * builds without xcb support and a missing connection answer true at once; otherwise the X server
 * is asked for the selection's atom and then for its owner. Nothing is cached, so each such call
 * waits for the server's replies.
 */
#include "controls/drawn/DesktopCompositing.h"

#include <QGuiApplication>

#ifdef SV_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <cstdlib>
#endif

namespace sv {

bool DesktopCompositing::active() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return true;
#ifdef SV_HAVE_XCB
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return true;
    // The screen number is what follows the last "." of the display name (":0.1"), 0 without.
    const QByteArray display = qgetenv("DISPLAY");
    const int dot = display.lastIndexOf('.');
    const int colon = display.lastIndexOf(':');
    // A dot counts only after the colon, because a host name may hold dots of its own. ":0.1"
    // gives 1, ":0" gives 0.
    const int screen = dot > colon ? display.mid(dot + 1).toInt() : 0;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, quint16(name.size()), name.constData()), nullptr);
    if (!atom) return false;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    if (selection == XCB_ATOM_NONE) return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    const bool composed = owner && owner->owner != XCB_NONE;
    std::free(owner);
    return composed;
#else
    return true;
#endif
}

}  // namespace sv

#pragma once
// Whether the desktop composes translucent windows over what lies behind them. Under X11
// that needs a compositing manager (the owner of the _NET_WM_CM_S<screen> selection);
// without one a translucent pixel shows as its dark premultiplied colour, so a soft shadow
// would come out as a black band. Wayland and the off-screen platform always compose.

namespace sv {

class DesktopCompositing {
public:
    static bool active();
};

}  // namespace sv

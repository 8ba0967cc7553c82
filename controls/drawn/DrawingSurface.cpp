#include "controls/drawn/DrawingSurface.h"

#include <QHash>
#include <limits>

namespace sv {

namespace {
// All drawn controls live on the user-interface thread, so the registry and the handle series
// need no lock.
QHash<qlonglong, DrawingSurface*>& liveSurfaces() {
    static QHash<qlonglong, DrawingSurface*> surfaces;
    return surfaces;
}

qint32 nextHandle() {
    // Small numbers are left out: a count or an index a host passes by mistake finds no surface.
    static DrawingSurface::HandleSeries series(0x10000, std::numeric_limits<qint32>::max());
    return series.issue();
}
}  // namespace

DrawingSurface::DrawingSurface() : handle_(nextHandle()) {
    if (handle_ != 0) liveSurfaces().insert(handle_, this);
}

DrawingSurface::~DrawingSurface() {
    if (handle_ != 0) liveSurfaces().remove(handle_);
}

// Handle 0 is never registered, so it finds nothing.
DrawingSurface* DrawingSurface::find(qlonglong handle) { return liveSurfaces().value(handle, nullptr); }

}  // namespace sv

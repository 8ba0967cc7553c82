#include "controls/drawn/DrawingSurface.h"

#include <QHash>

namespace sv {

namespace {
QHash<qlonglong, DrawingSurface*>& liveSurfaces() {
    static QHash<qlonglong, DrawingSurface*> surfaces;
    return surfaces;
}
}  // namespace

DrawingSurface::DrawingSurface() { liveSurfaces().insert(surfaceHandle(), this); }

DrawingSurface::~DrawingSurface() { liveSurfaces().remove(surfaceHandle()); }

DrawingSurface* DrawingSurface::find(qlonglong handle) { return liveSurfaces().value(handle, nullptr); }

}  // namespace sv

#pragma once
// What the drawn controls hand out as their device-context handle (hDC): the image the control
// shows. A host passes a handle back to a drawing method of any drawn control (the progress
// bar's DrawLine, DrawGradient and pDraw), which then draws straight into what that control
// shows; the control's next full redraw paints over it. A handle stays the same for the life
// of its control and finds nothing once the control is gone.

#include <QImage>
#include <QtGlobal>

namespace sv {

class DrawingSurface {
public:
    DrawingSurface();
    virtual ~DrawingSurface();
    DrawingSurface(const DrawingSurface&) = delete;
    DrawingSurface& operator=(const DrawingSurface&) = delete;

    qlonglong surfaceHandle() const { return qlonglong(reinterpret_cast<quintptr>(this)); }
    // The live surface with that handle, or none.
    static DrawingSurface* find(qlonglong handle);

    // The image drawing goes to (it may be larger than the control).
    virtual QImage& drawingImage() = 0;
    // Shows on the screen what was drawn into the image, without painting the control anew.
    virtual void showDrawing() = 0;
};

}  // namespace sv

#pragma once
// What the drawn controls hand out as their device-context handle (hDC): the image the control
// shows. A host passes a handle back to a drawing method of any drawn control (the progress
// bar's DrawLine, DrawGradient and pDraw), which then draws straight into what that control
// shows; the control's next full redraw, or a repaint the system asks for, paints over it.
// A handle stays the same for the life of its control and finds nothing once the control is
// gone: numbers are never handed out twice while the process runs, so a host still holding
// the handle of a control gone cannot draw into one made after it.

#include <QImage>
#include <QtGlobal>

namespace sv {

class DrawingSurface {
public:
    // Hands out the numbers first..last in rising order, each once; 0 (no handle) once they
    // are spent. Handles are 32-bit integers to the hosts, so a series ends rather than wrap
    // round onto numbers that hosts may still hold.
    class HandleSeries {
    public:
        HandleSeries(qint32 first, qint32 last) : next_(first), last_(last) {}
        qint32 issue() { return next_ <= last_ ? qint32(next_++) : 0; }

    private:
        qint64 next_;
        qint64 last_;
    };

    DrawingSurface();
    virtual ~DrawingSurface();
    DrawingSurface(const DrawingSurface&) = delete;
    DrawingSurface& operator=(const DrawingSurface&) = delete;

    // 0 when the process has spent every handle: nothing can draw into this surface then.
    qlonglong surfaceHandle() const { return handle_; }
    // The live surface with that handle, or none.
    static DrawingSurface* find(qlonglong handle);

    // The image drawing goes to (it may be larger than the control).
    virtual QImage& drawingImage() = 0;
    // Shows on the screen what was drawn into the image, without painting the control anew.
    virtual void showDrawing() = 0;

protected:
    // A repaint the system asks for (the control shown, also when its window comes back from
    // being minimized, or resized) draws the whole control anew right then, over whatever
    // hosts drew into its surface; any paint after it shows the surface as it is, with what
    // hosts drew since. The system does not always paint after such an ask (a restored window
    // shows what it held), so a repaint left for the next paint would fall on a host's next
    // drawing. A control notes the ask and pays it at once; only when it cannot draw then (a
    // delayed run of changes) does its next paint pay it.
    void askSystemRepaint() { systemRepaintAsked_ = true; }
    // Whether a system repaint is owed; a full redraw pays it.
    bool systemRepaintOwed() const { return systemRepaintAsked_; }
    void systemRepaintPaid() { systemRepaintAsked_ = false; }

private:
    const qlonglong handle_;
    bool systemRepaintAsked_ = true;
};

}  // namespace sv

#include "controls/velumkit/ButtonFaceTable.h"

#include "controls/velumkit/XpFacePainter.h"

namespace sv::velumkit {

namespace {
struct Row {
    int type;
    const ButtonFacePainter* painter;
};
const XpFacePainter kXp;
const Row kRows[] = {
    {3, &kXp},
};
}  // namespace

const ButtonFacePainter* ButtonFaceTable::painter(int buttonType) {
    for (const Row& row : kRows)
        if (row.type == buttonType) return row.painter;
    return nullptr;
}

GdiRect ButtonFaceTable::focusRect(int buttonType, int w, int h) {
    if (const ButtonFacePainter* p = painter(buttonType)) return p->focusRect(w, h);
    return {4, 4, w - 4, h - 4};
}

QRegion ButtonFaceTable::region(int buttonType, int w, int h) {
    if (const ButtonFacePainter* p = painter(buttonType)) return p->region(w, h);
    return QRegion(0, 0, w, h);
}

}  // namespace sv::velumkit

#pragma once
// The OLE drag-and-drop events a hosted control passes on, over Qt's drag and drop: drop
// effects as the OLE bits (1 copy, 2 move, 0x80000000 scroll) and Qt's drop actions, the
// states of a drag over a control.

#include <QString>
#include <Qt>

namespace sv {

class OleDragDrop {
public:
    enum Effect : int { EffectNone = 0, EffectCopy = 1, EffectMove = 2, EffectScroll = int(0x80000000) };
    enum State : short { Enter = 0, Leave = 1, Over = 2 };

    static int effectsOf(Qt::DropActions actions);
    static Qt::DropActions actionsOf(int effects);
    // The one action a drop takes for the effect: copy before move; none for no effect.
    static Qt::DropAction actionOf(int effect);
    // The clipboard format number of a MIME type as the host's data object names it: 1 text,
    // 2 bitmap, 15 files, 0 for any other.
    static short formatOf(const QString& mimeType);
};

}  // namespace sv

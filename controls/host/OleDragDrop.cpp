/*
 * Maps Qt drop actions and MIME types to the OLE effect bits and clipboard format numbers, and
 * effects back to actions, keeping no state and leaving out whatever has no counterpart.
 */
#include "controls/host/OleDragDrop.h"

namespace sv {

int OleDragDrop::effectsOf(Qt::DropActions actions) {
    int effects = EffectNone;
    if (actions & Qt::CopyAction) effects |= EffectCopy;
    if (actions & Qt::MoveAction) effects |= EffectMove;
    return effects;
}

Qt::DropActions OleDragDrop::actionsOf(int effects) {
    // The scroll bit has no Qt action, so 0x80000002 gives MoveAction alone.
    Qt::DropActions actions;
    if (effects & EffectCopy) actions |= Qt::CopyAction;
    if (effects & EffectMove) actions |= Qt::MoveAction;
    return actions;
}

Qt::DropAction OleDragDrop::actionOf(int effect) {
    if (effect & EffectCopy) return Qt::CopyAction;
    if (effect & EffectMove) return Qt::MoveAction;
    return Qt::IgnoreAction;
}

short OleDragDrop::formatOf(const QString& mimeType) {
    // The prefix match also takes types with parameters, such as text/plain;charset=utf-8.
    if (mimeType.startsWith(QLatin1String("text/plain"))) return 1;
    if (mimeType.startsWith(QLatin1String("image/")) || mimeType == QLatin1String("application/x-qt-image")) return 2;
    if (mimeType == QLatin1String("text/uri-list")) return 15;
    return 0;
}

}  // namespace sv

#include "controls/host/OleDataObject.h"

namespace sv {

QVariant OleDataObject::retrieveData(const QString& mimeType, QMetaType type) const {
    if (!hasFormat(mimeType) && onMissing && !asking_) {
        // What the owner sets is kept for later reads; its own reads meanwhile ask nothing.
        asking_ = true;
        onMissing(mimeType);
        asking_ = false;
    }
    return QMimeData::retrieveData(mimeType, type);
}

}  // namespace sv

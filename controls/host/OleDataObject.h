#pragma once
// The data object of a drag a hosted control started (OLEStartDrag fills it): a format a drop
// target asks for that it does not hold yet is offered to its owner first (OLESetData).

#include <QMimeData>
#include <functional>

namespace sv {

// A format asked for that the data does not hold is first offered to onMissing (which may
// setData it), then read again.
class OleDataObject : public QMimeData {
    Q_OBJECT
public:
    std::function<void(const QString& format)> onMissing;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    mutable bool asking_ = false;
};

}  // namespace sv

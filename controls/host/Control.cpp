/*
 * Holds a control's site and its latest unreported error, which a member records and the caller
 * collects afterwards.
 */
#include "controls/host/Control.h"

#include <QMetaClassInfo>

namespace sv {

Control::Control(QWidget* parent) : QWidget(parent), site_(std::make_shared<ControlSite>()) {}

Control::~Control() = default;

void Control::setSite(std::shared_ptr<ControlSite> site) {
    // A null site is replaced by a default one, so site() can always dereference it.
    site_ = site ? std::move(site) : std::make_shared<ControlSite>();
    siteChanged();
}

void Control::raiseError(int number, const QString& description) {
    const QMetaObject* meta = metaObject();
    const int info = meta->indexOfClassInfo("ProgId");
    const QString source = info >= 0 ? QString::fromLatin1(meta->classInfo(info).value())
                                     : QString::fromLatin1(meta->className());
    // A second error before takeError replaces the first.
    pendingError_ = PendingError{number, description, source};
}

std::optional<Control::PendingError> Control::takeError() {
    auto e = std::move(pendingError_);
    // Moving from an optional leaves it engaged, so without the reset the error would be reported
    // again.
    pendingError_.reset();
    return e;
}

}  // namespace sv

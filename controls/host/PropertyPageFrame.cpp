/*
 * Puts a property page into a dialog and drives it by member name. The constructor passes the
 * selection to the page and sets the Apply button from the page's changed flag, after which the
 * page's own signal keeps the button current. OK and Apply share apply, which does nothing while
 * the page is unchanged.
 */
#include "controls/host/PropertyPageFrame.h"

#include "controls/host/Control.h"
#include "controls/host/ControlRegistry.h"
#include "controls/host/LateBound.h"
#include "core/Error.h"

#include <QHBoxLayout>
#include <QMetaClassInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace sv {

PropertyPageFrame::PropertyPageFrame(Control* page, const QList<QObject*>& selection, QWidget* parent)
    : QDialog(parent), page_(page) {
    setWindowTitle(page->windowTitle().isEmpty() ? QStringLiteral("Property Pages") : page->windowTitle());
    auto* layout = new QVBoxLayout(this);
    page->setParent(this);
    layout->addWidget(page);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    apply_ = new QPushButton(QStringLiteral("&Apply"), this);
    for (QPushButton* b : {ok_, cancel_, apply_}) buttons->addWidget(b);
    layout->addLayout(buttons);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, [this] {
        // The page is applied before the dialog closes. Cancel only rejects, so it does not take
        // back what Apply has already done.
        apply();
        accept();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply_, &QPushButton::clicked, this, &PropertyPageFrame::apply);
    // Connected before the selection is handed over, so a change the page reports while loading it
    // is heard too.
    LateBound::connect(page, "ChangedStateChanged", this, [this](const EventArgs&) { pageChanged(); });

    QVariantList controls;
    for (QObject* o : selection) controls.append(QVariant::fromValue(o));
    // The outer list is the argument list, so the controls are wrapped to arrive as one argument,
    // however many there are.
    LateBound::call(page, "setSelectedControls", QVariantList{QVariant(controls)});
    LateBound::call(page, "SelectionChanged");
    // A page that starts unchanged emits no signal, so the button's first state has to be set
    // here.
    pageChanged();
}

void PropertyPageFrame::pageChanged() { apply_->setEnabled(LateBound::get(page_, "Changed").toBool()); }

void PropertyPageFrame::apply() {
    if (!LateBound::get(page_, "Changed").toBool()) return;
    LateBound::call(page_, "ApplyChanges");
    // The flag is cleared after the apply call; on a PropertyPage this emits ChangedStateChanged,
    // which leads to pageChanged and disables Apply.
    LateBound::set(page_, "Changed", false);
}

QStringList PropertyPageFrame::pagesOf(const QObject* control) {
    if (!control) return {};
    const QMetaObject* meta = control->metaObject();
    const int info = meta->indexOfClassInfo("PropertyPages");
    if (info < 0) return {};
    // Empty parts are dropped but spaces stay: "A; B" gives "A" and " B", which is why openFor
    // trims the name it uses.
    return QString::fromLatin1(meta->classInfo(info).value()).split(';', Qt::SkipEmptyParts);
}

std::unique_ptr<PropertyPageFrame> PropertyPageFrame::openFor(ControlRegistry& registry, QObject* control,
                                                              QWidget* parent) {
    const QStringList pages = pagesOf(control);
    if (pages.isEmpty())
        throw Error(438, "The control has no property page", errorSource("PropertyPageFrame"));
    Control* page = registry.create(pages.first().trimmed());
    return std::make_unique<PropertyPageFrame>(page, QList<QObject*>{control}, parent);
}

}  // namespace sv

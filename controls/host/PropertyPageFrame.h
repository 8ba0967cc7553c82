#pragma once
// The designer's frame around a property page: the page with OK, Cancel and Apply. Apply is
// enabled while the page is marked changed; Apply and OK run the page's apply and clear the
// flag. The page may come from a control library (created through the registry), so it is
// reached only by name.

#include <QDialog>
#include <QList>
#include <QStringList>
#include <memory>

class QPushButton;

namespace sv {

class Control;
class ControlRegistry;

class PropertyPageFrame : public QDialog {
    Q_OBJECT
public:
    // page becomes the frame's child; selection goes to the page, which then hears that the
    // selection changed.
    PropertyPageFrame(Control* page, const QList<QObject*>& selection, QWidget* parent = nullptr);

    // The class identifiers of the pages a control declares (its "PropertyPages" class info).
    static QStringList pagesOf(const QObject* control);
    // A frame around the control's first property page, created through the registry;
    // throws sv::Error when the control declares no page or the page cannot be created.
    static std::unique_ptr<PropertyPageFrame> openFor(ControlRegistry& registry, QObject* control,
                                                      QWidget* parent = nullptr);

    Control* page() const { return page_; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    // Runs the page's apply and clears its changed flag.
    void apply();

private:
    void pageChanged();

    Control* page_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* apply_;
};

}  // namespace sv

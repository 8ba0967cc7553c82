#pragma once
// Tabs: the design-time property page of the tab strip. It edits one tab at a time, chosen
// with a scroll bar (caption, width, enabled, auto-size, picture), adds and deletes tabs, and
// reaches the strip only through its public members, by name.

#include "controls/host/Picture.h"
#include "controls/host/PropertyPage.h"

#include <QPointer>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QToolButton;

namespace sv::velumtabs {

class TabsPage : public PropertyPage {
    Q_OBJECT
    Q_CLASSINFO("ProgId", "Velumtabs.Tabs")

public:
    explicit TabsPage(QWidget* parent = nullptr);

    // The page's controls, for the designer and for tests.
    QLineEdit* txtIndex() const { return txtIndex_; }
    QScrollBar* hsb() const { return hsb_; }
    QPushButton* cmdAddTab() const { return cmdAddTab_; }
    QPushButton* cmdDelete() const { return cmdDelete_; }
    QLineEdit* txt(int i) const { return txt_[i]; }
    QCheckBox* chkTabEn() const { return chkTabEn_; }
    QCheckBox* chkAuto() const { return chkAuto_; }
    QGroupBox* frame1() const { return frame1_; }
    QLabel* picTab() const { return picTab_; }
    QToolButton* cmdOpenDlg() const { return cmdOpenDlg_; }
    QToolButton* cmdDel() const { return cmdDel_; }
    QLabel* lbl(int i) const { return lbl_[i]; }
    int currentIndex() const { return current_; }
    const Picture& picture() const { return picture_; }

protected:
    void applyChanges() override;
    void selectionChanged() override;

private:
    void scrollChanged(int value);
    void fillFields(int tab);
    void addTab();
    void deleteTab();
    void openPicture();
    void removePicture();
    void showPicture(const Picture& picture);
    void edited();
    int tabCount() const;
    void report(const QString& text);

    QPointer<QObject> strip_;
    int current_ = 0;
    bool filling_ = false;
    Picture picture_;

    QLabel* lbl_[4];
    QLineEdit* txtIndex_;
    QScrollBar* hsb_;
    QPushButton* cmdAddTab_;
    QPushButton* cmdDelete_;
    QLineEdit* txt_[3];
    QCheckBox* chkTabEn_;
    QCheckBox* chkAuto_;
    QGroupBox* frame1_;
    QLabel* picTab_;
    QToolButton* cmdOpenDlg_;
    QToolButton* cmdDel_;
};

}  // namespace sv::velumtabs

// The Tabs property page in its frame, offscreen: the fields show the chosen tab, edits mark
// the page changed, apply writes them into the strip, and the buttons add, delete and load.

#include "controls/host/PropertyPageFrame.h"
#include "controls/velumtabs/TabsPage.h"
#include "core/ServiceRecorder.h"
#include "tests/controls/velumtabs/TabStripTestSupport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::velumtabs;
using namespace sv::velumtabs::test;

namespace {

class TabsPageTest : public ::testing::Test {
protected:
    void open(int tabs, QList<QObject*> extra = {}) {
        strip_ = strip(400, 100, tsAlto, tabs);
        QList<QObject*> selection{strip_.get()};
        selection += extra;
        page_ = new TabsPage;
        frame_ = std::make_unique<PropertyPageFrame>(page_, selection);
        frame_->show();
    }
    PropertyBag bagOf(const XpTabStrip& s) {
        PropertyBag bag;
        s.writeProperties(bag);
        return bag;
    }
    QStringList messages() const { return recorder_.messages(); }

    ServiceRecorder recorder_;
    ScopedServices scoped_{recorder_};
    std::unique_ptr<XpTabStrip> strip_;
    TabsPage* page_ = nullptr;
    std::unique_ptr<PropertyPageFrame> frame_;
};

}  // namespace

TEST_F(TabsPageTest, TheFieldsShowTheFirstTabAndTheCaptionsAreItalian) {
    open(3);
    strip_->setTabCaption(1, "&Uno");
    page_->SelectionChanged();
    EXPECT_EQ(page_->txtIndex()->text(), "1");
    EXPECT_EQ(page_->hsb()->maximum(), 3);
    EXPECT_EQ(page_->txt(0)->text(), "&Uno");
    EXPECT_EQ(page_->txt(1)->text(), "60");
    EXPECT_TRUE(page_->chkTabEn()->isChecked());
    EXPECT_FALSE(page_->chkAuto()->isChecked());
    EXPECT_FALSE(page_->Changed());
    EXPECT_FALSE(frame_->applyButton()->isEnabled());
    EXPECT_EQ(page_->lbl(3)->text(), "Indice:");
    EXPECT_EQ(page_->lbl(0)->text(), "Testo:");
    EXPECT_EQ(page_->lbl(1)->text(), "Larghezza:");
    EXPECT_EQ(page_->lbl(2)->text(), "ToolTip Text :");
    EXPECT_EQ(page_->cmdAddTab()->text(), "&Aggiungi");
    EXPECT_EQ(page_->cmdDelete()->text(), "&Cancella");
    EXPECT_EQ(page_->frame1()->title(), "Icona");
    EXPECT_EQ(page_->size(), QSize(321, 210));
    EXPECT_EQ(page_->txt(0)->geometry(), QRect(98, 40, 217, 19));
}

TEST_F(TabsPageTest, EditingACaptionAndApplyingChangesTheStrip) {
    open(3);
    const QImage before = strip_->surfaceImage().copy();
    page_->txt(0)->setText("Primo");
    EXPECT_TRUE(page_->Changed());
    EXPECT_TRUE(frame_->applyButton()->isEnabled());
    frame_->applyButton()->click();
    EXPECT_EQ(strip_->TabCaption(1), "Primo");
    EXPECT_FALSE(page_->Changed());
    EXPECT_FALSE(frame_->applyButton()->isEnabled());
    // The strip was redrawn with the new caption: tab 1's area changed, tab 3's did not.
    const QImage after = strip_->surfaceImage();
    const TabRect r1 = strip_->tabRect(1), r3 = strip_->tabRect(3);
    EXPECT_NE(after.copy(r1.left, r1.top, r1.right - r1.left, r1.bottom - r1.top),
              before.copy(r1.left, r1.top, r1.right - r1.left, r1.bottom - r1.top));
    EXPECT_EQ(after.copy(r3.left, r3.top, r3.right - r3.left, r3.bottom - r3.top),
              before.copy(r3.left, r3.top, r3.right - r3.left, r3.bottom - r3.top));

    // Width, enabled and auto-size in one apply; OK applies too.
    page_->txt(1)->setText("75");
    page_->chkTabEn()->click();
    page_->chkAuto()->click();
    frame_->okButton()->click();
    EXPECT_EQ(strip_->TabWidth(1), 75);
    EXPECT_FALSE(strip_->TabEnabled(1));
    EXPECT_TRUE(strip_->AutoSize(1));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(TabsPageTest, AnEmptyWidthStoresSixtyAndABadOneIsReported) {
    open(2);
    strip_->setTabWidth(1, 90);
    page_->SelectionChanged();
    page_->txt(1)->clear();
    frame_->apply();
    EXPECT_EQ(strip_->TabWidth(1), 60);
    EXPECT_EQ(page_->txt(1)->text(), "60");

    page_->txt(0)->setText("Nuovo");
    page_->txt(1)->setText("abc");
    const PropertyBag kept = bagOf(*strip_);
    frame_->apply();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains("abc"));
    EXPECT_EQ(bagOf(*strip_), kept);  // nothing applied
    // The page stays usable: a number now applies everything.
    page_->txt(1)->setText("44");
    EXPECT_TRUE(page_->Changed());
    frame_->apply();
    EXPECT_EQ(strip_->TabWidth(1), 44);
    EXPECT_EQ(strip_->TabCaption(1), "Nuovo");
}

TEST_F(TabsPageTest, MovingTheScrollBarAppliesPendingEditsFirst) {
    open(3);
    page_->txt(0)->setText("Edited");
    page_->hsb()->setValue(2);
    EXPECT_EQ(strip_->TabCaption(1), "Edited");
    EXPECT_EQ(page_->currentIndex(), 2);
    EXPECT_EQ(page_->txtIndex()->text(), "2");
    EXPECT_EQ(page_->txt(0)->text(), "Tab2");
    // Moving without edits applies nothing.
    const PropertyBag kept = bagOf(*strip_);
    frame_->apply();
    page_->hsb()->setValue(3);
    EXPECT_EQ(bagOf(*strip_), kept);
}

TEST_F(TabsPageTest, AddAndDeleteTabs) {
    open(2);
    page_->txt(0)->setText("Shown");
    page_->cmdAddTab()->click();
    // Pending edits went to tab 1 first; the new tab is current and the page is changed.
    EXPECT_EQ(strip_->TabCaption(1), "Shown");
    EXPECT_EQ(strip_->NumberOfTabs(), 3);
    EXPECT_EQ(strip_->TabCaption(3), "Tab3");
    EXPECT_EQ(page_->hsb()->maximum(), 3);
    EXPECT_EQ(page_->currentIndex(), 3);
    EXPECT_EQ(page_->txtIndex()->text(), "1");
    EXPECT_TRUE(page_->chkTabEn()->isChecked());
    EXPECT_TRUE(page_->chkAuto()->isChecked());
    EXPECT_TRUE(page_->Changed());
    // The next apply writes the shown caption and width into the new tab.
    frame_->apply();
    EXPECT_EQ(strip_->TabCaption(3), "Shown");
    EXPECT_EQ(strip_->TabWidth(3), 60);

    page_->hsb()->setValue(3);
    page_->cmdDelete()->click();
    EXPECT_EQ(strip_->NumberOfTabs(), 2);
    EXPECT_EQ(page_->hsb()->maximum(), 2);
    EXPECT_TRUE(page_->Changed());
    frame_->apply();  // the deleted tab has nothing to apply to
    EXPECT_EQ(strip_->NumberOfTabs(), 2);
    EXPECT_TRUE(messages().isEmpty());

    // On a strip with one tab delete leaves it and still marks the page changed.
    page_->cmdDelete()->click();
    frame_->apply();
    page_->cmdDelete()->click();
    EXPECT_EQ(strip_->NumberOfTabs(), 1);
    EXPECT_TRUE(page_->Changed());
}

TEST_F(TabsPageTest, TheToolTipBoxHasNoEffectAndOnlyTheFirstStripIsEdited) {
    auto other = strip(400, 100, tsAlto, 2);
    open(2, {other.get()});
    const PropertyBag kept = bagOf(*strip_);
    page_->txt(2)->setText("A tip");
    EXPECT_TRUE(page_->Changed());
    frame_->apply();
    EXPECT_EQ(bagOf(*strip_), kept);
    page_->txt(0)->setText("First only");
    frame_->apply();
    EXPECT_EQ(strip_->TabCaption(1), "First only");
    EXPECT_EQ(other->TabCaption(1), "Tab1");
}

TEST_F(TabsPageTest, PicturesLoadFromTheDialogAndCancellingKeepsThem) {
    open(2);
    QTemporaryDir dir;
    const QString good = dir.filePath("tab.bmp");
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 200));
    ASSERT_TRUE(image.save(good, "BMP"));
    const QString bad = dir.filePath("broken.gif");
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }

    recorder_.fileReplies = {good, std::nullopt, bad};
    page_->cmdOpenDlg()->click();
    ASSERT_EQ(recorder_.count(ServiceRecorder::Kind::OpenFile), 1u);
    EXPECT_EQ(recorder_.calls[0].title, "Load Picture");
    EXPECT_EQ(recorder_.calls[0].arguments[0], "All Picture Files|*.bmp;*.ico;*.gif");
    EXPECT_EQ(page_->picTab()->size(), QSize(8, 6));  // the box sizes itself to the picture
    EXPECT_TRUE(page_->Changed());
    frame_->apply();
    EXPECT_EQ(Picture::fromVariant(strip_->TabPicture(1)).width(), 8);
    // Painted at the tab's left end, centred vertically: (L + 4 - 2, T + 10 - 3 - 1).
    EXPECT_EQ(at(*strip_, 4, 8), rgb(0, 0, 200));
    EXPECT_EQ(at(*strip_, 11, 13), rgb(0, 0, 200));
    EXPECT_NE(at(*strip_, 12, 14), rgb(0, 0, 200));

    page_->cmdOpenDlg()->click();  // cancelled: the picture stays, the page is changed
    EXPECT_EQ(page_->picture().width(), 8);
    EXPECT_TRUE(page_->Changed());
    page_->cmdOpenDlg()->click();  // a file that is not a picture is reported
    EXPECT_EQ(page_->picture().width(), 8);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains("broken.gif"));

    page_->cmdDel()->click();
    frame_->apply();
    EXPECT_TRUE(Picture::fromVariant(strip_->TabPicture(1)).isNull());
}

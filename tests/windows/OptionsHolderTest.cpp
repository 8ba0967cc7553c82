// The options holder: what outside readers see, the load, OK and the reset button.
#include "MainWindowFixture.h"

#include "core/Settings.h"
#include "windows/FrmConfiguration.h"

#include <QPushButton>
#include <QTest>
#include "controls/velumkit/XpCheckBox.h"
#include "controls/velumkit/XpCommandButton.h"
#include "controls/velumkit/XpTextBox.h"
#include <QTabWidget>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

using sv::FrmConfiguration;

// The options holder is one shared object for the whole program, so each test here starts without
// one and has to leave none behind. Otherwise the next test would read boxes loaded from an
// earlier test's settings.
class OptionsHolderTest : public svtest::MainWindowFixture {
protected:
    // Releases the holder before the base class discards the exit window and releases the library
    // database, so the holder goes while the rest of the program state still stands.
    void TearDown() override {
        FrmConfiguration::release();
        MainWindowFixture::TearDown();
    }
};

// The holder is created by instance() and never shown, as when other code only asks it for an
// option. The load keeps just the .ini files and sorts them: Italiano.ini is written first, yet
// English.ini stands at index 0, and notes.txt is left out.
TEST_F(OptionsHolderTest, OutsideReadersSeeUncheckedAndTheLanguageListIsFilled) {
    // The folder and its files have to exist before instance(), because the language list is
    // filled when the holder is created.
    QDir().mkpath(app + "/languages");
    for (const char* f : {"Italiano.ini", "English.ini", "notes.txt"})
        svtest::writeFile(app + "/languages/" + f, "x");
    EXPECT_FALSE(FrmConfiguration::exists());
    FrmConfiguration& c = FrmConfiguration::instance();
    EXPECT_FALSE(c.isVisible());
    EXPECT_EQ(c.ChkError1(), 0);
    EXPECT_EQ(c.ChkCritical(), 0);
    EXPECT_EQ(c.ChkUpdates(), 0);
    ASSERT_EQ(c.Combo1->count(), 2);
    EXPECT_EQ(c.Combo1->itemText(0), "English.ini");
    EXPECT_EQ(c.Combo1->itemText(1), "Italiano.ini");
    EXPECT_EQ(c.CmbDownEngine->count(), 2);
    EXPECT_EQ(c.statusPanel(2), "");
    EXPECT_EQ(c.windowTitle(), "Sonavelle Configuration");
    EXPECT_EQ(c.SSTab1->count(), 5);
}

// No languages folder is made here, so filling the list fails. The error goes to the status panel
// and not to a message box, and the options after it still load: the tooltip tick, the cover
// folder and the masked proxy field.
TEST_F(OptionsHolderTest, MissingLanguagesFolderIsReportedAndTheLoadGoesOn) {
    sv::globale().showTooltips = true;
    sv::globale().coverFolder = "/music/covers";
    FrmConfiguration& c = FrmConfiguration::instance();
    EXPECT_EQ(c.statusPanel(2), "76 Path not found");
    EXPECT_EQ(c.ChkTooltip->Value(), 1);
    EXPECT_EQ(c.TxtCoverDir->Text().toString(), "/music/covers");
    EXPECT_EQ(c.txtProxy[3]->PasswordChar(), "*");
    EXPECT_TRUE(recorder.calls.empty());
}

// Traces three typed folders through ok(): one without a slash gains it, one with a slash stays as
// it is, and an empty one stays empty instead of turning into "/", which would name the root
// folder.
TEST_F(OptionsHolderTest, OkStoresTheOptionsAndTheCoverFolderWithOneTrailingSlash) {
    struct Case { const char* typed; const char* stored; };
    for (const Case& k : {Case{"/music/covers", "/music/covers/"}, Case{"/music/covers/", "/music/covers/"},
                          Case{"", ""}}) {
        FrmConfiguration& c = FrmConfiguration::instance();
        c.TxtCoverDir->setText(k.typed);
        c.ChkShowDM->setChecked(true);
        c.TxtCustom[10]->setText("Label 11");
        c.txtProxy[3]->setText("secret");
        c.ok();
        EXPECT_EQ(sv::globale().coverFolder, k.stored);
        EXPECT_EQ(sv::globale().showDownloadMonitor, "1");
        EXPECT_EQ(sv::globale().customFieldLabels[10], "Label 11");
        EXPECT_EQ(sv::globale().proxySettings[3], "secret");
        EXPECT_TRUE(QFileInfo::exists(sv::Settings::filePath()));
    }
    EXPECT_TRUE(recorder.messages().isEmpty());  // no language chosen: no restart message
    FrmConfiguration& c = FrmConfiguration::instance();
    // The button's handler only fills the text boxes with the folders below the program folder.
    // The stored settings change in ok(), which is not called again here.
    emit c.xpCommandButton2->Click();
    EXPECT_EQ(c.TxtCoverDir->Text().toString(), app + "/covers/");
    EXPECT_EQ(c.TxtPhotoDir->Text().toString(), app + "/photos/");
    EXPECT_EQ(sv::globale().photoFolder, "");  // nothing stored until OK
}

TEST_F(OptionsHolderTest, ChoosingALanguageAsksForARestart) {
    QDir().mkpath(app + "/languages");
    svtest::writeFile(app + "/languages/English.ini", "x");
    FrmConfiguration& c = FrmConfiguration::instance();
    c.Combo1->setCurrentIndex(0);
    // Qt emits activated() for a choice by the user and not for setCurrentIndex(), so the test
    // sends the signal itself to reach the handler that notes the changed language.
    emit c.Combo1->activated(0);
    EXPECT_TRUE(c.languageChanged());
    c.ok();
    EXPECT_EQ(recorder.messages(), QStringList{"You need to restart Sonavelle!"});
    EXPECT_EQ(sv::globale().languageFile, "English.ini");
}

// Runs the reset twice, with a scripted Cancel and then a scripted OK. Cancel keeps the 4096 bytes
// and leaves 2 in msgAnswer; OK sets the total to 0 and leaves 1.
TEST_F(OptionsHolderTest, ResetAsksAndResetsTheDownloadTotalOnlyOnOk) {
    FrmConfiguration& c = FrmConfiguration::instance();
    sv::globale().downloadTotalBytes = 4096;
    recorder.messageReplies.push_back(sv::MsgAnswer::Cancel);
    c.resetDownloadTotal();
    EXPECT_EQ(sv::globale().downloadTotalBytes, 4096);
    EXPECT_EQ(sv::globale().msgAnswer, 2);
    // Stops the test here if no question was asked, since the next lines read calls[0].
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].text, FrmConfiguration::kResetQuestion);
    EXPECT_EQ(recorder.calls[0].title, "Warning");
    EXPECT_EQ(recorder.calls[0].buttons, sv::MsgButtons::OkCancel);
    EXPECT_EQ(recorder.calls[0].icon, sv::MsgIcon::Question);

    recorder.messageReplies.push_back(sv::MsgAnswer::Ok);
    c.resetDownloadTotal();
    EXPECT_EQ(sv::globale().downloadTotalBytes, 0);
    EXPECT_EQ(sv::globale().msgAnswer, 1);
}

// These boxes change the program-wide switches at the click itself, without waiting for ok(). A
// second click on the tooltip box has to turn its switch off again.
TEST_F(OptionsHolderTest, ClickHandlersSetTheProgramWideSwitches) {
    FrmConfiguration& c = FrmConfiguration::instance();
    c.Check2->click();
    c.ChkProxy->click();
    QTest::mouseClick(c.ChkTooltip, Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_EQ(c.ChkTooltip->Value(), 1);
    EXPECT_TRUE(sv::globale().useImageConverter);
    EXPECT_TRUE(sv::globale().proxyEnabled);
    EXPECT_TRUE(sv::globale().showTooltips);
    QTest::mouseClick(c.ChkTooltip, Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_FALSE(sv::globale().showTooltips);
    c.Command3->click();
    EXPECT_FALSE(c.isVisible());
}

// The stored text becomes a tick only for "1". A single null character and "0" load as unticked
// without an error, while "7" is no valid box value: it is reported in the status panel and the
// box stays unticked.
TEST_F(OptionsHolderTest, MonitorOptionLoadsFromItsDigit) {
    struct Case { QString stored; bool checked; const char* status; };
    for (const Case& k : {Case{QString(QChar(0)), false, ""}, Case{"1", true, ""},
                          Case{"0", false, ""}, Case{"7", false, "380 Invalid property value"}}) {
        // Without this folder the load would put "76 Path not found" into the same status panel,
        // and the cases that expect it empty would fail.
        QDir().mkpath(app + "/languages");
        sv::globale().showDownloadMonitor = k.stored;
        FrmConfiguration& c = FrmConfiguration::instance();
        EXPECT_EQ(c.ChkShowDM->isChecked(), k.checked);
        EXPECT_EQ(c.statusPanel(2), k.status);
        // The option is read when the holder is created, so each case needs a new one to see its
        // own stored text.
        FrmConfiguration::release();
    }
}

}  // namespace

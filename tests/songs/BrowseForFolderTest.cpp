// The folder picker against scripted dialogs, and the real dialog driven offscreen.

#include "songs/cBrowseForFolder.h"

#include "core/Error.h"
#include "core/ServiceRecorder.h"
#include "core/Services.h"
#include "songs/FolderBrowserDialog.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using sv::cBrowseForFolder;
using sv::FolderDialogControl;
using sv::FolderDialogHost;
using sv::FolderDialogListener;
using sv::FolderDialogRequest;
using sv::FolderDialogResult;

namespace {

// A dialog that records what the picker asked of it.
struct ScriptedDialog : FolderDialogControl {
    // There is no real window behind this dialog, so the tests that use it can run the picker's
    // logic without showing anything.
    QWidget* dialogWindow() override { return nullptr; }
    void setSelection(const QString& path) override { selections << path; }
    void setStatusText(const QString& text) override { statuses << text; }
    // Each call is kept, not just the latest state. An empty list therefore means that the picker
    // left the OK button alone.
    void enableOk(bool enabled) override { okStates.push_back(enabled); }
    void takeFocus() override { ++focus; }

    QStringList selections;
    QStringList statuses;
    std::vector<bool> okStates;
    int focus = 0;
};

class BrowseForFolderTest : public ::testing::Test {
protected:
    // A failed assertion here skips the test body, so no test works with the path of a folder that
    // was not created.
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    QTemporaryDir tmp;
};

TEST_F(BrowseForFolderTest, FlagsFollowTheBooleanProperties) {
    cBrowseForFolder picker;
    EXPECT_EQ(picker.Title(), "Choose Folder");
    // A new picker asks for nothing, so the flags checked below come from the properties alone.
    EXPECT_EQ(picker.DialogFlags(), 0u);
    struct Case {
        void (cBrowseForFolder::*set)(bool);
        unsigned flags;
    };
    const Case cases[] = {
        {&cBrowseForFolder::setEditBox, 0x10},       {&cBrowseForFolder::setStatusText, 0x04},
        {&cBrowseForFolder::setFileSystemOnly, 0x09}, {&cBrowseForFolder::setValidateEditBox, 0x20},
        {&cBrowseForFolder::setUseNewUI, 0x40},
    };
    unsigned all = 0;
    // Each property is tried on a picker of its own, to see its exact bits, and also added to the
    // shared one, to see that the setters do not wipe each other's bits. Together they give 0x10 |
    // 0x04 | 0x09 | 0x20 | 0x40 = 0x7D.
    for (const Case& c : cases) {
        cBrowseForFolder one;
        (one.*c.set)(true);
        EXPECT_EQ(one.DialogFlags(), c.flags);
        (picker.*c.set)(true);
        all |= c.flags;
    }
    EXPECT_EQ(picker.DialogFlags(), all);
}

TEST_F(BrowseForFolderTest, ADialogRunRelaysItsNotificationsAndReturnsThePath) {
    const QString folder = tmp.path();
    cBrowseForFolder picker;
    picker.setTitle("Pick one");
    picker.setStatusText(true);
    // The extra "/./" has to be gone from both the request and the property once the dialog is
    // opened.
    picker.setInitialDir(folder + "/./");
    ScriptedDialog dialog;
    FolderDialogRequest seen;
    QStringList events;
    // SetStatus() is valid from inside this signal, so the picker must already know its dialog
    // when it reports the start.
    QObject::connect(&picker, &cBrowseForFolder::Initialized, [&] {
        events << "init";
        picker.SetStatus("hello");
    });
    // The handler answers through the pointer. It starts as true, and writing false refuses the
    // folder; the signal has to be handled directly, because the picker reads the answer when the
    // handlers return.
    QObject::connect(&picker, &cBrowseForFolder::SelectionChanged, [&](const QString& p, bool* ok) {
        events << "sel " + p;
        EXPECT_TRUE(*ok);
        if (p.endsWith("/no")) *ok = false;
    });
    // While this object lives, the picker runs the given function in place of the real dialog. The
    // function plays the user: what it calls on the listener are the dialog's notifications, and
    // what it returns is the choice.
    FolderDialogHost::Scoped scoped([&](const FolderDialogRequest& r, FolderDialogListener& l) {
        seen = r;
        l.dialogInitialized(dialog);
        l.dialogSelectionChanged(dialog, folder + "/no");
        l.dialogSelectionChanged(dialog, folder);
        // Called before the function returns, as the picker accepts this just while a dialog is
        // open.
        picker.SetFolder(folder);
        return FolderDialogResult{folder, "chosen"};
    });

    EXPECT_EQ(picker.BrowseForFolder(), folder);
    EXPECT_EQ(picker.DisplayName(), "chosen");
    EXPECT_EQ(seen.title, "Pick one");
    EXPECT_EQ(seen.flags, 0x04u);
    EXPECT_EQ(seen.initialDir, folder);
    EXPECT_EQ(picker.InitialDir(), folder);  // stored as the full path once opened
    EXPECT_EQ(events, (QStringList{"init", "sel " + folder + "/no", "sel " + folder}));
    // The initial folder is selected first, then the one SetFolder asked for.
    EXPECT_EQ(dialog.selections, (QStringList{folder, folder}));
    EXPECT_EQ(dialog.focus, 1);
    // The status line shows each new selection's path; the first handler disabled OK once.
    EXPECT_EQ(dialog.statuses, (QStringList{"hello", folder + "/no", folder}));
    // Accepting the second folder brings no enableOk(true) from the picker. Enabling OK again for
    // a new selection is left to the dialog, as the test with the real one shows.
    EXPECT_EQ(dialog.okStates, (std::vector<bool>{false}));
}

TEST_F(BrowseForFolderTest, FailedValidationDisablesOkAndAsksWhetherToStay) {
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        cBrowseForFolder picker;
        QString eventText;
        QObject::connect(&picker, &cBrowseForFolder::ValidationFailed, [&](const QString& text, bool* keepOpen) {
            eventText = text;
            EXPECT_FALSE(*keepOpen);
            *keepOpen = keep;
        });
        ScriptedDialog dialog;
        // Starts as the opposite of the expected answer, so the check below cannot pass unless the
        // listener's reply was stored.
        bool stays = !keep;
        FolderDialogHost::Scoped scoped([&](const FolderDialogRequest&, FolderDialogListener& l) {
            l.dialogInitialized(dialog);
            stays = l.dialogValidationFailed(dialog, "no such");
            return FolderDialogResult{};
        });
        // A default result stands for a dialog closed without a choice, and the picker turns it
        // into empty text.
        EXPECT_EQ(picker.BrowseForFolder(), "");
        EXPECT_EQ(stays, keep);
        EXPECT_EQ(eventText, "Path invalid: no such");
        // The status line property was not switched on here, yet the failure text still goes to
        // the dialog, worded as in the signal.
        EXPECT_EQ(dialog.statuses, QStringList{"Path invalid: no such"});
        EXPECT_EQ(dialog.okStates, (std::vector<bool>{false}));
    }
}

TEST_F(BrowseForFolderTest, WithoutHandlersOkStaysEnabledAndValidationCloses) {
    cBrowseForFolder picker;
    ScriptedDialog dialog;
    // Starts as true, so that the false expected below has to come from the picker's own default.
    bool stays = true;
    FolderDialogHost::Scoped scoped([&](const FolderDialogRequest&, FolderDialogListener& l) {
        l.dialogInitialized(dialog);
        l.dialogSelectionChanged(dialog, "/");
        stays = l.dialogValidationFailed(dialog, "x");
        return FolderDialogResult{};
    });
    picker.BrowseForFolder();
    EXPECT_FALSE(stays);
    EXPECT_EQ(dialog.okStates, (std::vector<bool>{false}));  // only the failed validation
}

TEST_F(BrowseForFolderTest, OperationsOutsideAnOpenDialogRaise26002) {
    cBrowseForFolder picker;
    FolderDialogHost::Scoped scoped([](const FolderDialogRequest&, FolderDialogListener& l) {
        // This dialog dies when the function returns. The picker has to forget it by then, or the
        // calls below would reach a destroyed object instead of raising the error.
        ScriptedDialog d;
        l.dialogInitialized(d);
        return FolderDialogResult{};
    });
    picker.BrowseForFolder();
    const std::function<void()> calls[] = {
        [&] { picker.SetStatus("x"); },
        [&] { picker.SetFolder("/"); },
        [&] { picker.DialogHwnd(); },
    };
    for (const auto& call : calls) {
        try {
            call();
            // Reached when a call raises nothing. The failure is not fatal, so the remaining calls
            // are still tried.
            ADD_FAILURE() << "no error raised";
        } catch (const sv::Error& e) {
            EXPECT_EQ(e.number(), 26002);
            EXPECT_EQ(e.description(), "Operation invalid unless dialog is displayed.");
            EXPECT_EQ(e.source(), "Sonavelle.cBrowseForFolder");
        }
    }
}

TEST_F(BrowseForFolderTest, APathThatCannotBeMadeFullRaisesTheSystemError) {
    cBrowseForFolder picker;
    bool opened = false;
    FolderDialogHost::Scoped scoped([&](const FolderDialogRequest&, FolderDialogListener&) {
        opened = true;
        return FolderDialogResult{};
    });
    // One name of 5000 characters is beyond what Linux accepts for a file name or a whole path.
    const QString tooLong = "/" + QString(5000, 'a');
    // The first path has a null character in its middle, which no system path can contain; each
    // path is paired with the error code expected for it.
    const std::pair<QString, int> cases[] = {{QString("a") + QChar(0) + "b", EINVAL}, {tooLong, ENAMETOOLONG}};
    for (const auto& [path, code] : cases) {
        picker.setRootDir(path);
        try {
            picker.BrowseForFolder();
            ADD_FAILURE() << "no error raised";
        } catch (const sv::Error& e) {
            // The system's error code is added to a fixed base. On Linux EINVAL is 22, which gives
            // -2147192482, and ENAMETOOLONG is 36, which gives -2147192468.
            EXPECT_EQ(e.number(), -2147192504LL + code);
            EXPECT_EQ(e.description(), std::strerror(code));
            EXPECT_EQ(e.source(), "Sonavelle.cBrowseForFolder");
        }
    }
    EXPECT_FALSE(opened);  // the error leaves before the dialog opens
}

TEST_F(BrowseForFolderTest, SpecialFoldersMapToThisDesktopsFolders) {
    const QByteArray home = qgetenv("HOME");
    // The home folder is moved to the temporary one, so the profile's expected path is known. This
    // comes before the table is built, so that the music folder in it is looked up under the same
    // home.
    qputenv("HOME", tmp.path().toUtf8());
    cBrowseForFolder picker;
    const std::pair<int, QString> cases[] = {
        {0x28, tmp.path()},                                                       // the profile
        {0x0D, QStandardPaths::writableLocation(QStandardPaths::MusicLocation)},  // music
        {0x03, QString()},                                                        // control panel
        {0x0A, QString()},                                                        // recycle bin
        {0x7FFF, QString()},                                                      // unknown
    };
    for (const auto& [csidl, want] : cases) EXPECT_EQ(picker.SpecialFolderLocation(csidl), want) << csidl;
    // The tests share one process, so the old value has to come back. The checks above are not
    // fatal ones, so a mismatch does not skip this line.
    qputenv("HOME", home);
}

TEST_F(BrowseForFolderTest, RootAndInitialFoldersThatDoNotExistGiveNoItem) {
    cBrowseForFolder picker;
    picker.setRootDir(tmp.path() + "/missing");
    // A relative path with a detour: it is made full against the current folder and shortened to
    // "inner" there.
    picker.setInitialDir("relative/../inner");
    FolderDialogRequest seen;
    ScriptedDialog dialog;
    FolderDialogHost::Scoped scoped([&](const FolderDialogRequest& r, FolderDialogListener& l) {
        seen = r;
        l.dialogInitialized(dialog);
        return FolderDialogResult{};
    });
    picker.BrowseForFolder();
    // The dialog gets empty text for folders that do not exist, while the properties checked below
    // keep the full paths.
    EXPECT_EQ(seen.rootDir, "");
    EXPECT_EQ(seen.initialDir, "");
    EXPECT_TRUE(dialog.selections.isEmpty());
    EXPECT_EQ(picker.RootDir(), tmp.path() + "/missing");
    EXPECT_EQ(picker.InitialDir(), QDir::current().absoluteFilePath("inner"));
}

TEST_F(BrowseForFolderTest, TheServicesFolderPickPlaysTheDialogInTests) {
    sv::ServiceRecorder recorder;
    sv::ScopedServices scoped(recorder);
    // The first reply picks a folder, and the empty one stands for a cancelled dialog.
    recorder.folderReplies = {tmp.path() + "/", std::nullopt};
    cBrowseForFolder picker;
    picker.setTitle("Where?");
    int initialized = 0;
    QObject::connect(&picker, &cBrowseForFolder::Initialized, [&] { ++initialized; });
    // The reply comes back as it was given, with its trailing slash, whereas the display name is
    // the bare folder name.
    EXPECT_EQ(picker.BrowseForFolder(), tmp.path() + "/");
    EXPECT_EQ(picker.DisplayName(), QDir(tmp.path()).dirName());
    EXPECT_EQ(picker.BrowseForFolder(), "");
    // The cancelled run reports its start as well, so handlers must not take this signal for a
    // choice.
    EXPECT_EQ(initialized, 2);
    ASSERT_EQ(recorder.count(sv::ServiceRecorder::Kind::PickFolder), 2u);
    EXPECT_EQ(recorder.calls[0].title, "Where?");

    // A handler that refuses the folder leaves nothing chosen.
    recorder.folderReplies = {tmp.path()};
    // Connected after the earlier runs, so that those were accepted and just the last one is
    // refused.
    QObject::connect(&picker, &cBrowseForFolder::SelectionChanged, [](const QString&, bool* ok) { *ok = false; });
    EXPECT_EQ(picker.BrowseForFolder(), "");
}

TEST_F(BrowseForFolderTest, TheRealDialogShowsStatusEnablesOkAndValidatesTypedNames) {
    QDir(tmp.path()).mkpath("music/rock");
    const QString music = tmp.path() + "/music";
    cBrowseForFolder picker;
    picker.setRootDir(tmp.path());
    picker.setInitialDir(music);
    picker.setStatusText(true);
    picker.setEditBox(true);
    picker.setValidateEditBox(true);
    QStringList failures;
    QObject::connect(&picker, &cBrowseForFolder::ValidationFailed, [&](const QString& t, bool* keep) {
        failures << t;
        *keep = failures.size() == 1;  // stay open the first time only
    });
    QObject::connect(&picker, &cBrowseForFolder::SelectionChanged, [](const QString& p, bool* ok) {
        if (p.endsWith("/rock")) *ok = false;
    });

    // Here the function builds the real dialog on the picker's own request and listener, and then
    // drives it by direct calls. No event loop runs, so each call has to take effect before the
    // next line.
    FolderDialogHost::Scoped scoped([&](const FolderDialogRequest& r, FolderDialogListener& l) {
        sv::FolderBrowserDialog dialog(r, l);
        dialog.show();  // the dialog reports itself initialised and selects the initial folder
        EXPECT_EQ(dialog.selectedPath(), music);
        EXPECT_EQ(dialog.statusLine(), music);
        EXPECT_TRUE(dialog.okEnabled());
        // The edit box shows the last part of the path, not the whole of it.
        EXPECT_EQ(dialog.editBox()->text(), "music");

        dialog.setSelection(music + "/rock");
        EXPECT_FALSE(dialog.okEnabled());  // the handler refused it
        // Going back to an accepted folder has to undo the refusal, so OK does not stay disabled
        // after one bad selection.
        dialog.setSelection(music);
        EXPECT_TRUE(dialog.okEnabled());

        dialog.editBox()->setText("nowhere");
        // Does what pressing OK would do. The typed name matches no folder, and as this is the
        // first failure the handler asks to stay open.
        dialog.acceptChoice();  // the handler keeps the dialog open
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.statusLine(), "Path invalid: nowhere");
        EXPECT_FALSE(dialog.okEnabled());

        dialog.editBox()->setText("rock");  // a folder under the selection
        // "rock" is looked up under the selected music folder, which gives the full path returned
        // below.
        dialog.acceptChoice();
        EXPECT_FALSE(dialog.isVisible());
        return dialog.result();
    });
    EXPECT_EQ(picker.BrowseForFolder(), music + "/rock");
    EXPECT_EQ(picker.DisplayName(), "rock");
    // A single entry proves that the second typed name passed validation; otherwise the handler
    // would have been called again.
    EXPECT_EQ(failures, QStringList{"Path invalid: nowhere"});
}

}  // namespace

int main(int argc, char** argv) {
    // Listing the tests happens without a display too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created after the platform is chosen, since Qt reads that variable here, and before the
    // tests, as the real dialog is a widget and needs an application object. It lives until the
    // last test is done.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// Creates controls from the built control library through the registry, as the program's
// windows do: registration manifests in a temporary data folder, creation by ProgID and by
// class identifier, form data with stored bags, members by name and events.

#include "controls/host/Control.h"
#include "controls/host/ControlLibrary.h"
#include "controls/host/ControlRegistry.h"
#include "controls/host/FormHost.h"
#include "controls/host/LateBound.h"
#include "controls/host/Picture.h"
#include "core/Error.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <map>
#include <memory>

#include <sys/stat.h>

using namespace sv;

namespace {

// SV_APP_DIR is a string literal set by the build and is joined to the file name at compile time.
const QString kLibrary = QStringLiteral(SV_APP_DIR "/libvelumkit.so");

// Each test gets a new fixture object, and so a fresh data folder with the manifests written into
// it. The folder is deleted with the fixture, so no test sees what another one registered.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Checked first, because the path of a folder that could not be made must not go into the
        // environment.
        ASSERT_TRUE(dataHome_.isValid());
        // Must come before the registration, which writes its manifests below this folder.
        // Otherwise they would land in the data folder of the user who runs the tests.
        qputenv("XDG_DATA_HOME", dataHome_.path().toLocal8Bit());
        ControlRegistry::registerLibrary(kLibrary);
    }
    QTemporaryDir dataHome_;
};

}  // namespace

TEST_F(RegistryTest, RegistrationWritesOneManifestPerClassUnderTheDataFolder) {
    const QDir folder(dataHome_.path() + "/Sonavelle/controls");
    EXPECT_EQ(ControlLibrary::manifestFolder(), folder.path());
    // Sorted by name, because the comparison below depends on the order.
    const QStringList files = folder.entryList({"*.json"}, QDir::Files, QDir::Name);
    EXPECT_EQ(files, QStringList({"Velumkit.xpCheckBox.json", "Velumkit.xpComboBox.json",
                                  "Velumkit.xpCommandButton.json", "Velumkit.xpFrame.json", "Velumkit.xpLabel.json",
                                  "Velumkit.xpListBox.json", "Velumkit.xpOptionButton.json",
                                  "Velumkit.xpTextBox.json"}));
    QFile file(folder.filePath("Velumkit.xpCommandButton.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject m = QJsonDocument::fromJson(file.readAll()).object();
    // Stored windows may name a class by this identifier alone, so a change would leave them
    // unable to find their control.
    EXPECT_EQ(m.value("classId").toString(), "{1DD3DF84-DBBB-4C10-ACFD-A5DA8E7CAE65}");
    EXPECT_EQ(m.value("interfaceId").toString(), "{F12655CB-269C-44FB-831A-B43A1AE3D228}");
    EXPECT_EQ(m.value("eventInterfaceId").toString(), "{017F337C-F350-4334-B6B4-F5A7C0F99934}");
    EXPECT_EQ(m.value("defaultMember").toString(), "Caption");
    // Compared as files and not as text, so another spelling of the same path still matches.
    EXPECT_EQ(QFileInfo(m.value("library").toString()), QFileInfo(kLibrary));
    const QJsonObject typeLibrary = m.value("typeLibrary").toObject();
    EXPECT_EQ(typeLibrary.value("id").toString(), "{9E84B96B-D8F2-4F20-8FB1-50807249B30F}");
    EXPECT_EQ(typeLibrary.value("version").toString(), "1.0");
    // The button types enumeration has no 10.
    bool found = false;
    for (const QJsonValue& e : typeLibrary.value("enumerations").toArray()) {
        if (e.toObject().value("name") != "ButtonTypes") continue;
        found = true;
        QStringList names;
        for (const QJsonValue& member : e.toObject().value("members").toArray()) {
            EXPECT_NE(member.toObject().value("value").toInt(), 10);
            names << member.toObject().value("name").toString();
        }
        EXPECT_TRUE(names.contains("Windows XP"));
        EXPECT_EQ(names.size(), 14);
    }
    EXPECT_TRUE(found);

    ControlRegistry::unregisterLibrary(kLibrary);
    // Unregistering takes away every manifest that the registration wrote.
    EXPECT_TRUE(folder.entryList({"*.json"}, QDir::Files).isEmpty());
}

TEST_F(RegistryTest, RegisteringAgainRewritesOnlyAManifestThatDiffers) {
    // Every start registers the controls: manifests that already say the same stay the very
    // files they were (same inode, never replaced), and a damaged one is written again.
    const QDir folder(dataHome_.path() + "/Sonavelle/controls");
    // Maps each manifest to its inode number. Equal content would not tell a file left alone from
    // one replaced by an identical copy, but the inode does.
    const auto inodes = [&] {
        std::map<QString, ino_t> out;
        for (const QString& name : folder.entryList({"*.json"}, QDir::Files)) {
            struct stat st {};
            EXPECT_EQ(::stat(QFile::encodeName(folder.filePath(name)).constData(), &st), 0);
            out[name] = st.st_ino;
        }
        return out;
    };
    const auto before = inodes();
    ASSERT_EQ(before.size(), 8u);
    QFile button(folder.filePath("Velumkit.xpCommandButton.json"));
    ASSERT_TRUE(button.open(QIODevice::ReadOnly));
    // The content as first written, against which the repaired file is compared.
    const QByteArray written = button.readAll();
    button.close();

    ControlRegistry::registerLibrary(kLibrary);
    // A second registration with nothing to change must leave all eight files in place.
    EXPECT_EQ(inodes(), before);

    // Truncating keeps the same inode, so the new number expected below can only come from the
    // registration.
    ASSERT_TRUE(button.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Half the text is no longer valid JSON, as after a write that was broken off.
    button.write(written.left(written.size() / 2));
    button.close();
    ControlRegistry::registerLibrary(kLibrary);
    ASSERT_TRUE(button.open(QIODevice::ReadOnly));
    EXPECT_EQ(button.readAll(), written);
    button.close();
    auto after = inodes();
    EXPECT_NE(after["Velumkit.xpCommandButton.json"], before.at("Velumkit.xpCommandButton.json"));
    // Putting the old number back for the one repaired file lets a single comparison show that the
    // other seven were not touched.
    after["Velumkit.xpCommandButton.json"] = before.at("Velumkit.xpCommandButton.json");
    EXPECT_EQ(after, before);
}

TEST_F(RegistryTest, CreatesControlsByProgIdOrClassIdentifier) {
    ControlRegistry registry;
    // The registry finds its classes through the manifests that SetUp has written.
    ASSERT_EQ(registry.classes().size(), 8);
    // Letter case does not matter in either form, and the braces round a class identifier may be
    // left out.
    const QString refs[] = {"Velumkit.xpCommandButton", "velumkit.XPCOMMANDBUTTON",
                            "{1DD3DF84-DBBB-4C10-ACFD-A5DA8E7CAE65}", "1dd3df84-dbbb-4c10-acfd-a5da8e7cae65"};
    for (const QString& ref : refs) {
        // The caller owns the control that create returns.
        std::unique_ptr<Control> c(registry.create(ref));
        ASSERT_NE(c, nullptr) << ref.toStdString();
        EXPECT_EQ(LateBound::get(c.get(), "Version").toString(), "2.0.6");
    }
    std::unique_ptr<Control> box(registry.create("Velumkit.xpTextBox"));
    EXPECT_TRUE(LateBound::hasMember(box.get(), "InputType"));
    try {
        registry.create("Velumkit.xpNothing");
        ADD_FAILURE();
    } catch (const Error& e) {
        // An unknown class is thrown as error 429 and does not come back as a null pointer.
        EXPECT_EQ(e.number(), 429);
    }
}

TEST_F(RegistryTest, TheLibraryCanUnloadOnlyWhenNoControlLives) {
    ControlRegistry registry;
    // Loading the same file again gives the copy already in the process, so this handle sees the
    // controls that the registry creates.
    QLibrary library(kLibrary);
    ASSERT_TRUE(library.load());
    auto canUnload = reinterpret_cast<DllCanUnloadNowFn>(library.resolve("DllCanUnloadNow"));
    ASSERT_NE(canUnload, nullptr);
    // Held as a plain pointer so that the delete below marks the exact moment when the library
    // becomes free to unload.
    auto* c = registry.create("Velumkit.xpFrame");
    EXPECT_EQ(canUnload(), ControlResult::False);
    delete c;
    EXPECT_EQ(canUnload(), ControlResult::Ok);
    auto getClassObject = reinterpret_cast<DllGetClassObjectFn>(library.resolve("DllGetClassObject"));
    // Starts as a non-null marker that is never followed, so the check for null proves that the
    // failed call cleared it.
    void* factory = reinterpret_cast<void*>(1);
    EXPECT_EQ(getClassObject("{00000000-0000-0000-0000-000000000000}", &factory), ControlResult::ClassNotAvailable);
    EXPECT_EQ(factory, nullptr);
    // A null class identifier is an invalid argument, which is a different answer from a class the
    // library does not have.
    EXPECT_EQ(getClassObject(nullptr, &factory), ControlResult::InvalidArgument);
    // Nothing but the four entry points is visible.
    EXPECT_EQ(library.resolve("_ZN2sv7Control10raiseErrorEiRK7QString"), nullptr);
}

TEST_F(RegistryTest, AWindowLoadsItsFormDataAndHandlesEvents) {
    // Keys stand in lower case in stored windows; the button and a text box inside a frame.
    const QByteArray json = R"({"controls": [
      {"name": "Frame1", "class": "Velumkit.xpFrame", "left": 0, "top": 0, "width": 3000, "height": 1500,
       "properties": {"Caption": "Options"}},
      {"name": "CmdClose", "class": "{1DD3DF84-DBBB-4C10-ACFD-A5DA8E7CAE65}", "left": 120, "top": 1600,
       "width": 1215, "height": 375,
       "properties": {"btype": 3, "tx": "Close", "enab": true, "coltype": 1, "focusr": true,
                      "bcol": 16777215, "bcolo": 16777215, "fcol": 0, "fcolo": 16711680, "hand": false}},
      {"name": "TxtID", "class": "Velumkit.xpTextBox", "container": "Frame1", "left": 150, "top": 300,
       "width": 1500, "height": 315, "properties": {"inputtype": 4, "text": ""}},
      {"name": "Check1", "class": "Velumkit.xpCheckBox", "left": 120, "top": 2100, "width": 1500, "height": 300}
    ]})";
    const FormData form = FormData::fromJson(json);
    QWidget window;
    window.resize(400, 300);
    ControlRegistry registry;
    // The table is shared with the host and handed over before load, so the controls have these
    // colours from their first painting.
    auto colors = std::make_shared<SystemColors>();
    colors->setRgb(SystemColors::ButtonFace, SystemColors::bgr(200, 100, 0));
    FormHost host(&window, registry);
    host.setSystemColors(colors);
    QStringList shown;
    // Collects the titles, so that the test can check them without a dialog on the screen. It is
    // set before load to catch messages from there too.
    host.setMessageHandler([&](const SimpleSite::Message& m) { shown << m.title; });
    host.load(form);
    window.show();

    // Controls are found by name in any letter case.
    Control* button = host.control("cmdclose");
    ASSERT_NE(button, nullptr);
    // The short stored key "tx" has become the Caption property, and "btype" the ButtonType.
    EXPECT_EQ(LateBound::get(button, "Caption").toString(), "Close");
    EXPECT_EQ(LateBound::get(button, "ButtonType").toInt(), 3);
    // Twips divided by 15: 120 gives 8, 1600 gives 106.67 and so 107, 1215 gives 81, and 375 gives
    // 25.
    EXPECT_EQ(button->geometry(), QRect(8, 107, 81, 25));
    // The container named in the data becomes the parent widget.
    EXPECT_EQ(host.control("TxtID")->parentWidget(), host.control("Frame1"));
    // A numeric box shows an empty stored text as 0.
    EXPECT_EQ(LateBound::get(host.control("TxtID"), "Text").toString(), "0");
    // A check box placed without a bag takes its name as caption.
    EXPECT_EQ(LateBound::get(host.control("Check1"), "Caption").toString(), "Check1");

    // The button was painted across the library boundary from the window's colour table:
    // gradient row 5 of a scheme-1 button starts from the pinned face colour.
    const QImage face = button->grab().toImage();
    const QColor row5 = face.pixelColor(5, 5);
    // The face colour has red 200 and blue 0. A grey from some default table would have both equal
    // and fail here.
    EXPECT_GT(row5.red(), row5.blue());

    int clicks = 0;
    LateBound::connect(button, "Click", &window, [&](const EventArgs&) { ++clicks; });
    // A press lists the left button as held, while the release further down lists none.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // sendEvent delivers at once, so the count can be checked without running an event loop.
    QApplication::sendEvent(button, &press);
    QApplication::sendEvent(button, &release);
    EXPECT_EQ(clicks, 1);

    // Extender Enabled goes through the button's own Enabled; a disabled button does not click.
    host.setEnabled("CmdClose", false);
    EXPECT_FALSE(LateBound::get(button, "Enabled").toBool());
    // The button reports the change under the key it is stored by, not under the property name.
    EXPECT_EQ(host.site("CmdClose")->changes().last(), "ENAB");

    // Extender position, visibility and tooltip.
    host.move("Frame1", 300, 450);
    // 300 and 450 twips are 20 and 30 pixels, and the extender position of the site follows the
    // move.
    EXPECT_EQ(host.control("Frame1")->pos(), QPoint(20, 30));
    EXPECT_EQ(host.site("Frame1")->extenderLeft(), 20);
    host.setVisible("Frame1", false);
    EXPECT_FALSE(host.control("Frame1")->isVisible());
    host.setToolTipText("TxtID", "The song number");
    // The tooltip must sit on the inner widget that takes the focus.
    EXPECT_EQ(host.control("TxtID")->focusProxy()->toolTip(), "The song number");

    // A control's message reaches the window's handler.
    LateBound::set(button, "IcoSemaforo", 1);
    LateBound::set(button, "PictureOver", Picture(QImage(2, 2, QImage::Format_RGB32), Picture::Bitmap).toVariant());
    // The list has been filling since load, so this also shows that no earlier step produced a
    // message.
    EXPECT_EQ(shown, QStringList({"Errore ..."}));

    const FormData saved = host.saveAll();
    // An ASSERT, because the lines below index into the list. The controls keep the order in which
    // they were loaded.
    ASSERT_EQ(saved.controls.size(), 4);
    EXPECT_EQ(saved.controls[1].bag.readString("tx"), "Close");
    // The default passed here is true, so false can only come from the saved bag and shows that
    // the disabling was stored.
    EXPECT_FALSE(saved.controls[1].bag.readBool("ENAB", true));
    EXPECT_EQ(saved.controls[2].container, "Frame1");
    // Saved data loads again.
    QWidget second;
    FormHost again(&second, registry);
    // Goes through JSON text into a second window, so nothing can be left over from the first
    // host.
    again.load(FormData::fromJson(saved.toJson()));
    EXPECT_EQ(LateBound::get(again.control("CmdClose"), "Caption").toString(), "Close");
}

// A window shows one face colour: controls whose BackColor is the system face take the colour
// of the window they stand on, not the desktop scheme's face, and a page of a tab widget
// paints that colour around them. Pages of two colours, as a window's grey and a dark panel.
TEST_F(RegistryTest, ControlsWearTheFaceColourOfTheWindowTheyStandOn) {
    const QByteArray json = R"({"controls": [
      {"name": "Frame1", "class": "Velumkit.xpFrame", "left": 0, "top": 0, "width": 3000, "height": 1200,
       "properties": {"Caption": "Options"}},
      {"name": "Check1", "class": "Velumkit.xpCheckBox", "left": 120, "top": 1500, "width": 1500, "height": 300}
    ]})";
    // Two colours, so that a control painting a fixed grey cannot pass by matching one of them.
    for (const QColor face : {QColor(239, 239, 239), QColor(40, 60, 80)}) {
        SCOPED_TRACE(face.name().toStdString());
        QWidget page;
        // The colour has to be in the page's palette before the host is made and the form loaded,
        // because the controls take it from there.
        QPalette pal = page.palette();
        pal.setColor(QPalette::Window, face);
        page.setPalette(pal);
        page.resize(300, 200);
        ControlRegistry registry;
        FormHost host(&page, registry);
        host.load(FormData::fromJson(json));
        page.show();
        // Lets the pending show and paint events run before the page is grabbed.
        QApplication::processEvents();
        // A plain QWidget has this off, so the host must have turned it on for the page to paint
        // its own colour.
        EXPECT_TRUE(page.autoFillBackground());
        ASSERT_NE(host.site("Check1"), nullptr);
        // The site's colour table must hold the page colour too, since the controls paint from
        // that table.
        EXPECT_EQ(SystemColors::toQColor(host.site("Check1")->systemColors().rgb(SystemColors::ButtonFace)), face);
        const QImage shot = page.grab().toImage();
        // The check box covers 100 by 20 pixels from (8, 100), so the first point is (105, 102).
        // The points are in widget units and are scaled by the device pixel ratio, because the
        // grabbed image is in device pixels.
        const QWidget* check = host.control("Check1");
        // Right of the caption inside the check box, inside the frame, and on the page itself.
        for (const QPoint p : {check->geometry().topRight() + QPoint(-2, 2), QPoint(40, 40), QPoint(290, 190)})
            EXPECT_EQ(shot.pixelColor(p * shot.devicePixelRatio()), face) << p.x() << "," << p.y();
    }
}

TEST_F(RegistryTest, BadFormDataIsRefusedWithAClearError) {
    // In order: text that is no JSON, a missing name, two names that differ only in case, an
    // unknown container, an unknown class, a width far beyond the int range, and a negative width.
    const QByteArray cases[] = {
        "not json",
        R"({"controls": [{"class": "Velumkit.xpFrame"}]})",
        R"({"controls": [{"name": "A", "class": "Velumkit.xpFrame"}, {"name": "a", "class": "Velumkit.xpFrame"}]})",
        R"({"controls": [{"name": "A", "class": "Velumkit.xpFrame", "container": "Nowhere"}]})",
        R"({"controls": [{"name": "A", "class": "Nobody.Nothing"}]})",
        R"({"controls": [{"name": "A", "class": "Velumkit.xpCommandButton", "width": 1e12, "height": 300}]})",
        R"({"controls": [{"name": "A", "class": "Velumkit.xpCommandButton", "width": -15, "height": 300}]})",
    };
    ControlRegistry registry;
    for (const QByteArray& json : cases) {
        // A new window for each case, so controls made before one refusal cannot disturb the next.
        QWidget window;
        FormHost host(&window, registry);
        // Parsing and loading stand in one expression, because a case may be refused at either
        // step.
        EXPECT_THROW(host.load(FormData::fromJson(json)), Error) << json.constData();
    }
}

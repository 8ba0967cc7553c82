// The strip and its property page created from the built libvelumtabs.so through the
// registry, as a host does: manifests, creation by ProgID and class identifier, members by
// name, events, the exported symbols, and the page opened in its frame.

#include "controls/host/Control.h"
#include "controls/host/ControlLibrary.h"
#include "controls/host/ControlRegistry.h"
#include "controls/host/LateBound.h"
#include "controls/host/PropertyPageFrame.h"
#include "controls/host/SimpleSite.h"
#include "core/Error.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace sv;

namespace {

// SV_APP_DIR must be defined by the build as a string literal, because it is joined to the file
// name at compile time.
const QString kLibrary = QStringLiteral(SV_APP_DIR "/libvelumtabs.so");
const char* const kStripId = "{4BBA59D8-2746-448E-BA4F-FE3DD1E359A5}";

// Fixture that gives each test its own data folder with the library freshly registered in it, so a
// test may unregister the library or count manifests without touching the user's folder or another
// test.
class VelumtabsRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so nothing is registered when
        // there is no temporary folder.
        ASSERT_TRUE(dataHome_.isValid());
        // Has to precede the registration, which would otherwise see the previous data folder. The
        // variable stays set after the test, and the next SetUp replaces it.
        qputenv("XDG_DATA_HOME", dataHome_.path().toLocal8Bit());
        ControlRegistry::registerLibrary(kLibrary);
    }
    // A strip placed anew on a site, as a form host places it.
    static std::unique_ptr<Control> placed(ControlRegistry& registry, const QString& ref) {
        std::unique_ptr<Control> c(registry.create(ref));
        c->setSite(std::make_shared<SimpleSite>("xpTabStrip1"));
        c->resize(300, 60);
        c->initProperties();
        return c;
    }
    // Deletes the folder and whatever was registered in it when the fixture is destroyed, so no
    // TearDown is needed.
    QTemporaryDir dataHome_;
};

}  // namespace

TEST_F(VelumtabsRegistryTest, RegistrationWritesTheStripAndItsPage) {
    const QDir folder(ControlLibrary::manifestFolder());
    // Compares the whole sorted listing, so a surplus manifest fails as well as a missing one.
    EXPECT_EQ(folder.entryList({"*.json"}, QDir::Files, QDir::Name),
              QStringList({"Velumtabs.Tabs.json", "Velumtabs.xpTabStrip.json"}));
    QFile file(folder.filePath("Velumtabs.xpTabStrip.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject m = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(m.value("classId").toString(), kStripId);
    EXPECT_EQ(m.value("interfaceId").toString(), "{6C81D581-1C0D-4B29-8468-6274C43263B3}");
    EXPECT_EQ(m.value("eventInterfaceId").toString(), "{6960C467-569F-4354-A5FE-59D3FE546B5D}");
    const QJsonObject typeLibrary = m.value("typeLibrary").toObject();
    EXPECT_EQ(typeLibrary.value("id").toString(), "{D67BE30F-C6A3-48F0-81AC-0CFF8ED351F0}");
    EXPECT_EQ(typeLibrary.value("version").toString(), "4.0");
    const QJsonObject alignment = typeLibrary.value("enumerations").toArray().first().toObject();
    EXPECT_EQ(alignment.value("name").toString(), "eTabAlignment");
    QStringList members;
    // Joins name and number so that one comparison checks names, values and order. toInt() gives 0
    // for a missing value, so only tsAlto could pass without one.
    for (const QJsonValue& v : alignment.value("members").toArray())
        members << QStringLiteral("%1=%2").arg(v["name"].toString()).arg(v["value"].toInt());
    EXPECT_EQ(members, QStringList({"tsAlto=0", "tsSinistra=1", "tsDestra=2", "tsBasso=3"}));

    ControlRegistry::unregisterLibrary(kLibrary);
    EXPECT_TRUE(folder.entryList({"*.json"}, QDir::Files).isEmpty());
}

TEST_F(VelumtabsRegistryTest, CreatesTheStripByProgIdOrClassIdentifier) {
    ControlRegistry registry;
    // The lookup has to ignore case and accept a class identifier with or without braces.
    for (const QString& ref : {QStringLiteral("Velumtabs.xpTabStrip"), QStringLiteral("velumtabs.XPTABSTRIP"),
                               QString::fromLatin1(kStripId), QStringLiteral("4bba59d8-2746-448e-ba4f-fe3dd1e359a5")}) {
        auto strip = placed(registry, ref);
        EXPECT_EQ(LateBound::get(strip.get(), "NumberOfTabs").toInt(), 1) << ref.toStdString();
    }
    auto strip = placed(registry, "Velumtabs.xpTabStrip");
    QList<short> pressed;
    // Connected before AddTab, so the list below also shows that adding a tab raises no TabPressed
    // and that selecting one from code raises it once.
    LateBound::connect(strip.get(), "TabPressed", strip.get(),
                       [&](const EventArgs& e) { pressed << e.value(0).value<short>(); });
    // The strip starts with one tab, so the added one makes the result 2.
    EXPECT_EQ(LateBound::call(strip.get(), "AddTab", {90, QStringLiteral("&Due")}).toInt(), 2);
    LateBound::set(strip.get(), "SelectedTab", 2);
    EXPECT_EQ(pressed, QList<short>({0}));
    EXPECT_EQ(LateBound::get(strip.get(), "TabCaption", {2}).toString(), "&Due");
    EXPECT_EQ(LateBound::getById(strip.get(), 0x68030010).toInt(), 22);  // TabHeight
    try {
        LateBound::get(strip.get(), "TabWidth", {3});
        // Reached only if reading tab 3 of a two-tab strip does not throw; without it the test
        // would pass silently.
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 381);
    }
}

TEST_F(VelumtabsRegistryTest, OnlyTheFourEntryPointsAreExported) {
    ControlRegistry registry;
    QLibrary library(kLibrary);
    ASSERT_TRUE(library.load());
    for (const char* name : {"DllRegisterServer", "DllUnregisterServer", "DllGetClassObject", "DllCanUnloadNow"})
        EXPECT_NE(library.resolve(name), nullptr) << name;
    // The mangled form of sv::Control::raiseError(int, const QString&). Keep it in step with the
    // signature, since an outdated name is never found and the check would prove nothing.
    EXPECT_EQ(library.resolve("_ZN2sv7Control10raiseErrorEiRK7QString"), nullptr);
    EXPECT_EQ(library.resolve("_ZN2sv8services"), nullptr);
    auto canUnload = reinterpret_cast<DllCanUnloadNowFn>(library.resolve("DllCanUnloadNow"));
    {
        // The inner scope destroys the strip before the second query. The registry outlives it, so
        // the registry alone must not keep the library in use.
        auto strip = placed(registry, "Velumtabs.xpTabStrip");
        EXPECT_EQ(canUnload(), ControlResult::False);
    }
    EXPECT_EQ(canUnload(), ControlResult::Ok);
}

TEST_F(VelumtabsRegistryTest, ThePropertyPageOpensInItsFrameAndEditsTheStrip) {
    ControlRegistry registry;
    auto strip = placed(registry, "Velumtabs.xpTabStrip");
    strip->show();
    EXPECT_EQ(PropertyPageFrame::pagesOf(strip.get()), QStringList({"{E36A81E5-6285-478B-9799-1C9BBCBAB840}"}));
    auto frame = PropertyPageFrame::openFor(registry, strip.get());
    frame->show();
    EXPECT_EQ(frame->windowTitle(), "Tabs");
    auto* caption = frame->page()->findChild<QLineEdit*>("txt(0)");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "Tab1");
    EXPECT_FALSE(frame->applyButton()->isEnabled());
    // setText() emits textChanged but not textEdited, so the page has to notice changes made from
    // code too.
    caption->setText("Library");
    EXPECT_TRUE(frame->applyButton()->isEnabled());
    // click() does nothing on a disabled button, so this step depends on the edit having enabled
    // it.
    frame->applyButton()->click();
    // Read from the strip rather than the page, to show that Apply carried the text across.
    EXPECT_EQ(LateBound::get(strip.get(), "TabCaption", {1}).toString(), "Library");

    // A control without pages has none to open.
    QWidget plain;
    EXPECT_THROW(PropertyPageFrame::openFor(registry, &plain), Error);
}

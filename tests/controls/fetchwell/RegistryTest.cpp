// The download control created from the built library through the registry, as a window
// creates it.

#include "controls/host/Control.h"
#include "controls/host/ControlLibrary.h"
#include "controls/host/ControlRegistry.h"
#include "controls/host/FormHost.h"
#include "controls/host/LateBound.h"
#include "core/Error.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace sv;

namespace {
// SV_APP_DIR must be a string literal given by the build, since it is joined to the file name at
// compile time.
const QString kLibrary = QStringLiteral(SV_APP_DIR "/libfetchwell.so");
}

TEST(FetchwellRegistry, RegistersOneClassAndCreatesItByProgIdOrClassId) {
    QTemporaryDir dataHome;
    ASSERT_TRUE(dataHome.isValid());
    // Must come before registerLibrary() and manifestFolder(): the manifest then goes into the
    // temporary folder, not into the data folder of whoever runs the test.
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    ControlRegistry::registerLibrary(kLibrary);

    QFile file(ControlLibrary::manifestFolder() + "/Fetchwell.Downloader.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject m = QJsonDocument::fromJson(file.readAll()).object();
    // The manifest's ids are compared as exact text, braces and capitals included, while the
    // lookup below also takes the class id in lower case without braces.
    EXPECT_EQ(m.value("classId").toString(), "{E98C7A1D-BFB2-4F25-8BB0-FC310C5006A6}");
    EXPECT_EQ(m.value("progId").toString(), "Fetchwell.Downloader");
    EXPECT_EQ(m.value("interfaceId").toString(), "{4A2095E3-F1C8-47AF-89EA-8DAA75B680A0}");
    EXPECT_EQ(m.value("eventInterfaceId").toString(), "{5C64E7D1-4280-44A0-916A-CC73F896F0D7}");
    const QJsonObject typeLibrary = m.value("typeLibrary").toObject();
    EXPECT_EQ(typeLibrary.value("name").toString(), "Fetchwell");
    EXPECT_EQ(typeLibrary.value("id").toString(), "{907484C9-F79D-44D2-9B4A-D807E266FA3D}");
    EXPECT_EQ(typeLibrary.value("version").toString(), "2.0");

    // Made after the registration so that it finds the manifest; the data folder is fresh, so
    // exactly one class is expected.
    ControlRegistry registry;
    ASSERT_EQ(registry.classes().size(), 1);
    for (const QString& ref : {QString("Fetchwell.Downloader"), QString("e98c7a1d-bfb2-4f25-8bb0-fc310c5006a6")}) {
        std::unique_ptr<Control> c(registry.create(ref));
        ASSERT_NE(c, nullptr);
        // The control is used by member name alone, as a window uses it: this file does not
        // include the control's own header.
        EXPECT_EQ(LateBound::get(c.get(), "RemotePort").toInt(), 80);
        EXPECT_EQ(LateBound::call(c.get(), "GetProtocol", {"ftp://x/y"}).toString(), "2");
        for (const char* member : {"URL", "UserName", "RequestTimeout", "RemoteHost", "Proxy", "Protocol", "Password",
                                   "FileSize", "SourceURL", "TargetFile", "StillExecuting", "Cancel", "Execute",
                                   "DownloadFile", "AsyncRead", "CancelAsyncRead"})
            EXPECT_TRUE(LateBound::hasMember(c.get(), member)) << member;
        // Signals are looked up by normalized signature, with argument types but no names or
        // blanks; indexOfSignal() gives -1 for one that is missing or has other types.
        for (const char* event : {"AsyncReadComplete(QVariantMap)", "AsyncReadProgress(QVariantMap)",
                                  "DownloadError(QString)", "DownloadComplete()", "StateChanged(short)"})
            EXPECT_GE(c->metaObject()->indexOfSignal(event), 0) << event;
        // The error of a refused address reaches the caller.
        EXPECT_THROW(LateBound::call(c.get(), "GetProtocol", {"mailto:x"}), Error);
        QStringList errors;
        LateBound::connect(c.get(), "DownloadError", c.get(),
                           [&](const EventArgs& e) { errors << e.value(0).toString(); });
        // Neither URL nor TargetFile has been set, so the download is refused at once. Unlike
        // GetProtocol, which throws, DownloadFile reports this through its event.
        LateBound::call(c.get(), "DownloadFile");
        EXPECT_EQ(errors, QStringList({"Error : In DownloadFile"}));
    }

    QLibrary library(kLibrary);
    ASSERT_TRUE(library.load());
    // resolve() looks for plain C names, so an entry point that lost its C linkage would come back
    // null here.
    for (const char* entry : {"DllRegisterServer", "DllUnregisterServer", "DllGetClassObject", "DllCanUnloadNow"})
        EXPECT_NE(library.resolve(entry), nullptr) << entry;
    // A C++ member of the host's Control class must not be reachable through the library. The name
    // encodes the parameter types, so if the signature changes this text has to change with it, or
    // the check no longer tests anything.
    EXPECT_EQ(library.resolve("_ZN2sv7Control10raiseErrorEiRK7QString"), nullptr);

    // Comes last because creating the control above depends on the manifest that this removes.
    ControlRegistry::unregisterLibrary(kLibrary);
    EXPECT_FALSE(QFile::exists(file.fileName()));
}

// With no secret store, a window saving a control with a password gets a clear error, and
// nothing of the password is in what the control wrote.
TEST(FetchwellRegistry, SavingAPasswordWithoutASecretStoreIsAnError) {
    QTemporaryDir dataHome;
    ASSERT_TRUE(dataHome.isValid());
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Without a bus address, a client may still look for a socket named bus in the runtime folder,
    // so that variable is pointed at a folder that does not exist.
    qputenv("XDG_RUNTIME_DIR", dataHome.path().toLocal8Bit() + "/no-runtime");
    ControlRegistry::registerLibrary(kLibrary);
    ControlRegistry registry;
    QWidget window;
    FormHost host(&window, registry);
    FormData form;
    ControlDeclaration declaration;
    declaration.name = "Downloader1";
    declaration.classRef = "Fetchwell.Downloader";
    form.controls.append(declaration);
    host.load(form);
    Control* d = host.control("Downloader1");
    ASSERT_NE(d, nullptr);
    LateBound::set(d, "UserName", "me");
    // A save without a password succeeds even here, which ties the error below to the password and
    // not to the missing store alone.
    EXPECT_NO_THROW(host.save("Downloader1"));
    LateBound::set(d, "Password", "hunter2");
    try {
        host.save("Downloader1");
        ADD_FAILURE() << "saved without a secret store";
    } catch (const Error& e) {
        // Given as a plain number because the control's constants are in a header this file does
        // not include.
        EXPECT_EQ(e.number(), 35780);
        EXPECT_NE(e.description().find("secret store"), std::string::npos);
    }
    // One control that cannot be saved makes the save of the whole window fail.
    EXPECT_THROW(host.saveAll(), Error);
    // Once the password is cleared the window saves again, without a Password entry.
    LateBound::set(d, "Password", "");
    const PropertyBag bag = host.save("Downloader1");
    EXPECT_FALSE(bag.contains("Password"));
    EXPECT_EQ(bag.readString("UserName"), "me");
    // qgetenv() gives an empty value for an unset variable. The bus address was only removed, so
    // if it was empty there is nothing to undo; the runtime folder was overwritten, so it has to
    // be unset again.
    if (!bus.isEmpty()) qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    if (!runtime.isEmpty()) qputenv("XDG_RUNTIME_DIR", runtime); else qunsetenv("XDG_RUNTIME_DIR");
}

/*
 * Checks how a control's members are reached at run time by name, by dispatch identifier and by
 * event name, using a small Probe control that has a member for each case. Reads, writes and calls
 * go through LateBound to the Probe's properties and invokable methods, and an error raised inside
 * one of them reaches the caller as a thrown Error. Events pass pointers to their arguments, so a
 * handler's change is visible to the control as soon as the emit returns. The Probe is declared in
 * a source file, which is why its moc output is included at the end.
 */
#include "controls/host/Control.h"
#include "controls/host/LateBound.h"
#include "core/Error.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace sv;

namespace {

// A control with one of each kind of member.
class Probe : public Control {
    Q_OBJECT
    Q_CLASSINFO("ProgId", "Test.Probe")
    Q_CLASSINFO("DispIds", "Caption=0;Count=0x68030001;Item=0x68030002;Reset=0x60030003")
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(int Count READ Count WRITE setCount)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledProperty)

public:
    QString Caption() const { return caption_; }
    void setCaption(const QString& v) { caption_ = v; }
    int Count() const { return count_; }
    void setCount(int v) {
        // The return keeps the old count after the error, and the failure test relies on that.
        if (v < 0) {
            raiseError(380, "Invalid property value");
            return;
        }
        count_ = v;
    }
    bool Enabled() const { return enabled_; }
    // Sets only the control's own flag and leaves the widget's enabled state alone, so a test can
    // tell which of the two was reached.
    void setEnabledProperty(bool v) { enabled_ = v; }
    // An index out of range reads as an empty string, while setItem raises an error for it.
    Q_INVOKABLE QString Item(int index) const { return items_.value(index); }
    // An indexed write to "Item" ends up in this method.
    Q_INVOKABLE void setItem(int index, const QString& v) {
        if (index < 0 || index >= items_.size()) return raiseError(381, "Invalid property array index");
        items_[index] = v;
    }
    Q_INVOKABLE void AddItem(const QVariant& item) { items_ << item.toString(); }
    // The second overload stands for an optional index, and the number of arguments decides which
    // one is called.
    Q_INVOKABLE void AddItem(const QVariant& item, int index) { items_.insert(index, item.toString()); }
    Q_INVOKABLE void Reset() { items_.clear(); }
    Q_INVOKABLE void Scale(int& value, bool& scaled, int factor) {
        value *= factor;
        scaled = true;
        // Keeps the result inside the control, where a test can read it without getting the
        // reference argument back.
        lastScaled = value;
    }
    int lastScaled = 0;

    void fireKey(short code) {
        // Handlers write through the pointer into this local copy, which is read back once the
        // emit has returned.
        short k = code;
        emit KeyPress(&k);
        lastKey = k;
    }
    void fireMove(short button, float x) {
        emit MouseMove(&button, &x);
    }
    short lastKey = 0;

signals:
    // Pointer parameters are what make an event argument changeable by its handler.
    void KeyPress(short* KeyAscii);
    void MouseMove(short* Button, float* X);

private:
    QString caption_;
    int count_ = 0;
    bool enabled_ = true;
    QStringList items_;
};

}  // namespace

TEST(LateBound, ReachesPropertiesByNameWithoutRegardToCase) {
    Probe p;
    LateBound::set(&p, "caption", "Close");
    EXPECT_EQ(LateBound::get(&p, "CAPTION").toString(), "Close");
    LateBound::set(&p, "Count", "12");  // converted to the property's type
    EXPECT_EQ(p.Count(), 12);
    // The control's own Enabled wins over the widget's enabled.
    LateBound::set(&p, "ENABLED", false);
    EXPECT_FALSE(p.Enabled());
    EXPECT_TRUE(p.isEnabled());
}

TEST(LateBound, IndexedPropertiesAndMethodsWithOptionalArguments) {
    Probe p;
    LateBound::call(&p, "additem", {"a"});
    LateBound::call(&p, "AddItem", {"b"});
    LateBound::call(&p, "AddItem", {"first", 0});
    // Inserting at 0 gives the order first, a, b, so index 2 below is the old "b".
    EXPECT_EQ(LateBound::get(&p, "Item", {0}).toString(), "first");
    LateBound::set(&p, "Item", "B", {2});
    EXPECT_EQ(p.Item(2), "B");
    LateBound::call(&p, "Reset");
    EXPECT_EQ(p.Item(0), "");
    // Arguments passed by reference take values of their type, converted like the others.
    LateBound::call(&p, "Scale", {3, 1, "4"});
    // 3 times 4, with the text "4" converted to the int parameter.
    EXPECT_EQ(p.lastScaled, 12);
}

TEST(LateBound, FailuresReachTheCallerAsErrors) {
    Probe p;
    // 438 covers both an unknown name and an argument count that no overload takes. 380 and 381
    // come from the Probe's own setters, 13 from a value that cannot be converted, and 91 from a
    // null control.
    const struct {
        std::function<void()> act;
        int number;
    } cases[] = {
        {[&] { LateBound::get(&p, "NoSuchThing"); }, 438},
        {[&] { LateBound::call(&p, "Reset", {1, 2}); }, 438},
        {[&] { LateBound::set(&p, "Count", -1); }, 380},
        {[&] { LateBound::set(&p, "Item", "x", {5}); }, 381},
        {[&] { LateBound::set(&p, "Count", "many"); }, 13},
        {[&] { LateBound::get(nullptr, "Caption"); }, 91},
    };
    for (const auto& c : cases) {
        try {
            c.act();
            // Without this a call that throws nothing would pass unnoticed.
            ADD_FAILURE() << "no error for case " << c.number;
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), c.number);
        }
    }
    EXPECT_EQ(p.Count(), 0);  // a refused value changes nothing
    // The error has been taken off the control when it was thrown, so it cannot surface in a later
    // call.
    EXPECT_FALSE(p.hasPendingError());
    try {
        LateBound::set(&p, "Count", -1);
    } catch (const Error& e) {
        // The source is the ProgId from the class information.
        EXPECT_EQ(e.source(), "Test.Probe");
    }
}

TEST(LateBound, ReachesMembersByDispatchIdentifier) {
    Probe p;
    // The identifiers come from the DispIds entry of the Probe, where 0 belongs to Caption.
    EXPECT_EQ(LateBound::memberName(&p, 0x68030001), "Count");
    LateBound::setById(&p, 0x68030001, 4);
    EXPECT_EQ(LateBound::getById(&p, 0x68030001).toInt(), 4);
    LateBound::setById(&p, 0, "Default");
    EXPECT_EQ(p.Caption(), "Default");
    EXPECT_THROW(LateBound::getById(&p, 0x6803FFFF), Error);
}

TEST(LateBound, EventHandlersRunBeforeTheRaiseReturnsAndMayChangeArguments) {
    Probe p;
    QObject window;
    QVariantList seen;
    LateBound::connect(&p, "keypress", &window, [&](const EventArgs& args) {
        // The value is copied before the handler overwrites it, so seen keeps 65 while lastKey
        // becomes 0.
        seen << args.value(0);
        EXPECT_TRUE(args.isByReference(0));
        *args.ref<short>(0) = 0;  // refuse the key
    });
    p.fireKey(65);
    EXPECT_EQ(seen, QVariantList({QVariant::fromValue(short(65))}));
    EXPECT_EQ(p.lastKey, 0);

    float reportedX = 0;
    LateBound::connect(&p, "MouseMove", &window, [&](const EventArgs& args) {
        EXPECT_EQ(args.count(), 2);
        reportedX = args.value(1).toFloat();
        // The int 7 is converted to the short that the argument points to.
        EXPECT_TRUE(args.set(0, 7));
    });
    p.fireMove(1, 12.5f);
    EXPECT_FLOAT_EQ(reportedX, 12.5f);
    // A wrong event name fails at once when connecting.
    EXPECT_THROW(LateBound::connect(&p, "NoEvent", &window, [](const EventArgs&) {}), Error);
}

TEST(LateBound, AHandlerEndsWithItsWindow) {
    Probe p;
    int calls = 0;
    {
        // The window is the context of the connection, so its end at the closing brace must cut
        // the handler off while the Probe lives on.
        QObject window;
        LateBound::connect(&p, "KeyPress", &window, [&](const EventArgs&) { ++calls; });
        p.fireKey(1);
    }
    p.fireKey(2);
    EXPECT_EQ(calls, 1);
}

#include "LateBoundTest.moc"

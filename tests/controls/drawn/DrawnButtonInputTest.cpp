// The drawn button as a button: clicks, keys, access keys, hover, the three modes and option
// groups, the custom-click movement, the property side effects and the property bag.

#include "DrawnButtonTestKit.h"

#include "controls/drawn/DrawnButtonOptionGroup.h"
#include "controls/drawn/DrawnControls.h"
#include "controls/host/FormData.h"
#include "controls/host/FormHost.h"
#include "controls/host/LateBound.h"
#include "controls/host/Twips.h"
#include "core/Error.h"

#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using drawnbutton::Rig;
using sv::ucButtons_H;

// Delivers the event straight to the widget and returns after it is handled, so the button needs
// neither focus nor an active window. The text goes along because a real Space press carries " "
// as well as its key code.
void key(QWidget* w, QEvent::Type type, int k, const QString& text = {}) {
    QKeyEvent e(type, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &e);
}

// Records the button's events in the order they are raised.
struct EventLog {
    QStringList events;
    // The event arguments arrive as pointers that a handler may write through. They are turned
    // into text while the event is being raised, so the log keeps the value of that moment. The
    // connections hold this object's address, so a copy of the log would stay empty of new events.
    explicit EventLog(ucButtons_H* b) {
        QObject::connect(b, &ucButtons_H::Click, [this] { events << "Click"; });
        QObject::connect(b, &ucButtons_H::KeyUp, [this](short* k, short*) { events << QString("KeyUp %1").arg(*k); });
        QObject::connect(b, &ucButtons_H::KeyDown, [this](short* k, short*) { events << QString("KeyDown %1").arg(*k); });
        QObject::connect(b, &ucButtons_H::MouseDown, [this](short* bt, short*, float*, float*) { events << QString("MouseDown %1").arg(*bt); });
        QObject::connect(b, &ucButtons_H::MouseUp, [this](short* bt, short*, float*, float*) { events << QString("MouseUp %1").arg(*bt); });
        QObject::connect(b, &ucButtons_H::DoubleClick, [this](short* bt) { events << QString("DoubleClick %1").arg(*bt); });
        QObject::connect(b, &ucButtons_H::MouseOnButton, [this](bool* on) { events << QString("MouseOnButton %1").arg(*on); });
    }
};

TEST(DrawnButtonInput, LeftClickRaisesDownUpClickAndShowsThePressedLookMeanwhile) {
    Rig rig;
    EventLog log(rig.button);
    rig.enter();
    // Taken after the pointer has entered, so the difference found below comes from the press and
    // not from the hover look.
    const QImage hot = rig.button->surfaceImage();
    rig.send(QEvent::MouseButtonPress, {20, 10});
    EXPECT_TRUE(rig.button->state().pressedLook());
    EXPECT_NE(rig.button->surfaceImage(), hot);
    rig.send(QEvent::MouseButtonRelease, {20, 10});
    EXPECT_FALSE(rig.button->state().pressedLook());
    // The host sees MouseUp before Click, so by the time a Click handler runs, both mouse events
    // have been reported.
    EXPECT_EQ(log.events, QStringList({"MouseOnButton 1", "MouseDown 1", "MouseUp 1", "Click"}));
    // A release outside the button is no click; a right click is none either.
    log.events.clear();
    rig.send(QEvent::MouseButtonPress, {20, 10});
    // The press was inside, so it is the release at x 200 alone that withholds the Click.
    rig.send(QEvent::MouseButtonRelease, {200, 10});
    rig.send(QEvent::MouseButtonPress, {20, 10}, Qt::RightButton);
    rig.send(QEvent::MouseButtonRelease, {20, 10}, Qt::RightButton);
    EXPECT_FALSE(log.events.contains("Click"));
}

TEST(DrawnButtonInput, HoverRaisesOneEnterAndOneLeaveAndLeavingWhileHeldDropsThePressedLook) {
    Rig rig;
    EventLog log(rig.button);
    rig.enter();
    // Moves within the button raise no further MouseOnButton; only the first entry counts.
    rig.send(QEvent::MouseMove, {21, 10});
    rig.send(QEvent::MouseMove, {22, 11});
    rig.send(QEvent::MouseButtonPress, {22, 11});
    rig.send(QEvent::MouseMove, {300, 11});  // dragged off while held: the window keeps the mouse
    EXPECT_FALSE(rig.button->state().pressedLook());
    EXPECT_FALSE(rig.button->state().heldDown);
    // The pointer is already off the button since the move to x 300, so this leave must not raise
    // a second MouseOnButton 0.
    rig.leave();
    EXPECT_EQ(log.events.filter("MouseOnButton"), QStringList({"MouseOnButton 1", "MouseOnButton 0"}));
}

TEST(DrawnButtonInput, DoubleClickRaisesDoubleClickAndAPressButNoSecondClick) {
    Rig rig;
    EventLog log(rig.button);
    rig.click();
    // Qt sends the second press of a double click as this event instead of a normal press. The
    // button answers it with DoubleClick and then MouseDown, and its release gives MouseUp without
    // a Click.
    rig.send(QEvent::MouseButtonDblClick, {20, 10});
    EXPECT_TRUE(rig.button->state().has(sv::DrawnButtonState::PressActive));
    rig.send(QEvent::MouseButtonRelease, {20, 10});
    EXPECT_EQ(log.events, QStringList({"MouseDown 1", "MouseUp 1", "Click", "DoubleClick 1", "MouseDown 1", "MouseUp 1"}));
    rig.click();  // LastButton is 1 again: the next click counts
    EXPECT_EQ(log.events.count("Click"), 2);
}

TEST(DrawnButtonInput, SpaceClicksCommandButtonsBeforeKeyUpAndCheckButtonsAfter) {
    Rig rig;
    EventLog log(rig.button);
    // Pressing Space only holds the button down; the Click waits for the release. The logged 32 is
    // the character code of the space.
    key(rig.button, QEvent::KeyPress, Qt::Key_Space, " ");
    EXPECT_TRUE(rig.button->state().has(sv::DrawnButtonState::PressActive));
    key(rig.button, QEvent::KeyRelease, Qt::Key_Space, " ");
    EXPECT_EQ(log.events, QStringList({"KeyDown 32", "Click", "KeyUp 32"}));
    log.events.clear();
    // Mode 1 turns the order at release around: KeyUp comes first and Click after it. Code that
    // handles both events has to allow for either order.
    rig.button->setMode(1);
    key(rig.button, QEvent::KeyPress, Qt::Key_Space, " ");
    key(rig.button, QEvent::KeyRelease, Qt::Key_Space, " ");
    EXPECT_EQ(log.events, QStringList({"KeyDown 32", "KeyUp 32", "Click"}));
    EXPECT_TRUE(rig.button->Value());
}

TEST(DrawnButtonInput, ArrowKeysGoToTheContainerAndSelectAnOptionButtonOnRelease) {
    Rig rig;
    EventLog log(rig.button);
    // Counts the key presses that reach the form. It returns false, so the form still handles each
    // event as it would without the filter.
    struct Catcher : QObject {
        int keys = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress) ++keys;
            return false;
        }
    } catcher;
    rig.form.installEventFilter(&catcher);
    rig.button->setMode(2);
    key(rig.button, QEvent::KeyPress, Qt::Key_Down);
    // Lets queued events run before the count is read, so a key passed on through the event queue
    // has arrived.
    QCoreApplication::processEvents();
    EXPECT_EQ(catcher.keys, 1);
    key(rig.button, QEvent::KeyRelease, Qt::Key_Down);
    EXPECT_TRUE(rig.button->Value());
    // The arrow key leaves no KeyDown or KeyUp in the log. The selection made on its release shows
    // up as a plain Click.
    EXPECT_EQ(log.events, QStringList({"Click"}));
}

TEST(DrawnButtonInput, AccessKeyClicksTheButton) {
    Rig rig;
    rig.form.show();
    // Keyboard shortcuts work only in an active window, so the test stops here if the form does
    // not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.form));
    rig.button->setCaption(QStringLiteral("&Save"));
    EXPECT_EQ(rig.button->accessKey(), "S");
    QSignalSpy clicks(rig.button, &ucButtons_H::Click);
    // The key goes to the form and not to the button, so the click can only come through the
    // access key.
    QTest::keyClick(&rig.form, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 1);
    // A caption without "&" keeps the key; one ending in "&" clears it.
    rig.button->setCaption(QStringLiteral("Store"));
    EXPECT_EQ(rig.button->accessKey(), "S");
    rig.button->setCaption(QStringLiteral("Store&"));
    EXPECT_EQ(rig.button->accessKey(), "");
    // The key was cleared with the caption "Store&", so the same Alt+S no longer clicks and the
    // count stays at 1.
    QTest::keyClick(&rig.form, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 1);
}

TEST(DrawnButtonInput, EnterPressesTheDefaultButtonAndEscapeTheCancelButton) {
    QWidget form;
    form.resize(300, 100);
    // The site is set before initProperties, which takes the new button's caption from it. The
    // site is returned with the button because the test later changes the default and cancel flags
    // there.
    auto make = [&](const QString& name, int x) {
        auto site = std::make_shared<sv::SimpleSite>(name);
        auto* b = new ucButtons_H(&form);
        b->setSite(site);
        b->setGeometry(x, 10, 75, 23);
        b->initProperties();
        return std::pair{b, site};
    };
    auto [ok, okSite] = make("OK", 10);
    auto [cancel, cancelSite] = make("Cancel", 100);
    auto [check, checkSite] = make("Check", 190);
    check->setMode(1);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QSignalSpy okClicks(ok, &ucButtons_H::Click), cancelClicks(cancel, &ucButtons_H::Click),
        checkClicks(check, &ucButtons_H::Click);

    // Before the host names them, neither key reaches a button.
    QTest::keyClick(&form, Qt::Key_Return);
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(okClicks.count() + cancelClicks.count(), 0);

    okSite->setDisplayAsDefault(true);
    // The site holds the flag, and the button is told by name which value changed. The two calls
    // belong together wherever a flag is changed in this test.
    ok->ambientChanged("DisplayAsDefault");
    cancelSite->setDisplayAsCancel(true);
    cancel->ambientChanged("DisplayAsCancel");
    QTest::keyClick(&form, Qt::Key_Return);
    // Key_Return is the main key and Key_Enter the one on the keypad. Both press the default
    // button, which is why OK ends with two clicks.
    QTest::keyClick(&form, Qt::Key_Enter);
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(okClicks.count(), 2);
    EXPECT_EQ(cancelClicks.count(), 1);

    // Check and option buttons ignore both keys.
    okSite->setDisplayAsDefault(false);
    ok->ambientChanged("DisplayAsDefault");
    // The check button is now the default in place of OK. Return must neither click it nor toggle
    // it, nor fall back to the former default.
    checkSite->setDisplayAsDefault(true);
    check->ambientChanged("DisplayAsDefault");
    QTest::keyClick(&form, Qt::Key_Return);
    EXPECT_EQ(okClicks.count(), 2);
    EXPECT_EQ(checkClicks.count(), 0);
    EXPECT_FALSE(check->Value());
}

TEST(DrawnButtonInput, OleDragOverAndDropAreTheHostsToAnswer) {
    Rig rig;
    QMimeData data;
    data.setText("song.mp3");
    // Builds enter and move events from one class by passing the type. It returns whether the
    // button took the drag and which action it chose. The left button and Shift are fixed, and
    // both reach the host as 1.
    const auto dragTo = [&](QEvent::Type type, Qt::DropActions possible) {
        QDragMoveEvent move(QPoint(20, 10), possible, &data, Qt::LeftButton, Qt::ShiftModifier, type);
        QApplication::sendEvent(rig.button, &move);
        return std::pair{move.isAccepted(), move.dropAction()};
    };
    // Nobody listens: the button takes no drag.
    EXPECT_FALSE(dragTo(QEvent::DragEnter, Qt::CopyAction | Qt::MoveAction).first);

    QStringList log;
    // The effects are numbers: 1 for copy, 2 for move, 3 for both, 0 for none. The handler below
    // writes this value back through its pointer, so changing it between events changes what the
    // host answers.
    int answer = 1;  // the effect the host leaves
    QObject::connect(rig.button, &ucButtons_H::OLEDragOver,
                     [&](QObject* d, int* effect, short* button, short* shift, float* x, float* y, short* state) {
                         log << QString("Over %1 effect %2 button %3 shift %4 at %5,%6 %7")
                                    .arg(*state).arg(*effect).arg(*button).arg(*shift).arg(*x).arg(*y)
                                    .arg(qobject_cast<QMimeData*>(d) ? qobject_cast<QMimeData*>(d)->text() : "-");
                         *effect = answer;
                     });
    QObject::connect(rig.button, &ucButtons_H::OLEDragDrop,
                     [&](QObject* d, int* effect, short*, short*, float*, float*) {
                         log << QString("Drop effect %1 %2").arg(*effect).arg(qobject_cast<QMimeData*>(d)->text());
                         *effect = 2;
                     });
    auto entered = dragTo(QEvent::DragEnter, Qt::CopyAction | Qt::MoveAction);
    EXPECT_TRUE(entered.first);
    EXPECT_EQ(entered.second, Qt::CopyAction);
    answer = 0;  // the host refuses while it is over the button
    // Only copy is offered here, so the host is called with effect 1. Its answer of 0 makes the
    // button refuse the move, although it accepted the enter before.
    EXPECT_FALSE(dragTo(QEvent::DragMove, Qt::CopyAction).first);
    QDragLeaveEvent leave;
    QApplication::sendEvent(rig.button, &leave);
    QDropEvent drop(QPointF(20, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton, Qt::NoModifier);
    // The call goes through QObject, where event() is public, and still reaches the button's own
    // override because the function is virtual.
    static_cast<QObject*>(rig.button)->event(&drop);  // the application delivers drops only in its drag loop
    EXPECT_TRUE(drop.isAccepted());
    // The earlier refusal has no say in the drop: the drop handler is asked afresh with effect 3,
    // and the 2 it writes becomes a move.
    EXPECT_EQ(drop.dropAction(), Qt::MoveAction);
    ASSERT_EQ(log.size(), 4);
    // The number after "Over" is 0 on entering, 2 while moving and 1 on leaving.
    EXPECT_EQ(log[0], "Over 0 effect 3 button 1 shift 1 at 20,10 song.mp3");
    EXPECT_EQ(log[1], "Over 2 effect 1 button 1 shift 1 at 20,10 song.mp3");
    // Only the start is compared, so the test does not fix which button, position or data a leave
    // event reports.
    EXPECT_TRUE(log[2].startsWith("Over 1 effect 0"));
    EXPECT_EQ(log[3], "Drop effect 3 song.mp3");
}

TEST(DrawnButtonInput, AnOleDragFromTheButtonAsksTheHostAtEachStep) {
    Rig rig;
    QStringList log;
    // The host is offered 3, copy and move, and narrows it to 1. That limit is what the drag
    // runner below receives as its allowed actions.
    QObject::connect(rig.button, &ucButtons_H::OLEStartDrag, [&](QObject* d, int* allowed) {
        log << QString("Start %1").arg(*allowed);
        *allowed = 1;  // copy only
        static_cast<QMimeData*>(d)->setText("Track 1");
    });
    // Data may be supplied late: the host is asked at the moment a format is wanted that the data
    // does not hold yet. Here format 15 is answered with a list of files, while the request for
    // format 1 is only logged.
    QObject::connect(rig.button, &ucButtons_H::OLESetData, [&](QObject* d, short* format) {
        log << QString("SetData %1").arg(*format);
        if (*format == 15) static_cast<QMimeData*>(d)->setData("text/uri-list", "file:///music/a.mp3\r\n");
    });
    QObject::connect(rig.button, &ucButtons_H::OLEGiveFeedback, [&](int* effect, bool* defaults) {
        log << QString("Feedback %1 %2").arg(*effect).arg(*defaults);
    });
    QObject::connect(rig.button, &ucButtons_H::OLECompleteDrag, [&](int* effect) { log << QString("Complete %1").arg(*effect); });
    // The target: it sees the data, asks for a list of files, accepts a copy.
    rig.button->setDragRunner([&](QDrag& drag, Qt::DropActions allowed) {
        EXPECT_EQ(allowed, Qt::DropActions(Qt::CopyAction));
        EXPECT_EQ(drag.mimeData()->text(), "Track 1");
        EXPECT_EQ(drag.mimeData()->data("text/uri-list"), "file:///music/a.mp3\r\n");
        emit drag.actionChanged(Qt::CopyAction);
        return Qt::CopyAction;
    });
    rig.button->OLEDrag();
    // (Qt's text() first asks for UTF-8 text, which the data does not hold either.)
    EXPECT_EQ(log, QStringList({"Start 3", "SetData 1", "SetData 15", "Feedback 1 1", "Complete 1"}));

    // No effect allowed: no drag at all.
    log.clear();
    // Removes all handlers of this signal. Otherwise the first one would still run, write to the
    // log and allow a copy. The other handlers stay connected, so an empty log shows that no later
    // step was reached.
    QObject::disconnect(rig.button, &ucButtons_H::OLEStartDrag, nullptr, nullptr);
    QObject::connect(rig.button, &ucButtons_H::OLEStartDrag, [&](QObject*, int* allowed) { *allowed = 0; });
    rig.button->OLEDrag();
    EXPECT_TRUE(log.isEmpty());
}

TEST(DrawnButtonModes, CheckTogglesOptionKeepsOneSetAndCommandRefusesValue) {
    Rig rig;
    // A new button is in mode 0, the command mode, where setting the value has no effect. Mode 1
    // is the check button and mode 2 the option button.
    rig.button->setValue(true);
    EXPECT_FALSE(rig.button->Value());
    rig.button->setMode(1);
    QSignalSpy clicks(rig.button, &ucButtons_H::Click);
    rig.click();
    EXPECT_TRUE(rig.button->Value());
    rig.click();
    EXPECT_FALSE(rig.button->Value());
    EXPECT_EQ(clicks.count(), 2);
    // The value is false on entering option mode, so the first click sets it and raises an event,
    // and the second does neither: 2 clicks from before plus 1 make 3.
    rig.button->setMode(2);
    rig.click();
    rig.click();  // already set: no event
    EXPECT_TRUE(rig.button->Value());
    EXPECT_EQ(clicks.count(), 3);
    rig.button->setMode(0);  // back to command mode clears the value
    EXPECT_FALSE(rig.button->Value());
}

// A form with n option buttons, which belong to one group because they share the form as their
// container. The form owns the buttons and the list only points to them, so a button deleted early
// has to be taken out of the list as well.
struct Group {
    QWidget form;
    QList<ucButtons_H*> buttons;
    explicit Group(int n) {
        for (int i = 0; i < n; ++i) {
            auto* b = new ucButtons_H(&form);
            b->setSite(std::make_shared<sv::SimpleSite>(QString("Option%1").arg(i + 1)));
            b->setGeometry(10, 10 + 30 * i, 75, 23);
            b->initProperties();
            b->setMode(2);
            buttons << b;
        }
    }
    // Gives the values in the order of creation, whatever mode each button is in, so a button that
    // has left the group still appears here.
    QList<bool> values() const {
        QList<bool> v;
        for (auto* b : buttons) v << b->Value();
        return v;
    }
};

TEST(DrawnButtonModes, OptionGroupsKeepOneSetAndSurviveLeavingAndDestroyedMembers) {
    Group g(3);
    EXPECT_EQ(sv::DrawnButtonOptionGroup::count(&g.form), 3);
    g.buttons[0]->setValue(true);
    g.buttons[1]->setValue(true);
    EXPECT_EQ(g.values(), QList<bool>({false, true, false}));
    // The second leaves option mode: the third moves up, setting it still clears the first.
    g.buttons[1]->setMode(1);
    EXPECT_EQ(sv::DrawnButtonOptionGroup::members(&g.form), QList<QObject*>({g.buttons[0], g.buttons[2]}));
    // Sets the first button again so that setting the third has something to clear. The second
    // kept its true when it became a check button, which explains the result false, true, true.
    g.buttons[0]->setValue(true);
    g.buttons[2]->setValue(true);
    EXPECT_EQ(g.values(), QList<bool>({false, true, true}));  // the check button is outside the group
    // A member destroyed without terminate leaves no dangling entry.
    delete g.buttons.takeAt(2);
    g.buttons[0]->setValue(true);
    EXPECT_EQ(sv::DrawnButtonOptionGroup::count(&g.form), 1);
    g.buttons[0]->setMode(0);
    EXPECT_EQ(sv::DrawnButtonOptionGroup::count(&g.form), 0);
    // Each container has its own group.
    Group other(2);
    // The first form's group is empty by now while this one counts 2, so the members are kept per
    // container.
    other.buttons[0]->setValue(true);
    EXPECT_EQ(sv::DrawnButtonOptionGroup::count(&other.form), 2);
}

TEST(DrawnButtonModes, FocusOnAnUnsetOptionButtonSelectsItOnlyWhenNoneIsSet) {
    Group g(2);
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(g.buttons[1], &in);
    EXPECT_EQ(g.values(), QList<bool>({false, true}));
    // The second button is already set, so focus on the first leaves the choice alone. Without
    // this, moving through a group by keyboard would change it.
    QApplication::sendEvent(g.buttons[0], &in);
    EXPECT_EQ(g.values(), QList<bool>({false, true}));
}

TEST(DrawnButtonInput, CustomClickMovesACommandButtonWhilePressedAndBack) {
    Rig rig;
    rig.button->setCustomClick(4);
    // Read before the press, as the button itself is moved while it is held: with custom click 4
    // it goes one pixel right and down, and the release brings it back.
    const QPoint home = rig.button->pos();
    rig.enter();
    rig.send(QEvent::MouseButtonPress, {20, 10});
    EXPECT_EQ(rig.button->pos(), home + QPoint(1, 1));
    rig.send(QEvent::MouseButtonRelease, {20, 10});
    EXPECT_EQ(rig.button->pos(), home);
    // The custom click stays at 4, but a check button does not move.
    rig.button->setMode(1);
    rig.send(QEvent::MouseButtonPress, {20, 10});
    EXPECT_EQ(rig.button->pos(), home);
}

TEST(DrawnButtonProperties, HoverColoursFollowUnlessLocked) {
    Rig rig;  // the rig set its own hover back colour: locked
    // The locks are bits: 1 for the hover back colour, 2 for the hover fore colour, 3 for both. A
    // locked colour no longer follows its normal one.
    EXPECT_EQ(rig.button->HoverColorLocks(), 1);
    rig.button->setHoverColorLocks(0);
    rig.button->setBackColor(0x112233);
    EXPECT_EQ(rig.button->HoverBackColor(), 0x112233u);
    EXPECT_EQ(rig.button->HoverColorLocks(), 0);
    // A hover colour equal to the normal one sets no lock. The different colour given next does,
    // and adds bit 2.
    rig.button->setHoverForeColor(rig.button->ForeColor());
    EXPECT_EQ(rig.button->HoverColorLocks(), 0);
    rig.button->setHoverForeColor(0x0000FF);
    EXPECT_EQ(rig.button->HoverColorLocks(), 2);
    rig.button->setForeColor(0x00FF00);  // locked: the hover fore colour stays
    EXPECT_EQ(rig.button->HoverForeColor(), 0x0000FFu);
    // With a gradient on, the hover back colour follows the gradient colour, not BackColor.
    rig.button->setHoverColorLocks(0);
    rig.button->setGradientMode(1);
    rig.button->setGradientColor(0x445566);
    // The new BackColor must not reach the hover colour: while the gradient is on, that keeps
    // following 0x445566. Following also sets no lock, so the locks remain 0.
    rig.button->setBackColor(0x778899);
    EXPECT_EQ(rig.button->HoverBackColor(), 0x445566u);
    EXPECT_EQ(rig.button->HoverColorLocks(), 0);
}

TEST(DrawnButtonProperties, RangesRefusalsAndDesignerMessages) {
    Rig rig;
    // Puts the site in design mode, where a refused setting also leaves a message for the person
    // designing the form.
    rig.site->setUserMode(false);
    // The values just outside 0 to 7 on either side. They leave the style as it was and, as the
    // list of messages below shows, are refused without one.
    for (int bad : {-1, 8}) rig.button->setButtonStyle(bad);
    rig.button->setGradientMode(5);
    rig.button->setMode(3);
    EXPECT_EQ(rig.button->ButtonStyle(), 0);
    EXPECT_EQ(rig.button->GradientMode(), 0);
    EXPECT_EQ(rig.button->Mode(), 0);
    rig.button->setCaptionAlign(0);
    rig.button->setButtonShape(4);
    // The caption was aligned to 0 just before, and the change of shape sets it to 2. An alignment
    // wanted with such a shape has to be set after the shape.
    EXPECT_EQ(rig.button->CaptionAlign(), 2);
    // The value is stored although it has no effect with this shape, so the message is a hint here
    // and not a refusal.
    rig.button->setCustomClick(3);
    EXPECT_EQ(rig.button->CustomClick(), 3);
    rig.button->setValue(true);
    rig.button->setButtonShape(7);
    rig.button->setMouseIcon(sv::Picture(QImage(8, 8, QImage::Format_RGB32), sv::Picture::Bitmap).toVariant());
    QStringList texts;
    // Only the first line of each message is compared. The list is exact and shows that the four
    // settings, and none of the others above, raised one.
    for (const auto& m : rig.site->messages()) texts << m.text.section('\n', 0, 0);
    EXPECT_EQ(texts, QStringList({"This property has no effect unless the Button Shape is a custom shape.",
                                  "This property is not applicable for command button modes.",
                                  "The Picture Property must be assigned first and must be a bitmap or JPEG.",
                                  "Invalid picture"}));
    EXPECT_EQ(rig.site->messages().last().title, "Select .ico Or .cur Files Only");
    // At run time the same refusals are silent.
    rig.site->setUserMode(true);
    rig.button->setValue(true);
    EXPECT_EQ(rig.site->messages().size(), 4);
    // FontStyle sets and reads bold, italic and underline.
    rig.button->setFontStyle(2 | 8);
    EXPECT_TRUE(rig.button->Font().bold());
    EXPECT_FALSE(rig.button->Font().italic());
    EXPECT_EQ(rig.button->FontStyle(), 10);
    // DelayDrawing is write-only.
    EXPECT_THROW(sv::LateBound::get(rig.button, "DelayDrawing"), sv::Error);
}

TEST(DrawnButtonLifecycle, NewButtonShowsItsNameCentredInTheParentsFont) {
    QWidget form;
    QFont f("DejaVu Serif");
    f.setPointSize(11);
    auto site = std::make_shared<sv::SimpleSite>(QStringLiteral("ucButtons_H1"));
    site->setAmbientFont(f);
    auto* b = new ucButtons_H(&form);
    b->setSite(site);
    b->initProperties();
    EXPECT_EQ(b->Caption(), "ucButtons_H1");
    EXPECT_EQ(b->CaptionAlign(), 2);
    EXPECT_EQ(b->Font().family(), "DejaVu Serif");
    EXPECT_TRUE(b->ShowFocusRect());
    // These are the names under which the site was told of changes, in order. The hover back
    // colour is reported as "cBHover", while writeProperties stores it under "cBhover".
    EXPECT_EQ(site->changes(), QStringList({"Caption", "CapAlign", "Focus", "cFHover", "cBHover", "Font"}));
}

TEST(DrawnButtonLifecycle, OnAnMdiWindowANewButtonKeepsItsDesignFont) {
    QWidget form;
    QFont f("DejaVu Serif");
    f.setPointSize(11);
    // Form and ambient font are both set to the serif font, so a button showing Times New Roman
    // has taken neither of them.
    form.setFont(f);
    auto site = std::make_shared<sv::SimpleSite>(QStringLiteral("ucButtons_H1"));
    site->setAmbientFont(f);
    // The second argument marks the parent as an MDI window, and that alone makes this case differ
    // from the test before.
    site->setParentWindow(sv::ControlSite::Twips, true);
    auto* b = new ucButtons_H(&form);
    b->setSite(site);
    b->initProperties();
    EXPECT_EQ(b->Font().family(), "Times New Roman");
    EXPECT_EQ(b->Font().pointSize(), 9);

    // The host tells an MDI parent (a main window around an MDI area) and its ScaleMode.
    QMainWindow main;
    main.setCentralWidget(new QMdiArea);
    EXPECT_TRUE(sv::FormHost::isMdiWindow(&main));
    EXPECT_TRUE(sv::FormHost::isMdiWindow(main.centralWidget()));
    EXPECT_FALSE(sv::FormHost::isMdiWindow(&form));
    // Without a ScaleMode property the form counts as measured in twips; the property set on the
    // next line overrides that.
    EXPECT_EQ(sv::FormHost::scaleModeOf(&form), sv::ControlSite::Twips);
    form.setProperty("ScaleMode", int(sv::ControlSite::Pixels));
    EXPECT_EQ(sv::FormHost::scaleModeOf(&form), sv::ControlSite::Pixels);
    sv::ControlDeclaration d;
    d.name = "OnMdi";
    d.classRef = "Sonavelle.ucButtons_H";
    sv::Control* placed = sv::DrawnControls::place(d, &main);
    // The same rule, reached through the usual way of placing a control: the host recognises the
    // MDI window itself and the test sets nothing on the site.
    EXPECT_TRUE(placed->site().parentIsMdi());
    EXPECT_EQ(sv::LateBound::get(placed, "Font").value<QFont>().family(), "Times New Roman");
    placed->terminate();
}

TEST(DrawnButtonLifecycle, BagRoundTripWithEveryKey) {
    Rig rig(90, 30);
    ucButtons_H* b = rig.button;
    b->setCaption(QStringLiteral("&Go"));
    b->setCaptionAlign(0);
    b->setButtonStyle(2);
    b->setFontProperty(QFont(QStringLiteral("DejaVu Sans"), 10));
    b->setForeColor(0x010203);
    b->setHoverForeColor(0x040506);
    b->setGradientMode(3);
    b->setGradientColor(0x0A0B0C);
    // Locks 3 is 1 + 2, so both hover colours are fixed and the setBackColor further down does not
    // change the hover back colour.
    b->setHoverColorLocks(3);
    b->setHoverBackColor(0x070809);
    b->setCaptionStyle(2);
    b->setMode(1);
    b->setValue(true);
    b->setCustomClick(2);
    b->setPicture(sv::Picture(QImage(20, 10, QImage::Format_RGB32), sv::Picture::Bitmap).toVariant());
    b->setPictureAlign(2);
    b->setPictureSize(2);
    // The custom shape is refused without a picture, so the picture has to be set first. The shape
    // also changes the caption alignment and the picture size, which is why the alignment is set
    // again after it.
    b->setButtonShape(7);
    b->setCaptionAlign(0);  // the shape centred it
    b->setShowFocusRect(false);
    b->setEnabledProperty(false);
    b->setBackColor(0x0D0E0F);
    QImage cursor(16, 16, QImage::Format_ARGB32);
    cursor.fill(Qt::black);
    b->setMouseIcon(sv::Picture(cursor, sv::Picture::Icon).toVariant());
    b->setMousePointer(99);

    sv::PropertyBag bag;
    b->writeProperties(bag);
    QStringList keys;
    for (const auto& e : bag.entries()) keys << e.first;
    // The list fixes the keys, their spelling and their order. Stored forms depend on the
    // spelling, so a renamed key has to be caught here.
    EXPECT_EQ(keys, QStringList({"Caption", "CapAlign", "BackStyle", "Shape", "Font", "cFore", "cFHover", "cBhover",
                                 "Focus", "LockHover", "cGradient", "Gradient", "CapStyle", "Mode", "Value", "CustomClick",
                                 "ImgAlign", "Image", "ImgSize", "Enabled", "cBack", "mPointer", "mIcon"}));
    // Through the form data's JSON and back into a new button.
    const sv::PropertyBag stored = sv::PropertyBag::fromJson(bag.toJson());
    Rig copy(90, 30);
    copy.button->readProperties(stored);
    sv::PropertyBag again;
    copy.button->writeProperties(again);
    // Comparing the two written bags covers every stored key at once, including the picture and
    // the cursor after their way through JSON.
    EXPECT_EQ(again, bag);
    EXPECT_EQ(copy.button->accessKey(), "G");
    EXPECT_EQ(copy.button->PictureSize(), 4);  // the custom shape fitted the picture
    EXPECT_FALSE(copy.button->isEnabled());
}

TEST(DrawnButtonLifecycle, BagDefaultsAndTheOlderHoverKeySpelling) {
    Rig rig;
    sv::PropertyBag bag;
    bag.write("cBack", qint64(0x123456));
    // The key differs from today's only in its capital H. It has to be read still, but is written
    // back as "cBhover", so a form changes to the newer spelling when it is saved.
    bag.write("cBHover", qint64(0x654321));  // as older versions wrote it
    rig.button->readProperties(bag);
    EXPECT_EQ(rig.button->HoverBackColor(), 0x654321u);
    EXPECT_EQ(rig.button->CaptionAlign(), 2);
    EXPECT_EQ(rig.button->HoverForeColor(), 0x80000012u);
    EXPECT_EQ(rig.button->PictureSize(), 0);
    sv::PropertyBag out;
    rig.button->writeProperties(out);
    ASSERT_TRUE(out.contains("cBhover"));
    // Looks at each key itself, as an exact comparison tells the two spellings apart.
    for (const auto& e : out.entries()) EXPECT_NE(e.first, QStringLiteral("cBHover"));
    // Without hover keys the hover back colour is the loaded face colour.
    sv::PropertyBag plain;
    plain.write("cBack", qint64(0x123456));
    // A stored 0 must win over the default of 2 that applied above, where the key was absent.
    plain.write("CapAlign", 0);
    Rig other;
    other.button->readProperties(plain);
    EXPECT_EQ(other.button->HoverBackColor(), 0x123456u);
    EXPECT_EQ(other.button->CaptionAlign(), 0);
    // "cBack" is stored even when it equals the container's colour.
    sv::PropertyBag same;
    Rig ambient;
    // An empty bag leaves all values at their defaults, so the back colour written next is one
    // that nobody set.
    ambient.button->readProperties(sv::PropertyBag());
    ambient.button->writeProperties(same);
    EXPECT_TRUE(same.contains("cBack"));
}

TEST(DrawnButtonLifecycle, LoadedOptionButtonJoinsItsGroupBeforeItIsDrawnAndTheRegistryMakesIt) {
    QWidget form;
    sv::ControlDeclaration d;
    d.name = "Option1";
    d.classRef = "Sonavelle.ucButtons_H";
    // The declaration measures in twips. The size is converted from 75 by 23 pixels, and the
    // placed control has to come back to exactly that.
    d.twips = QRect(150, 150, sv::Twips::fromPixels(75), sv::Twips::fromPixels(23));
    d.hasBag = true;
    // The bag says option mode and set, so loading alone has to put the button in its container's
    // group; no setMode call follows.
    d.bag.write("Mode", 2);
    d.bag.write("Value", true);
    d.bag.write("cBack", qint64(0xFFFFFF));
    sv::Control* c = sv::DrawnControls::place(d, &form);
    ASSERT_NE(c, nullptr);
    // Asks for the class by name, because the control was made from the text in classRef and is
    // held here only as a general Control.
    EXPECT_TRUE(c->inherits("sv::ucButtons_H"));
    EXPECT_EQ(sv::DrawnButtonOptionGroup::members(&form), QList<QObject*>({c}));
    // The name is given in lower case although the accessor is Value, so late-bound access finds
    // the property in this spelling too.
    EXPECT_EQ(sv::LateBound::get(c, "value").toBool(), true);
    EXPECT_EQ(c->size(), QSize(75, 23));
    // The button still exists as a child of the form after this call. The empty group shows that
    // terminate itself takes it out and does not leave that to the destructor.
    c->terminate();
    EXPECT_EQ(sv::DrawnButtonOptionGroup::count(&form), 0);
}

}  // namespace

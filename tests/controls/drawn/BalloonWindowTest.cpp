/*
 * Drives sv::msgFrm, one window class that serves as message box, input box and self-closing note,
 * and checks its answers, layout and drawn pixels. Most tests open a box with a call that returns
 * at once, press a button through QTest while waiting() is true, and then read the answer from
 * msgBoxResult or inputBoxResult. The blocking calls msg_Box and input_box need their click queued
 * on a timer beforehand. One msgFrm is often reopened within a test, so later boxes also show that
 * nothing of an earlier one remains.
 */
#include "controls/drawn/IconStrip.h"
#include "controls/drawn/ImageBox.h"
#include "controls/drawn/msgFrm.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using sv::msgFrm;

// Where the message text starts in its frame (the text sits in a window that may scroll).
int messageLeft(msgFrm& box) { return box.messageLabel(0)->mapTo(box.frame(0), QPoint()).x(); }

// Asks isHidden rather than isVisible, so the result rests on each button's own flag and not on
// whether the window is on screen. Hidden slots are skipped without a gap: a lone caption in slot
// 1 gives the same list as one in slot 0.
QList<QString> shown(msgFrm& box) {
    QList<QString> captions;
    for (int i = 0; i < 3; ++i)
        if (!box.messageButton(i)->isHidden()) captions << box.messageButton(i)->text();
    return captions;
}

TEST(BalloonWindow, EachButtonSetReturnsItsCodes) {
    struct Case { int buttons; QList<QString> captions; };
    const Case cases[] = {
        {0, {"OK"}}, {1, {"OK", "Cancel"}}, {2, {"Abort", "Retry", "Ignore"}},
        {3, {"Yes", "No", "Cancel"}}, {4, {"Yes", "No"}}, {5, {"Retry", "Cancel"}},
    };
    // The row is the button set and the column the slot. Set 5 gives 4 for Retry and 2 for Cancel.
    // Short rows are filled with zeros, which are not read because the inner loop stops at the
    // number of captions.
    const int codes[6][3] = {{1}, {1, 2}, {3, 4, 5}, {6, 7, 2}, {6, 7}, {4, 2}};
    msgFrm box;
    for (int c = 0; c < 6; ++c) {
        for (int i = 0; i < cases[c].captions.size(); ++i) {
            // One press ends a box, so the set is opened again for each of its buttons: set 2
            // opens three times and answers 3, 4 and 5.
            box.openMsgBox("Proceed?", cases[c].buttons, "Title", true);
            ASSERT_EQ(shown(box), cases[c].captions) << c;
            ASSERT_TRUE(box.waiting());
            QTest::mouseClick(box.messageButton(i), Qt::LeftButton);
            EXPECT_FALSE(box.waiting());
            EXPECT_EQ(box.msgBoxResult(), codes[c][i]) << c << " " << i;
        }
    }
}

TEST(BalloonWindow, OneOkButtonIsCentredAndTheCheckBoxAddsAHundred) {
    msgFrm box;
    box.openMsgBox("Saved.", 0, "Done", true);
    QPushButton* ok = box.messageButton(0);
    const int frameW = box.frame(0)->width();
    // Both halves are whole-number divisions and may each drop half a pixel, hence the tolerance
    // of 1.
    EXPECT_NEAR(ok->x() + ok->width() / 2, frameW / 2, 1);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(box.msgBoxResult(), 1);

    // The 256 added to set 4 (Yes, No) selects the default button, which DefaultButtonIndex then
    // reports as 2.
    box.openMsgBox("Overwrite?", 4 + 256, "Question", true, "Do not ask again");
    EXPECT_EQ(box.DefaultButtonIndex, 2);
    EXPECT_FALSE(box.checkBox(0)->isHidden());
    box.checkBox(0)->setChecked(true);
    QTest::mouseClick(box.messageButton(0), Qt::LeftButton);
    // Yes alone answers 6, and the ticked box makes it 106, so a caller must take off the 100
    // before comparing codes.
    EXPECT_EQ(box.msgBoxResult(), 106);
}

TEST(BalloonWindow, OwnCaptionsAndTheirFallback) {
    msgFrm box;
    // Set 6 takes its captions from the last three arguments. Only the middle one is filled, so
    // slot 1 shows alone but keeps its place and its answer, 2.
    box.openMsgBox("Which?", 6, "", true, "", "", "Later", "");
    EXPECT_EQ(shown(box), QList<QString>{"Later"});
    const int frameW = box.frame(0)->width();
    EXPECT_GT(box.messageButton(1)->x(), frameW / 2);  // the second place of two
    QTest::mouseClick(box.messageButton(1), Qt::LeftButton);
    EXPECT_EQ(box.msgBoxResult(), 2);
    // With all three captions empty a single OK appears, so the box can still be answered.
    box.openMsgBox("Which?", 6, "", true);
    EXPECT_EQ(shown(box), QList<QString>{"OK"});
    QTest::mouseClick(box.messageButton(0), Qt::LeftButton);
    EXPECT_EQ(box.msgBoxResult(), 1);
}

TEST(BalloonWindow, ClosingTheWindowAnswersCancelNeverAnOlderAnswer) {
    msgFrm box;
    box.openMsgBox("First", 3, "", true);
    // Leaves a 6 behind on purpose: if the next box kept it, closing that box would report Yes
    // instead of 2.
    QTest::mouseClick(box.messageButton(0), Qt::LeftButton);  // Yes
    EXPECT_EQ(box.msgBoxResult(), 6);
    box.openMsgBox("Second", 3, "", true);
    box.close();
    EXPECT_FALSE(box.waiting());
    EXPECT_EQ(box.msgBoxResult(), 2);
    box.openMsgBox("Third", 4, "", true);
    // Set 4 has no Cancel button, so Escape answers 7, the code of No, and not 2.
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_EQ(box.msgBoxResult(), 7);
    // The box starts with "abc" in it, which shows that closing drops the text rather than
    // returning what was there.
    box.openInputBox("Name?", 0, "", "abc", true);
    box.close();
    EXPECT_EQ(box.inputBoxResult(), "");
    // OK on an empty box, then the window's close: still Cancel, no lone "¬".
    box.openInputBox("Name?", 0, "", "", true, "Remember");
    box.checkBox(1)->setChecked(true);
    QTest::mouseClick(box.inputButton(1), Qt::LeftButton);
    box.close();
    EXPECT_EQ(box.inputBoxResult(), "");
}

TEST(BalloonWindow, TheBlockingCallReturnsWhenAButtonIsPressed) {
    msgFrm box;
    // The click has to be queued before msg_Box, which does not return until a button is pressed.
    // The zero timer fires inside the event loop that the call runs, when the box is already open.
    QTimer::singleShot(0, &box, [&] { QTest::mouseClick(box.messageButton(1), Qt::LeftButton); });
    EXPECT_EQ(box.msg_Box("Go on?", 1, "Blocking", true), 2);
    QTimer::singleShot(0, &box, [&] {
        // The text must be set before the click: OK on an empty box keeps it waiting, and
        // input_box would not return.
        box.textBox()->setText("typed");
        QTest::mouseClick(box.inputButton(1), Qt::LeftButton);
    });
    EXPECT_EQ(box.input_box("Name?", 0, "", "", true), "typed");
}

TEST(BalloonWindow, ABoxAskedForWhileAnotherWaitsGetsItsOwnWindow) {
    msgFrm box;
    box.openMsgBox("Delete?", 4, "", true);
    // The first box still waits for its answer, so the note may not take over its window, captions
    // or waiting state.
    box.MsgAuto_box("Note", 0, "", 0, true);
    EXPECT_TRUE(box.waiting());
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(shown(box), (QList<QString>{"Yes", "No"}));
    // A second modal call answers for itself; the first box keeps its own answer.
    QTimer::singleShot(0, &box, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // The test holds no pointer to the second box and finds it among the top-level
            // windows. A visible third button tells them apart: set 3 shows three buttons, while
            // the first box with set 4 shows two and is passed over.
            auto* other = qobject_cast<msgFrm*>(w);
            if (other && other->waiting() && other->messageButton(0) && !other->messageButton(2)->isHidden())
                QTest::mouseClick(other->messageButton(2), Qt::LeftButton);
        }
    });
    EXPECT_EQ(box.msg_Box("Really?", 3, "", true), 2);
    EXPECT_TRUE(box.waiting());
    QTest::mouseClick(box.messageButton(0), Qt::LeftButton);
    EXPECT_EQ(box.msgBoxResult(), 6);
}

TEST(BalloonWindow, InputBoxTextCheckMarkCancelAndEmptyOk) {
    msgFrm box;
    box.openInputBox("Name?", 64, "Input", "abc", true, "Remember");
    EXPECT_EQ(box.textBox()->text(), "abc");
    box.checkBox(1)->setChecked(true);
    QTest::mouseClick(box.inputButton(1), Qt::LeftButton);
    // The literal is split because a hex escape takes in all hex digits after it, and a, b and c
    // are hex digits. The two bytes are the UTF-8 form of "¬", which marks a ticked check box in
    // front of the text.
    EXPECT_EQ(box.inputBoxResult(), QString::fromUtf8("\xC2\xAC" "abc"));

    box.openInputBox("Name?", 0, "Input", "abc", true);
    EXPECT_TRUE(box.checkBox(1)->isHidden());  // design state again
    QTest::mouseClick(box.inputButton(1), Qt::LeftButton);
    EXPECT_EQ(box.inputBoxResult(), "abc");

    box.openInputBox("Name?", 0, "Input", "", true, "Remember");
    QTest::mouseClick(box.inputButton(1), Qt::LeftButton);  // OK with nothing typed
    EXPECT_TRUE(box.waiting());
    box.textBox()->setText("typed");
    box.checkBox(1)->setChecked(true);
    // Both the text and the tick are set by now, so the empty answer shows that Cancel discards
    // the two of them.
    QTest::mouseClick(box.inputButton(0), Qt::LeftButton);  // Cancel
    EXPECT_EQ(box.inputBoxResult(), "");
}

TEST(BalloonWindow, NoIconMovesTheTitleToTheMessageEdge) {
    msgFrm box;
    box.openMsgBox("Plain", 0, "Title", true);
    EXPECT_TRUE(box.iconImage(0)->isHidden());
    EXPECT_EQ(box.titleLabel(0)->x(), messageLeft(box));
    QTest::mouseClick(box.messageButton(0), Qt::LeftButton);
    box.msgBoxResult();
    box.openMsgBox("Careful", 48, "Title", true);
    EXPECT_FALSE(box.iconImage(0)->isHidden());
    // The colour has blue in its high byte: 0xCCFFFF is red 255, green 255, blue 204, the same as
    // the balloon body. The images are equal only if the icon is rendered with that colour.
    EXPECT_EQ(box.iconImage(0)->picture().image(), sv::IconStrip::stripIcon(2, 16, 0xCCFFFF).image());
    EXPECT_GT(box.titleLabel(0)->x(), messageLeft(box));
    QTest::mouseClick(box.messageButton(0), Qt::LeftButton);
    box.msgBoxResult();
}

TEST(BalloonWindow, PointerAtTheTargetAndTheBalloonBody) {
    msgFrm box;
    box.openMsgBox("Here", 0, "", false, "", "", "", "", 0, 100, 100);
    EXPECT_EQ(box.pointerStyle(), 4);
    // The window's top lies at the target's y and its left edge 42 pixels before the target, 100 -
    // 42 = 58. The target is therefore at x 42 in the balloon image, close to the pointer pixels
    // sampled below.
    EXPECT_EQ(box.pos(), QPoint(58, 100));
    const QImage& img = box.balloon();
    EXPECT_EQ(img.pixel(box.width() / 2, 80), qRgb(255, 255, 204));  // body
    EXPECT_EQ(img.pixel(45, 15), qRgb(255, 255, 204));               // inside the pointer
    EXPECT_EQ(img.pixel(40, 10), qRgb(0, 0, 0));                     // its outline
    EXPECT_EQ(qAlpha(img.pixel(100, 10)), 0);                        // beside it: nothing
    QTest::mouseClick(box.messageButton(0), Qt::LeftButton);
    box.msgBoxResult();
    box.openMsgBox("Colour", 0, "", true, "", "", "", "", 0xFFE0C0);
    EXPECT_EQ(box.pointerStyle(), 0);
    // The low byte of 0xFFE0C0 is red, so the body pixel is red C0, green E0, blue FF.
    EXPECT_EQ(box.balloon().pixel(box.width() / 2, 80), qRgb(0xC0, 0xE0, 0xFF));
    QTest::mouseClick(box.messageButton(0), Qt::LeftButton);
    box.msgBoxResult();
}

TEST(BalloonWindow, AVeryLongPromptScrollsInABoxThatFitsTheScreen) {
    // 3,000 lines once made a box 39,168 pixels high with its buttons off the screen.
    QStringList lines;
    for (int i = 1; i <= 3000; ++i) lines << QStringLiteral("Line %1").arg(i);
    const int screenHeight = QGuiApplication::primaryScreen()->availableGeometry().height();
    msgFrm box;
    box.openMsgBox(lines.join('\n'), 1, "Long", true);
    EXPECT_LE(box.height(), screenHeight);
    for (int slot = 0; slot < 2; ++slot) {
        QPushButton* b = box.messageButton(slot);
        ASSERT_FALSE(b->isHidden());
        // The button sits inside other widgets, so its lower corner is converted to window
        // coordinates before it is compared with the window's height.
        const QPoint bottom = b->mapTo(&box, QPoint(b->width(), b->height()));
        EXPECT_LE(bottom.y(), box.height()) << slot;
    }
    QLabel* text = box.messageLabel(0);
    QWidget* window = text->parentWidget();  // the part of the text the box shows
    // The label keeps its full height and its parent shows less than a tenth of it. The text is
    // thus scrolled and not cut, as its last line also shows.
    EXPECT_GT(text->height(), 10 * window->height());
    EXPECT_TRUE(text->text().endsWith("Line 3000"));
    QTest::mouseClick(box.messageButton(0), Qt::LeftButton);
    box.msgBoxResult();

    // A short prompt keeps its box as it was: no scrolling, text and window one size.
    box.openMsgBox("Short", 0, "", true);
    EXPECT_EQ(box.messageLabel(0)->size(), box.messageLabel(0)->parentWidget()->size());
    QTest::mouseClick(box.messageButton(0), Qt::LeftButton);
    box.msgBoxResult();
}

TEST(BalloonWindow, FarOffOrUndefinedCoordinatesLandOnTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    // NaN compares false with every number, and converting NaN or infinity to int is undefined in
    // C++, so neither can be treated as merely a large coordinate. The first pair names its type
    // because the bare braces after it take their type from it.
    for (auto [x, y] : {std::pair{1e9, 1e9}, {-1e9, -1e9}, {1e9, -1e9}, {inf, -inf}, {nan, 100.0}, {100.0, nan}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        msgFrm box;
        box.openMsgBox("Where?", 0, "", false, "", "", "", "", 0, x, y);
        // The box has its design width and a real height, and it touches the screen.
        EXPECT_EQ(box.width(), sv::BalloonLayout::kWindowWidth);
        EXPECT_GT(box.height(), 100);
        EXPECT_TRUE(screen.intersects(box.geometry()));
        QTest::mouseClick(box.messageButton(0), Qt::LeftButton);
        box.msgBoxResult();
    }
}

TEST(BalloonWindow, AutoBoxClosesAfterItsTimeAndByItsCloseButton) {
    msgFrm box;
    EXPECT_EQ(box.MsgAuto_box("Copied", 64, "Note", 40, true), 0);
    EXPECT_TRUE(box.isVisible());
    EXPECT_FALSE(box.waiting());
    ASSERT_NE(box.autoCloseTimer(), nullptr);
    // 40 seconds are 40000 milliseconds, more than the 32767 a signed 16-bit number can hold.
    EXPECT_EQ(box.autoCloseTimer()->interval(), 40000);  // no 16-bit wrap-around
    EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
    // Restarting the same timer with 20 milliseconds lets the usual timeout close the box without
    // a wait of 40 seconds.
    box.autoCloseTimer()->start(20);
    // The wait ends when the box closes; a minute is only how long a box that never closes holds it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !box.isVisible(); }, 60000));

    box.MsgAuto_box("Copied", 0, "Note", 0, true);
    EXPECT_FALSE(box.autoCloseTimer()->isActive());  // 0 seconds: stays until closed
    sv::ImageBox* close = box.closeButton();
    // The close button's looks are cells of the icon strip: 9 at rest, 10 under the pointer, 11
    // while pressed. They are compared as images, so the cell must be rendered with the box's own
    // balloon colour.
    const auto cell = [&](int n) { return sv::IconStrip::stripIcon(n, 16, box.BalloonColor).image(); };
    EXPECT_EQ(close->picture().image(), cell(9));
    QMouseEvent move(QEvent::MouseMove, QPointF(8, 8), close->mapToGlobal(QPointF(8, 8)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(close, &move);
    EXPECT_EQ(close->picture().image(), cell(10));
    QTest::mousePress(close, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(close->picture().image(), cell(11));
    // The move goes to the frame and not to the close button, and it is this move that puts the
    // resting look back.
    QMouseEvent away(QEvent::MouseMove, QPointF(20, 20), QPointF(20, 20), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(box.frame(2), &away);
    EXPECT_EQ(close->picture().image(), cell(9));
    // The release still closes the box although the look has already returned to cell 9.
    QTest::mouseRelease(close, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_FALSE(box.isVisible());
}

TEST(BalloonWindow, DraggingDropsThePointerButNotWhileTheAutoBoxShows) {
    msgFrm box;
    box.openMsgBox("Drag me", 0, "", false, "", "", "", "", 0, 100, 100);
    // The right button starts no drag, so the pointer stays. The left press alone removes it,
    // before any movement.
    QTest::mousePress(box.messageLabel(0), Qt::RightButton);
    EXPECT_EQ(box.pointerStyle(), 4);
    QTest::mousePress(box.messageLabel(0), Qt::LeftButton);
    EXPECT_EQ(box.pointerStyle(), 0);
    QTest::mouseRelease(box.messageLabel(0), Qt::LeftButton);
    QTest::mouseClick(box.messageButton(0), Qt::LeftButton);
    box.msgBoxResult();
    box.MsgAuto_box("Stay", 0, "", 0, false, 0, 100, 100);
    QTest::mousePress(box.frame(2), Qt::LeftButton);
    EXPECT_EQ(box.pointerStyle(), 4);
    box.close();
}

}  // namespace

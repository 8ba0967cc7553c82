// Renders every Velumkit control in each of its states onto one sheet and saves it as a PNG
// (test-tmp/velumkit-sheet.png), so the looks can be checked by eye.

#include "ControlTestSupport.h"
#include "controls/host/LateBound.h"
#include "controls/velumkit/XpCheckBox.h"
#include "controls/velumkit/XpComboBox.h"
#include "controls/velumkit/XpCommandButton.h"
#include "controls/velumkit/XpFrame.h"
#include "controls/velumkit/XpLabel.h"
#include "controls/velumkit/XpListBox.h"
#include "controls/velumkit/XpOptionButton.h"
#include "controls/velumkit/XpTextBox.h"

#include <QDir>
#include <functional>
#include <QLabel>
#include <QPainter>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::velumkit;
using namespace sv::ctl;

namespace {

template <class T>
T* add(QWidget* sheet, int x, int y, int w, int h, const QString& name) {
    return placedIn<T>(sheet, QRect(x, y, w, h), pinnedSite(name));
}

void caption(QWidget* sheet, int x, int y, const QString& text) {
    auto* l = new QLabel(text, sheet);
    l->move(x, y);
    l->show();
}

}  // namespace

TEST(VelumkitSheet, RendersEveryControlInEveryState) {
    QWidget sheet;
    sheet.resize(1000, 1120);
    fillWith(&sheet, QColor(236, 233, 216));

    // Buttons: the Windows XP type in each state; every type in every state further down.
    std::vector<std::function<void()>> afterShow;
    const char* states[] = {"Up", "Hot", "Down", "Focused", "Default", "Disabled", "Picture", "Toggled"};
    auto buttonIn = [&](int type, int state, int x, int y, const QString& text) {
        auto* b = add<XpCommandButton>(&sheet, x, y, 100, 28, QStringLiteral("Button"));
        b->setButtonType(type);
        b->setCaption(text);
        // States are set once the sheet shows, since showing a button draws it up again.
        afterShow.push_back([b, state] {
            switch (state) {
            case 1: enter(b, QPoint(5, 5)); break;
            case 2: b->redraw(true, true); break;
            case 3: focusIn(b); break;
            case 4: static_cast<SimpleSite&>(b->site()).setDisplayAsDefault(true);
                    b->ambientChanged("DisplayAsDefault");
                    break;
            case 5: b->setEnabledProperty(false); break;
            case 6: b->setIcoSemaforo(3); break;
            case 7: b->setCheckBoxStyle(true); b->setValue(true); break;
            default: break;
            }
        });
    };
    caption(&sheet, 10, 6, "xpCommandButton");
    for (int i = 0; i < 8; ++i) buttonIn(3, i, 10 + i * 108, 24, states[i]);

    const int gridTop = 660;
    caption(&sheet, 10, gridTop - 18, "xpCommandButton: every ButtonType");
    const std::pair<int, const char*> types[] = {
        {1, "Windows 16-bit"}, {2, "Windows 32-bit"}, {3, "Windows XP"}, {4, "Mac"}, {5, "Java metal"},
        {6, "Netscape 6"}, {7, "Simple Flat"}, {8, "Flat Highlight"}, {9, "Office XP"}, {11, "Transparent"},
        {12, "3D Hover"}, {13, "Oval Flat"}, {14, "KDE 2"}, {15, "ToolBar"}};
    for (int row = 0; row < 14; ++row) {
        const int y = gridTop + row * 32;
        caption(&sheet, 10, y + 6, QString::fromLatin1(types[row].second));
        if (types[row].first == 11) {
            // Something to see through the see-through type.
            auto* stripe = new QWidget(&sheet);
            stripe->setGeometry(110, y - 2, 8 * 108, 32);
            fillWith(stripe, QColor(150, 190, 255));
            auto* mark = new QLabel("under the buttons", stripe);
            mark->move(4, 2);
            stripe->show();
        }
        for (int i = 0; i < 8; ++i) buttonIn(types[row].first, i, 114 + i * 108, y, states[i]);
    }

    // Text boxes.
    caption(&sheet, 10, 62, "xpTextBox");
    auto* t1 = add<XpTextBox>(&sheet, 10, 80, 140, 22, "Text1");
    t1->setText("Free text");
    auto* t2 = add<XpTextBox>(&sheet, 160, 80, 140, 22, "Text2");
    t2->setInputType(5);
    t2->setText("1234.5");
    LateBound::set(t2, "MaxLength", 20);  // a layout pass formats the value
    auto* t3 = add<XpTextBox>(&sheet, 310, 80, 140, 22, "Text3");
    t3->setPasswordChar("*");
    t3->setText("secret");
    auto* t4 = add<XpTextBox>(&sheet, 460, 80, 140, 22, "Text4");
    t4->setText("Disabled");
    t4->setEnabledProperty(false);
    auto* t5 = add<XpTextBox>(&sheet, 610, 80, 200, 60, "Text5");
    t5->setMultiLine(1);
    t5->setText("Several\nlines of\ntext");

    // Check boxes: three values by four states; option buttons: two values by four states.
    caption(&sheet, 10, 150, "xpCheckBox");
    const char* glyphStates[] = {"normal", "hot", "pressed", "disabled"};
    for (int v = 0; v < 3; ++v) {
        for (int s = 0; s < 4; ++s) {
            auto* c = add<XpCheckBox>(&sheet, 10 + s * 150, 168 + v * 24, 140, 20, "Check");
            c->setCaption(QStringLiteral("value %1, %2").arg(v).arg(glyphStates[s]));
            c->setValue(v);
            if (s == 1) sendMouse(c, QEvent::MouseMove, QPoint(3, 3), Qt::NoButton, Qt::NoButton);
            if (s == 2) sendMouse(c, QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton, Qt::LeftButton);
            if (s == 3) c->setEnabledProperty(false);
        }
    }
    caption(&sheet, 10, 244, "xpOptionButton");
    for (int v = 0; v < 2; ++v) {
        for (int s = 0; s < 4; ++s) {
            auto* holder = new QWidget(&sheet);  // each its own container, so values stay
            holder->setGeometry(10 + s * 150, 262 + v * 24, 140, 20);
            holder->show();
            auto* o = new XpOptionButton(holder);
            o->setSite(pinnedSite("Option"));
            o->setGeometry(0, 0, 140, 20);
            o->initProperties();
            o->show();
            o->setCaption(QStringLiteral("value %1, %2").arg(v).arg(glyphStates[s]));
            o->setValue(v == 1);
            if (s == 1) sendMouse(o, QEvent::MouseMove, QPoint(3, 3), Qt::NoButton, Qt::NoButton);
            if (s == 2) sendMouse(o, QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton, Qt::LeftButton);
            if (s == 3) o->setEnabledProperty(false);
        }
    }

    // Combo boxes: the three styles, then the drop button hot, pressed and disabled.
    caption(&sheet, 10, 316, "xpComboBox");
    for (int i = 0; i < 6; ++i) {
        auto* c = add<XpComboBox>(&sheet, 10 + i * 145, 334, 135, 21, "Combo");
        c->setStyle(i < 3 ? i : 0);
        c->AddItem("Rock");
        c->AddItem("Jazz");
        c->setListindex(i % 2);
        if (i == 3) sendMouse(c, QEvent::MouseMove, QPoint(c->width() - 8, 8), Qt::NoButton, Qt::NoButton);
        if (i == 4) sendMouse(c, QEvent::MouseMove, QPoint(c->width() - 8, 8), Qt::NoButton, Qt::LeftButton);
        if (i == 5) c->setEnabledProperty(false);
    }

    // List boxes: the three selection styles, one disabled.
    caption(&sheet, 10, 366, "xpListBox");
    for (int i = 0; i < 4; ++i) {
        auto* l = add<XpListBox>(&sheet, 10 + i * 150, 384, 140, 80, "List");
        l->setMultiSelect(i < 3 ? i : 0);
        for (const char* item : {"Alpha", "Beta", "Gamma", "Delta"}) l->AddItem(QString::fromLatin1(item));
        l->setListindex("1");
        if (i > 0) l->setSelected(2, true);
        if (i == 3) l->setEnabledProperty(false);
    }

    // Labels: border, no border, centred both ways, disabled, auto-sized.
    caption(&sheet, 10, 474, "xpLabel");
    for (int i = 0; i < 5; ++i) {
        auto* l = add<XpLabel>(&sheet, 10 + i * 150, 492, 140, 40, "Label");
        l->setCaption(QStringLiteral("Label %1").arg(i + 1));
        if (i == 1) l->setBorderStyle(0);
        if (i == 2) l->setAlignment(2), l->setAlnVerticale(1);
        if (i == 3) l->setEnabledProperty(false);
        if (i == 4) l->setAutoSize(true);
    }

    // Frames: a caption, no caption, disabled.
    caption(&sheet, 10, 540, "xpFrame");
    for (int i = 0; i < 3; ++i) {
        auto* f = add<XpFrame>(&sheet, 10 + i * 210, 558, 200, 70, "Frame");
        f->setCaption(i == 1 ? QString() : QStringLiteral("Song details"));
        if (i == 2) f->setEnabledProperty(false);
    }

    sheet.show();
    QApplication::processEvents();
    for (const auto& setState : afterShow) setState();
    QApplication::processEvents();
    const QImage image = sheet.grab().toImage();
    ASSERT_FALSE(image.isNull());
    // On a screen of twice the density the sheet is saved as velumkit-sheet@2x.png and so on.
    const int s = std::max(1, int(image.devicePixelRatio() + 0.5));
    const QString suffix = s > 1 ? QStringLiteral("@%1x.png").arg(s) : QStringLiteral(".png");
    const QString folder = qEnvironmentVariable("SV_TEST_TMP", QDir::tempPath());
    QDir().mkpath(folder);
    ASSERT_TRUE(image.save(folder + "/velumkit-sheet" + suffix));
    auto part = [&image, s](int x, int y, int w, int h) { return image.copy(x * s, y * s, w * s, h * s); };
    // The button row enlarged, to look at single pixels.
    part(0, 20, 450, 36).scaled(1350 * s, 108 * s).save(folder + "/velumkit-buttons" + suffix);
    part(0, 640, 1000, 480).save(folder + "/velumkit-button-types" + suffix);
    part(0, 75, 450, 300).scaled(900 * s, 600 * s).save(folder + "/velumkit-inputs" + suffix);
    // The sheet is not blank where the first button stands: its dark blue frame shows.
    EXPECT_EQ(rgbAt(image, (10 + 50) * s, 24 * s), SystemColors::bgr(0, 60, 115));
}

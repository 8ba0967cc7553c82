// The editor window's tool bar and tab panes drawn from a small stretched copy are the style's
// own drawing, pixel for pixel: the elements alone at many sizes, and the whole window with each
// bottom page shown, at two sizes.

#include "quillpad/FrmScriptEngine.h"
#include "quillpad/StretchedFrameStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace sv;
using namespace sv::quillpad;

namespace {

// What `style` draws over a window-coloured image of `size` (the tool bar and panes lie on the
// window's background).
QImage drawn(const QStyle& style, const QSize& size, const std::function<void(const QStyle&, QPainter*, const QRect&)>& draw) {
    QImage image(size + QSize(6, 6), QImage::Format_ARGB32_Premultiplied);
    image.fill(QApplication::palette().window().color());
    QPainter p(&image);
    draw(style, &p, QRect(QPoint(3, 3), size));
    return image;
}

QImage grabbed(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); }

}  // namespace

TEST(StretchedFrameStyle, ToolBarAndPanesAreTheStylesOwnDrawingAtEverySize) {
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    ASSERT_TRUE(fusion);
    const StretchedFrameStyle stretched(QStringLiteral("fusion"));
    const auto toolBar = [](const QStyle& s, QPainter* p, const QRect& r) {
        QStyleOptionToolBar o;
        o.palette = QApplication::palette();
        o.rect = r;
        o.state = QStyle::State_Horizontal | QStyle::State_Enabled;
        o.toolBarArea = Qt::TopToolBarArea;
        o.positionOfLine = QStyleOptionToolBar::OnlyOne;
        s.drawControl(QStyle::CE_ToolBar, &o, p, nullptr);
    };
    const auto pane = [](const QStyle& s, QPainter* p, const QRect& r) {
        QStyleOptionTabWidgetFrame o;
        o.palette = QApplication::palette();
        o.rect = r;
        o.state = QStyle::State_Enabled;
        o.shape = QTabBar::RoundedNorth;
        s.drawPrimitive(QStyle::PE_FrameTabWidget, &o, p, nullptr);
    };
    // Below ten pixels the style draws as it is; the window's sizes are among the others.
    const QSize sizes[] = {{8, 8}, {10, 10}, {11, 40}, {200, 97}, {200, 300}, {807, 47}, {807, 126}, {1280, 900}};
    for (const QSize& size : sizes) {
        EXPECT_EQ(drawn(*fusion, size, toolBar), drawn(stretched, size, toolBar)) << "tool bar " << size.width() << "x" << size.height();
        EXPECT_EQ(drawn(*fusion, size, pane), drawn(stretched, size, pane)) << "pane " << size.width() << "x" << size.height();
    }
}

TEST(StretchedFrameStyle, TheEditorWindowLooksAsWithTheApplicationStyle) {
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toUtf8());
    FrmScriptEngine w(QString(), dir.path());
    ASSERT_TRUE(dynamic_cast<StretchedFrameStyle*>(w.toolbar()->style()));
    QList<QWidget*> restyled{w.toolbar()};
    for (QTabWidget* t : w.findChildren<QTabWidget*>()) {
        ASSERT_TRUE(dynamic_cast<StretchedFrameStyle*>(t->style()));
        restyled << t;
    }
    ASSERT_EQ(restyled.size(), 4);
    auto* bottom = w.findChild<QTabWidget*>(QStringLiteral("SSTab1"));
    for (const QSize& size : {w.size(), QSize(1100, 850)}) {
        w.resize(size);
        for (int page = 0; page < bottom->count(); ++page) {
            bottom->setCurrentIndex(page);
            for (QWidget* r : restyled) r->setStyle(StretchedFrameStyle::forWindows());
            const QImage ours = grabbed(w);
            for (QWidget* r : restyled) r->setStyle(QApplication::style());
            EXPECT_EQ(ours, grabbed(w)) << "page " << page << " at " << size.width() << "x" << size.height();
        }
    }
}

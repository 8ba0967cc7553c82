// A window with a tab strip on each side (selected, hot, disabled and scrolled tabs) and the
// Tabs property page, to look at on a desktop. With a file name it saves a picture of the
// window there and quits.

#include "controls/host/PropertyPageFrame.h"
#include "controls/host/SimpleSite.h"
#include "controls/velumtabs/TabsPage.h"
#include "controls/velumtabs/XpTabStrip.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

using namespace sv;
using namespace sv::velumtabs;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Velumtabs");
    auto* grid = new QGridLayout(&window);
    const char* names[] = {"tsAlto", "tsSinistra", "tsDestra", "tsBasso"};
    std::vector<XpTabStrip*> strips;
    for (int side = 0; side < 4; ++side) {
        auto* box = new QWidget(&window);
        auto* v = new QVBoxLayout(box);
        v->addWidget(new QLabel(names[side], box));
        auto* s = new XpTabStrip(box);
        s->setSite(std::make_shared<SimpleSite>(names[side]));
        s->setFixedSize(side == 1 || side == 2 ? QSize(260, 150) : QSize(300, 110));
        s->initProperties();
        s->setAlignment(side);
        s->setTabCaption(1, "&General");
        s->AddTab(60, "&Music");
        s->setTabToolTip(2, "Songs, albums and their covers");
        s->AddTab(60, "Covers", false);
        s->AddTab(60, "&Lyrics");
        s->AddTab(60, "Scripts");
        s->AddTab(60, "Web &import");
        s->AddTab(60, "A very long caption", true, false);
        s->setSelectedTab(2);
        v->addWidget(s);
        grid->addWidget(box, side / 2, side % 2);
        strips.push_back(s);
    }
    // A strip under a label, placed in the grid.
    const auto labelled = [&](const char* label, const char* name, QSize size, int side, int row, int column,
                              int columns) {
        auto* box = new QWidget(&window);
        auto* v = new QVBoxLayout(box);
        v->addWidget(new QLabel(label, box));
        auto* s = new XpTabStrip(box);
        s->setSite(std::make_shared<SimpleSite>(name));
        s->setFixedSize(size);
        s->initProperties();
        s->setAlignment(side);
        v->addWidget(s);
        grid->addWidget(box, row, column, 1, columns);
        return s;
    };
    QString words;
    while (words.size() < 100000) words += "Caption words ";
    // A narrow strip whose one tab has a caption of 100,000 characters.
    labelled("tsSinistra, 40 x 30, a caption of 100,000 characters", "huge", {40, 30}, tsSinistra, 2, 0, 2)
        ->setTabCaption(1, words.left(100000));
    // A strip whose ten tabs each have their own caption of 100,000 characters, sized to them:
    // arrow keys and the pointer over it answer at once.
    XpTabStrip* ten =
        labelled("tsAlto, 300 x 60, ten captions of 100,000 characters", "ten", {300, 60}, tsAlto, 2, 2, 1);
    for (int i = 1; i <= 10; ++i) {
        if (i > 1) ten->AddTab(60, {}, true, true);
        ten->setTabCaption(i, (QStringLiteral("Tab %1 ").arg(i) + words).left(100000));
    }
    // A hot tab on each strip, and the focus on the first.
    for (XpTabStrip* s : strips) {
        const TabRect r = s->tabRect(4);
        const QPointF p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        QMouseEvent move(QEvent::MouseMove, p, s->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(s, &move);
    }
    strips[0]->setFocus();

    auto* page = new TabsPage;
    PropertyPageFrame frame(page, {strips[0]}, &window);
    grid->addWidget(&frame, 0, 2, 2, 1);
    frame.setWindowFlags(Qt::Widget);
    window.show();

    if (argc > 1) {
        const QString file = QString::fromLocal8Bit(argv[1]);
        QTimer::singleShot(500, [&window, &app, file] {
            window.grab().save(file);
            app.quit();
        });
    }
    return app.exec();
}

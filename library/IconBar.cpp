/*
 * Builds a white side bar of titled strips and captioned icons from two constant tables, and
 * follows the pointer over it. Icon labels report moves and releases to the bar, which lifts the
 * hovered icon, puts the highlight behind it and emits a signal for certain icons. Plain labels
 * swallow pointer events, so a hover ends only when a move reaches the bar itself. The icon named
 * by hovered_ goes back to its place in homes_ before another is lifted.
 */
#include "library/IconBar.h"

#include "library/LibraryIcons.h"
#include "library/PaneLayout.h"

#include <QMouseEvent>

namespace sv {

namespace {

int px(int twips) { return PaneLayout::toPixels(twips); }

// A label that keeps the pointer's moves to itself.
class QuietLabel : public QLabel {
public:
    using QLabel::QLabel;
    QuietLabel(QWidget* parent) : QLabel(parent) { setMouseTracking(true); }

protected:
    // An ignored move would pass to the parent and end in IconBar::mouseMoveEvent, which drops the
    // hover. Accepting it keeps the icon lifted while the pointer is on the highlight or a
    // caption.
    void mouseMoveEvent(QMouseEvent* e) override { e->accept(); }
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
};

class IconImage : public QLabel {
public:
    IconImage(IconBar* bar, int index) : QLabel(bar), bar_(bar), index_(index) { setMouseTracking(true); }

protected:
    void mouseMoveEvent(QMouseEvent* e) override {
        bar_->iconMoved(index_);
        e->accept();
    }
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Qt sends the release to the label that was pressed even when the pointer has left it, so
        // dragging off the icon before letting go cancels the click.
        if (rect().contains(e->position().toPoint())) bar_->iconReleased(index_);
        e->accept();
    }

private:
    IconBar* bar_;
    int index_;
};

struct IconSpec {
    // Identifies the icon in icons_, homes_, the object names and the calls to the bar; it is not
    // the row's place in the table.
    int index;
    const char* caption;
    const char* tip;
    // In twips, converted by px(), while the icon's size of 32 by 32 is given in pixels.
    int left, top;
    LibraryIcons::Bar picture;
    bool enabled;
};

const IconSpec kIcons[] = {
    {8, "MP3", "Show MP3 Collection", 390, 420, LibraryIcons::Bar::Mp3, true},
    {9, "CD/DVD", "Show CD/DVD Collection", 1500, 420, LibraryIcons::Bar::CdDvd, false},
    {5, "Grid View", "Show Grid View", 360, 1680, LibraryIcons::Bar::GridView, true},
    {0, "HTML View", "Show HTML View", 1500, 1680, LibraryIcons::Bar::HtmlView, false},
    {1, "Scan Folder", "Scan a Folder", 360, 2910, LibraryIcons::Bar::ScanFolder, true},
    {2, "Tag Rename", "Tag Renamer", 1500, 2910, LibraryIcons::Bar::TagRename, false},
    {3, "Web Import", "Import Informations & Lyrics from Internet", 360, 3810, LibraryIcons::Bar::WebImport, true},
    {6, "Find", "Find a Song", 1500, 3810, LibraryIcons::Bar::Find, false},
    {7, "Organize", "Organize your MP3 folders", 390, 4740, LibraryIcons::Bar::Organize, false},
    {4, "Help", "Show Help", 1500, 4740, LibraryIcons::Bar::Help, true},
};

const std::pair<int, const char*> kSections[] = {{0, "Libraries"}, {1290, "Visualizations"}, {2520, "Tools"}};

}  // namespace

QFont IconBar::tahoma(double points, bool bold) {
    QFont f(QStringLiteral("Tahoma"));
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

IconBar::IconBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PicLeft"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setMouseTracking(true);

    highlight_ = new QuietLabel(this);
    highlight_->setObjectName(QStringLiteral("lblHighlight"));
    highlight_->setStyleSheet(QStringLiteral("background-color: rgb(224, 224, 224); border-radius: 3px;"));
    highlight_->resize(px(960), px(795));
    highlight_->hide();

    for (const auto& [top, title] : kSections) {
        auto* strip = new QuietLabel(this);
        strip->setObjectName(QStringLiteral("LabInizio"));
        strip->setStyleSheet(QStringLiteral("background-color: rgb(64, 64, 64);"));
        strip->setGeometry(0, px(top), px(2535), px(285));
        // A child of the strip, so its geometry counts from the strip's corner; the height is cut
        // by the top offset to end at the strip's lower edge.
        auto* caption = new QuietLabel(strip);
        caption->setObjectName(QStringLiteral("LabTitoloBar"));
        caption->setText(QString::fromLatin1(title));
        caption->setFont(tahoma(8.25, true));
        caption->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        caption->setGeometry(px(90), px(30), px(2400), px(285) - px(30));
    }

    for (const IconSpec& s : kIcons) {
        auto* image = new IconImage(this, s.index);
        image->setObjectName(QStringLiteral("ImgIcone%1").arg(s.index));
        image->setPixmap(LibraryIcons::barIcon(s.picture));
        image->setGeometry(px(s.left), px(s.top), 32, 32);
        image->setToolTip(QString::fromLatin1(s.tip));
        // A disabled icon looks the same but lets every pointer event through to the bar.
        image->setAttribute(Qt::WA_TransparentForMouseEvents, !s.enabled);
        if (s.enabled) image->setCursor(Qt::PointingHandCursor);
        icons_[s.index] = image;
        // The resting place is kept because a hover moves the icon; later positions are worked out
        // from here, not from where the icon happens to be.
        homes_[s.index] = image->pos();

        auto* caption = new QuietLabel(this);
        caption->setObjectName(QStringLiteral("LabIcone%1").arg(s.index));
        caption->setText(QString::fromLatin1(s.caption));
        caption->setFont(tahoma(6.75, false));
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        caption->setStyleSheet(QStringLiteral("background: transparent; color: rgb(40, 40, 40);"));
        // Centred under the picture: left plus 16 is the middle of the 32 pixel icon, and half the
        // caption's width is taken off that.
        caption->setGeometry(px(s.left) + 16 - px(945) / 2, px(s.top + 510), px(945), px(195) + 2);
        if (!s.enabled) caption->setStyleSheet(QStringLiteral("background: transparent; color: rgb(120, 120, 120);"));
    }
}

// Uses find() so that asking for an unknown index gives null and adds no empty entry to the map.
QWidget* IconBar::icon(int index) const {
    const auto it = icons_.find(index);
    return it == icons_.end() ? nullptr : it->second;
}

// Leaves hovered_ unchanged, so callers set it afterwards.
void IconBar::unlift() {
    if (hovered_ == kNone) return;
    if (QWidget* w = icon(hovered_)) w->move(homes_[hovered_]);
}

void IconBar::iconMoved(int index) {
    // Moves keep arriving while the pointer crosses one icon; only the first has work to do.
    if (index == hovered_) return;
    // Must run while hovered_ still names the previous icon, or that one would stay lifted.
    unlift();
    QWidget* w = icon(index);
    if (!w) return;
    const QPoint home = homes_[index];
    highlight_->move(home.x() - px(220), home.y() - px(40));
    highlight_->show();
    // Sent to the bottom of the bar's children so that the icon and its caption are drawn over it.
    highlight_->lower();
    // Lifted one pixel up and left of home, so repeated hovers cannot make the icon drift.
    w->move(home.x() - 1, home.y() - 1);
    hovered_ = index;
}

void IconBar::backgroundMoved() {
    highlight_->hide();
    unlift();
    // Cleared only after unlift(), which needs the old value to find the icon to put back.
    hovered_ = kNone;
}

void IconBar::iconReleased(int index) {
    // Other icons can still lift under the pointer, but their release ends here without a signal.
    if (index == kScanFolder || index == kWebImport) emit iconClicked(index);
}

void IconBar::mouseMoveEvent(QMouseEvent* event) {
    backgroundMoved();
    event->accept();
}

void IconBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    emit resized();
}

}  // namespace sv

/*
 * Shows the progress of an import run and holds the values it collects: named text boxes, numbered
 * markers, a candidate list, a cover and a blinking status line. The constructor builds the field
 * boxes and markers from ResultFieldTable and registers the boxes in boxes_ by lower-case name,
 * and the field accessors work through that map. Buttons and double clicks leave as signals, so
 * searching and saving are left to the listeners. PULISCI_TEXTBOX() clears part of the window
 * between candidates, while clearForRun() resets it for a new run.
 */
#include "quillpad/FrmImportEngine.h"

#include "core/Services.h"
#include "engine/run/CandidateLine.h"
#include "quillpad/ResultFieldTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace sv::quillpad {

namespace {

const QColor kMarked(0, 0x80, 0);  // &H8000

// Covers the two kinds of widget that addBox() creates; any other widget, or null, gives an empty
// string.
QString textOf(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(w)) return p->toPlainText();
    return {};
}

// The cursor goes back to the start so that a long value shows its beginning and not its end.
void setTextOf(QWidget* w, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(text);
        e->setCursorPosition(0);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        p->setPlainText(text);
    }
}

// Both text roles are set, so one helper serves labels and check boxes whichever of the two the
// style draws with.
void setColour(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

// Draws each candidate as shownCandidate() fits it into its row.
class CandidateDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Only the text to be drawn is shortened. The item keeps its full line, which candidates(),
    // onPreview() and candidateChosen rely on.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Without a row width there is nothing to fit into, so the text stays whole.
        if (option->rect.width() <= 0) return;
        const QWidget* w = option->widget;
        const QStyle* style = w ? w->style() : QApplication::style();
        // The room the style leaves the text: its rectangle less a margin on either side.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
        const int width = style->subElementRect(QStyle::SE_ItemViewItemText, option, w).width() - 2 * margin;
        // The text has to fit this width, or the style would shorten it again from the right and
        // cut into the title.
        option->text = FrmImportEngine::shownCandidate(option->text, option->fontMetrics, width);
    }
};

}  // namespace

// Builds all widgets first and makes the connections last. Markers and field boxes follow the
// table, so a new entry there appears here without further code, provided its marker is within
// range and not used twice.
FrmImportEngine::FrmImportEngine(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FrmImportEngine"));
    setWindowTitle(QString::fromLatin1(kCaption));
    // Wide enough that every text shows at the default size: the candidates' titles after
    // their addresses, the status texts, a few lines of the multi-line fields.
    resize(kDefaultWidth, kDefaultHeight);

    // Creates a box and registers it under its lower-case name, so that box() finds it in any
    // spelling of case. Names must be unique apart from case: a second box of the same name would
    // take the first one's place in the map.
    auto addBox = [this](const QString& name, bool multi, QWidget* parent) -> QWidget* {
        QWidget* w;
        if (multi) {
            auto* p = new QPlainTextEdit(parent);
            p->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            // Three lines of text and the frame.
            p->setFixedHeight(p->fontMetrics().lineSpacing() * 3 + 2 * p->frameWidth() + 8);
            w = p;
        } else {
            w = new QLineEdit(parent);
        }
        w->setObjectName(name);
        boxes_[name.toLower()] = w;
        return w;
    };

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(4);
    auto* band = new QLabel(QStringLiteral("Sonavelle Quillscript Technology [2.0]"), this);
    band->setObjectName(QStringLiteral("LabBand"));
    band->setAlignment(Qt::AlignCenter);
    band->setAutoFillBackground(true);
    {
        QPalette p = band->palette();
        p.setColor(QPalette::Window, QColor(0x1F, 0x3A, 0x68));
        p.setColor(QPalette::WindowText, Qt::white);
        band->setPalette(p);
        QFont f = band->font();
        f.setBold(true);
        band->setFont(f);
    }
    band->setFixedHeight(22);
    outer->addWidget(band);

    auto* columns = new QHBoxLayout;
    outer->addLayout(columns, 1);

    // Left: the movie, the status, the candidate list, the line shown and the picture.
    auto* leftPanel = new QWidget(this);
    leftPanel->setMinimumWidth(kLeftColumnWidth);
    auto* left = new QVBoxLayout(leftPanel);
    left->setContentsMargins(0, 0, 0, 0);
    // A third of the width: its least at the default size, more room for the candidates'
    // titles in a wider window.
    columns->addWidget(leftPanel, 1);
    auto* movieRow = new QHBoxLayout;
    movieRow->addWidget(new QLabel(QStringLiteral("Movie :"), this));
    movieTitle_ = new QLineEdit(this);
    movieTitle_->setObjectName(QStringLiteral("TxtMovieTitle"));
    // This box is made without addBox(), so it is registered by hand, and the key must already be
    // in lower case.
    boxes_[QStringLiteral("txtmovietitle")] = movieTitle_;
    movieTitle_->installEventFilter(this);
    movieRow->addWidget(movieTitle_, 1);
    command4_ = new QPushButton(QStringLiteral("Search AGAIN"), this);
    command4_->setObjectName(QStringLiteral("Command4"));
    command4_->setEnabled(false);
    command4_->setMinimumWidth(command4_->sizeHint().width());
    movieRow->addWidget(command4_);
    left->addLayout(movieRow);

    auto* serieRow = new QHBoxLayout;
    serieRow->addWidget(new QLabel(QStringLiteral("Serie :"), this));
    serieRow->addWidget(addBox(QStringLiteral("TxtSerie"), false, this), 1);
    serieRow->addWidget(new QLabel(QStringLiteral("Script :"), this));
    serieRow->addWidget(addBox(QStringLiteral("TxtScriptName"), false, this), 1);
    left->addLayout(serieRow);

    QWidget* rightPage = addBox(QStringLiteral("TxtRightPage"), false, this);
    // The cast holds because addBox() was called with multi false and so returned a QLineEdit.
    static_cast<QLineEdit*>(rightPage)->setReadOnly(true);
    left->addWidget(rightPage);

    label5_ = new QLabel(QString::fromLatin1(kSearching), this);
    label5_->setObjectName(QStringLiteral("Label5"));
    label5_->setAlignment(Qt::AlignCenter);
    {
        QFont f = label5_->font();
        f.setBold(true);
        label5_->setFont(f);
    }
    label5_->setFixedHeight(20);
    label5_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The label keeps its room while hidden, so the window does not jump as it blinks.
    QSizePolicy keep = label5_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    label5_->setSizePolicy(keep);
    label5_->hide();
    left->addWidget(label5_);

    auto* listRow = new QHBoxLayout;
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("LstMovieList"));
    // A candidate is an address and then its title: a line too long for the list loses part of
    // the address, never the title's start.
    list_->setItemDelegate(new CandidateDelegate(list_));
    list_->setTextElideMode(Qt::ElideRight);
    listRow->addWidget(list_, 1);
    auto* command5 = new QPushButton(this);
    command5->setObjectName(QStringLiteral("Command5"));
    command5->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    command5->setToolTip(QStringLiteral("Open an Explorer Window of Selected Movie to see a Preview"));
    command5->setFixedWidth(30);
    listRow->addWidget(command5, 0, Qt::AlignTop);
    left->addLayout(listRow, 1);

    auto* pictureRow = new QHBoxLayout;
    showVar_ = static_cast<QPlainTextEdit*>(addBox(QStringLiteral("TxtShowVar"), true, this));
    // Replaces the three-line height set by addBox(), so that the box is as tall as the cover
    // beside it.
    showVar_->setFixedHeight(120);
    showVar_->setReadOnly(true);
    // A page line of markup has few blanks: breaking it anywhere costs a fraction of looking
    // for word ends through tens of kilobytes.
    showVar_->setWordWrapMode(QTextOption::WrapAnywhere);
    pictureRow->addWidget(showVar_, 1);
    cover_ = new QLabel(this);
    cover_->setObjectName(QStringLiteral("ImgCover"));
    cover_->setFixedSize(86, 120);
    cover_->setFrameShape(QFrame::StyledPanel);
    cover_->setScaledContents(true);
    pictureRow->addWidget(cover_);
    left->addLayout(pictureRow);

    auto* progress = new QGroupBox(QStringLiteral("File Download Progress / Status"), this);
    auto* pg = new QGridLayout(progress);
    pg->setVerticalSpacing(2);
    auto* bar = new QProgressBar(progress);
    bar->setObjectName(QStringLiteral("ProgressBar1"));
    bar->setValue(0);
    bar->setMaximumHeight(16);
    pg->addWidget(bar, 0, 0, 1, 4);
    const char* labels[] = {"Bytes:", "Total:", "Speed:", "Time:"};
    // The labels go two to a row in columns 0 and 2: "Total:" (i = 1) lands at row 1, column 2 and
    // "Speed:" (i = 2) at row 2, column 0.
    for (int i = 0; i < 4; ++i)
        pg->addWidget(new QLabel(QString::fromLatin1(labels[i]), progress), 1 + i / 2, (i % 2) * 2);
    left->addWidget(progress);
    // These boxes only hold values reached by name. They belong to no layout, so if they were not
    // hidden they would show on top of the other widgets.
    for (const char* hidden : {"TxtCover", "TxtScriptGeneration", "TxtChooseMade"}) {
        QWidget* w = addBox(QString::fromLatin1(hidden), false, this);
        w->hide();
    }

    // Right: the imported fields, each after its marker.
    auto* frame = new QGroupBox(QStringLiteral("Imported Information :"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    columns->addWidget(frame, 2);
    // Two columns of fields, markers 0 to 16 on the left and 17 to 32 on the right.
    auto* halves = new QHBoxLayout(frame);
    QGridLayout* grids[2];
    // The loop variable is a reference to the pointer, so the assignment fills the array itself.
    for (QGridLayout*& g : grids) {
        g = new QGridLayout;
        g->setHorizontalSpacing(4);
        g->setVerticalSpacing(2);
        g->setColumnStretch(1, 1);
        halves->addLayout(g, 1);
    }
    // Rounded up, so an odd count gives the left column the extra field: 33 markers make 17.
    // Marker 17 is then row 0 on the right.
    const int half = (ResultFieldTable::kMarkerCount + 1) / 2;
    for (const ResultFieldTable::Field& f : ResultFieldTable::fields()) {
        QGridLayout* grid = grids[f.marker < half ? 0 : 1];
        const int row = f.marker < half ? f.marker : f.marker - half;
        auto* check = new QCheckBox(f.caption, frame);
        check->setObjectName(QStringLiteral("Check1_%1").arg(f.marker));
        markers_[f.marker] = check;
        grid->addWidget(check, row, 0, f.multiLine ? Qt::AlignTop : Qt::AlignVCenter);
        // A field without a box is a picture: it has a marker to tick, but no text to read or set.
        if (f.box.isEmpty()) {
            auto* note = new QLabel(QStringLiteral("(picture)"), frame);
            note->setEnabled(false);
            grid->addWidget(note, row, 1);
        } else {
            grid->addWidget(addBox(f.box, f.multiLine, frame), row, 1);
        }
    }
    // The row after the last field takes the spare height, so the fields stay together at the top
    // when the window grows.
    for (QGridLayout* g : grids) g->setRowStretch(half, 1);

    auto* please = new QLabel(QStringLiteral("Please Wait... Importing Information..."), this);
    please->setObjectName(QStringLiteral("LabPleaseWait"));
    please->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    command1_ = new QPushButton(QStringLiteral("Save Information"), this);
    command1_->setObjectName(QStringLiteral("Command1"));
    auto* command3 = new QPushButton(QStringLiteral("Skip"), this);
    command3->setObjectName(QStringLiteral("Command3"));
    auto* command2 = new QPushButton(QStringLiteral("STOP!"), this);
    command2->setObjectName(QStringLiteral("Command2"));
    buttons->addWidget(command1_);
    buttons->addWidget(command3);
    buttons->addWidget(command2);
    outer->addLayout(buttons);

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(500);
    blinkCaption_ = QString::fromLatin1(kSearching);
    connect(timer1_, &QTimer::timeout, this, &FrmImportEngine::onBlink);
    connect(list_, &QListWidget::itemDoubleClicked, this, &FrmImportEngine::onCandidateDoubleClicked);
    connect(command5, &QPushButton::clicked, this, &FrmImportEngine::onPreview);
    connect(command1_, &QPushButton::clicked, this, &FrmImportEngine::saveRequested);
    // The signal goes out before the clearing, so a directly connected slot can still read the
    // fields being skipped.
    connect(command3, &QPushButton::clicked, this, [this] {
        emit skipRequested();
        PULISCI_TEXTBOX();
    });
    connect(command2, &QPushButton::clicked, this, &FrmImportEngine::onStop);

    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

// Returns null for an unknown name. fieldText() then gives an empty string and setFieldText() does
// nothing, so a caller need not check the name first.
QWidget* FrmImportEngine::box(const QString& name) const {
    const auto it = boxes_.find(name.toLower());
    return it == boxes_.end() ? nullptr : it->second;
}

QString FrmImportEngine::fieldText(const QString& name) const {
    const QWidget* w = box(name);
    return w ? textOf(w) : QString();
}

void FrmImportEngine::setFieldText(const QString& name, const QString& text) {
    if (QWidget* w = box(name)) setTextOf(w, text);
}

// An index outside 0 to kMarkerCount - 1 gives null, which setMarker(), markerTicked() and
// untick() take as nothing to do.
QCheckBox* FrmImportEngine::marker(int index) const {
    return index >= 0 && index < ResultFieldTable::kMarkerCount ? markers_[index] : nullptr;
}

// Sets the green colour together with the tick. A click by the user changes the tick alone, so the
// colour shows which markers were set through this method.
void FrmImportEngine::setMarker(int index) {
    if (QCheckBox* c = marker(index)) {
        setColour(c, kMarked);
        c->setChecked(true);
    }
}

bool FrmImportEngine::markerTicked(int index) const {
    const QCheckBox* c = marker(index);
    return c && c->isChecked();
}

// Undoes both halves of setMarker(); clearing the tick alone would leave the caption green.
void FrmImportEngine::untick(int index) {
    if (QCheckBox* c = marker(index)) {
        setColour(c, Qt::black);
        c->setChecked(false);
    }
}

// Passing list_ to the constructor appends the item and makes the list its owner. The tooltip
// carries the full line, since the row may show a shortened one.
void FrmImportEngine::addCandidate(const QString& line) {
    auto* item = new QListWidgetItem(line, list_);
    item->setToolTip(line);
    // As wide as the list, not as the text: a longer line is then elided, and scrolling
    // sideways is never needed to read a title.
    item->setSizeHint(QSize(1, list_->fontMetrics().height() + 4));
}
void FrmImportEngine::clearCandidates() { list_->clear(); }

// Returns the full lines in list order, not the shortened forms that are drawn.
QStringList FrmImportEngine::candidates() const {
    QStringList out;
    for (int i = 0; i < list_->count(); ++i) out << list_->item(i)->text();
    return out;
}

void FrmImportEngine::showVariable(const QString& text) {
    // A bounded head, and only when it changed: the page line stays the same for many script
    // lines, and laying out a long line again for each of them is what a run would wait for.
    const QString head = text.left(kShownVariableChars);
    // Compares with what the box holds, so no separate copy of the last text has to be kept in
    // step.
    if (head == showVar_->toPlainText()) return;
    showVar_->setPlainText(head);
}
QString FrmImportEngine::movieTitle() const { return movieTitle_->text(); }

// A null picture leaves a null pixmap, so hasCover() then reports false.
void FrmImportEngine::setCover(const QImage& picture) {
    cover_->setPixmap(QPixmap::fromImage(picture));
}

bool FrmImportEngine::hasCover() const { return !cover_->pixmap().isNull(); }

// Each call flips the label, so at 500 ms a full blink takes one second. The caption is set again
// each time, which is how a change of blinkCaption_ reaches the screen.
void FrmImportEngine::onBlink() {
    label5_->setText(blinkCaption_);
    setColour(label5_, Qt::black);
    label5_->setVisible(!label5_->isVisible());
}

// Turning it on shows nothing at once: the first timeout comes after 500 ms. Either way the
// caption goes back to the searching text, dropping one left by setPageProcessing().
void FrmImportEngine::setStatusBlinking(bool on) {
    blinkCaption_ = QString::fromLatin1(kSearching);
    if (on) {
        timer1_->start();
    } else {
        timer1_->stop();
        label5_->hide();
    }
}

// Turning it on runs one blink step at once, so the new caption is set without waiting for the
// timer; that step also flips the label's visibility. Turning it off only changes the caption for
// the next step.
void FrmImportEngine::setPageProcessing(bool on) {
    blinkCaption_ = QString::fromLatin1(on ? kProcessing : kSearching);
    if (on) onBlink();
}

// Shows a steady caption. The timer has to stop first, or the next blink would put back
// blinkCaption_ in black. Blinking resumes only through setStatusBlinking(true).
void FrmImportEngine::setStatusCaption(const QString& caption, bool green) {
    timer1_->stop();
    label5_->setText(caption);
    setColour(label5_, green ? kMarked : QColor(Qt::black));
    label5_->show();
}

void FrmImportEngine::setCandidateListEnabled(bool enabled) { list_->setEnabled(enabled); }
void FrmImportEngine::enableSave() { command1_->setEnabled(true); }

// Clears what belongs to one candidate: the boxes the table flags with clearedBySkip, the extra
// boxes, the markers up to kImagesMarker and the cover. The candidate list keeps its lines and is
// enabled again, so another one can be chosen.
void FrmImportEngine::PULISCI_TEXTBOX() {
    for (const ResultFieldTable::Field& f : ResultFieldTable::fields()) {
        if (f.clearedBySkip && !f.box.isEmpty()) setFieldText(f.box, {});
        if (f.marker <= ResultFieldTable::kImagesMarker) untick(f.marker);
    }
    for (const QString& extra : ResultFieldTable::extraBoxesCleared()) setFieldText(extra, {});
    list_->setEnabled(true);
    cover_->clear();
}

// Goes further than PULISCI_TEXTBOX(): it empties the table's boxes and unticks their markers
// whatever their flags, drops the candidates and ends the status display. The timer is stopped
// before the label is hidden, so no later blink brings it back.
void FrmImportEngine::clearForRun() {
    for (const ResultFieldTable::Field& f : ResultFieldTable::fields()) {
        if (!f.box.isEmpty()) setFieldText(f.box, {});
        untick(f.marker);
    }
    for (const QString& extra : ResultFieldTable::extraBoxesCleared()) setFieldText(extra, {});
    setFieldText(QStringLiteral("TxtCover"), {});
    list_->clear();
    list_->setEnabled(true);
    cover_->clear();
    timer1_->stop();
    label5_->hide();
}

// Fits a line into width pixels, giving up the address before the title. Take a width of 300 and a
// least room of 60 for the address: a title of 180 leaves 120, so the address is cut in its middle
// to 120. A title of 270 leaves only 30, so it stands alone. A title of 350 is itself cut at the
// right to 300.
QString FrmImportEngine::shownCandidate(const QString& item, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(item) <= width) return item;
    const qsizetype marker = item.indexOf(QLatin1String(CandidateLine::kMarker));
    // At position 0 there is no address before the marker, and at -1 there is no marker; both are
    // treated as plain text and cut at the right.
    if (marker > 0) {
        const QString title = item.mid(marker);
        const int room = width - metrics.horizontalAdvance(title);
        // The address keeps a few characters either side of its cut, else it goes.
        if (room >= metrics.horizontalAdvance(QStringLiteral("http\u2026/ ")))
            return metrics.elidedText(item.left(marker), Qt::ElideMiddle, room) + title;
        return metrics.elidedText(title, Qt::ElideRight, width);
    }
    return metrics.elidedText(item, Qt::ElideRight, width);
}

// A blank line, or one in which CandidateLine finds no address, gives an empty string, which
// onPreview() takes as nothing to open.
QString FrmImportEngine::candidateAddress(const QString& item) {
    if (item.isEmpty() || item == QLatin1String(" ")) return {};
    return CandidateLine::address(item).value_or(QString());
}

// The old fields are cleared before the signal, so values that a listener fills in for the new
// candidate are not wiped afterwards. The clearing leaves the list's lines alone, so the current
// item is still there to read.
void FrmImportEngine::onCandidateDoubleClicked() {
    PULISCI_TEXTBOX();
    QListWidgetItem* item = list_->currentItem();
    if (item) emit candidateChosen(item->text());
}

void FrmImportEngine::onPreview() {
    QListWidgetItem* item = list_->currentItem();
    const QString address = item ? candidateAddress(item->text()) : QString();
    if (!address.isEmpty()) openOrReport(address);
}

// Listeners are told first, while the fields still hold their values. Then the window returns to
// its opening state: no title, Search AGAIN disabled and Save Information enabled.
void FrmImportEngine::onStop() {
    emit stopRequested();
    // The next use starts as a freshly opened window.
    clearForRun();
    movieTitle_->clear();
    command4_->setEnabled(false);
    command1_->setEnabled(true);
    close();
}

// Only a key released in the title box enables Search AGAIN. Text set by the program sends no key
// event, so filling in the title leaves the button as it was.
bool FrmImportEngine::eventFilter(QObject* watched, QEvent* event) {
    if (watched == movieTitle_ && event->type() == QEvent::KeyRelease) command4_->setEnabled(true);
    return QWidget::eventFilter(watched, event);
}

}  // namespace sv::quillpad

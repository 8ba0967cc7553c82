/*
 * Builds the import window, partly from the stored design of hosted Velumkit controls and partly
 * from plain Qt widgets, and lets an ImportRunner drive it. The constructor loads the design, adds
 * the widgets, creates the runner and then connects buttons, list and title box to runner calls.
 * The other way round, the window offers methods that read and write fields by box name, tick
 * markers, fill the candidate list and switch between two frames at the same place. Closing also
 * depends on the runner: closeEvent() refuses until unloaded() returns true.
 */
#include "webimport/FrmImportEngine.h"

#include "controls/host/Control.h"
#include "controls/host/ControlRegistry.h"
#include "controls/host/FormData.h"
#include "controls/host/FormHost.h"
#include "controls/host/LateBound.h"
#include "windows/FrmConfiguration.h"
#include "windows/FrmShowMonitor.h"
#include "webimport/ImportRunner.h"
#include "webimport/ResultFields.h"
#include "webimport/TwipsLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>

namespace sv {

namespace {

// The stored design of the window's Velumkit controls (twips).
const char* const kFormData = R"json({"controls": [
  {"name": "xpFrame1", "class": "Velumkit.xpFrame", "left": 120, "top": 480, "width": 5400, "height": 2160,
   "properties": {"Caption": "Music and Script Informations..."}},
  {"name": "xpFrame2", "class": "Velumkit.xpFrame", "left": 5640, "top": 480, "width": 5640, "height": 2160,
   "properties": {"Caption": "Process Informations..."}},
  {"name": "TxtSongTitle", "class": "Velumkit.xpTextBox", "left": 960, "top": 900, "width": 4440, "height": 330},
  {"name": "TxtArtist", "class": "Velumkit.xpTextBox", "left": 960, "top": 1440, "width": 4440, "height": 330},
  {"name": "TxtScriptName", "class": "Velumkit.xpTextBox", "left": 960, "top": 1980, "width": 4440, "height": 330,
   "properties": {"Locked": true}},
  {"name": "Command1", "class": "Velumkit.xpCommandButton", "left": 120, "top": 2760, "width": 1800, "height": 420,
   "properties": {"btype": 3, "coltype": 1, "tx": "Save", "focusr": true}},
  {"name": "Command6", "class": "Velumkit.xpCommandButton", "left": 2040, "top": 2760, "width": 1800, "height": 420,
   "properties": {"btype": 3, "coltype": 1, "tx": "Save && &Execute", "focusr": true}},
  {"name": "Command3", "class": "Velumkit.xpCommandButton", "left": 3960, "top": 2760, "width": 1560, "height": 420,
   "properties": {"btype": 3, "coltype": 1, "tx": "&Skip", "focusr": true}},
  {"name": "Command2", "class": "Velumkit.xpCommandButton", "left": 5640, "top": 2760, "width": 1080, "height": 420,
   "properties": {"btype": 3, "coltype": 1, "tx": "S&TOP", "focusr": true}},
  {"name": "Command4", "class": "Velumkit.xpCommandButton", "left": 6840, "top": 2760, "width": 4440, "height": 420,
   "properties": {"btype": 3, "coltype": 1, "tx": "Search Again (modify the Title to enable me)", "enab": false,
   "focusr": true}},
  {"name": "xpFrame3", "class": "Velumkit.xpFrame", "left": 120, "top": 3870, "width": 11160, "height": 5400,
   "properties": {"Caption": "Please DOUBLE Click to select a movie to import..."}},
  {"name": "Command5", "class": "Velumkit.xpCommandButton", "container": "xpFrame3", "left": 120, "top": 4860,
   "width": 4200, "height": 420,
   "properties": {"btype": 3, "coltype": 1, "tx": "Open an Explorer Window to see a preview", "enab": false,
   "focusr": true}}
]})json";

QRect px(int left, int top, int width, int height) { return TwipsLayout::rect(left, top, width, height); }

// Holds the one creation hook shared by the whole program. It is made at the first call and
// returned by reference, so setOnCreated() can replace what the constructor later calls.
std::function<void(FrmImportEngine&)>& onCreated() {
    static std::function<void(FrmImportEngine&)> f;
    return f;
}

constexpr unsigned kGreen = 0x8000;
const char* const kMarkerStyleGreen = "QCheckBox { color: #008000; }";

QLabel* label(QWidget* parent, const QString& text, const QRect& where, const char* name = nullptr) {
    return TwipsLayout::label(parent, text, where, name);
}

}  // namespace

// The order of the steps matters: the hosted controls are loaded first because later steps look
// them up by name, the runner comes after the widgets it works on, and the creation hook runs
// last.
FrmImportEngine::FrmImportEngine(BatchWindow& batch, QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FrmImportEngine"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setFixedSize(px(0, 0, 11400, 9420).size());

    registry_ = std::make_unique<ControlRegistry>();
    host_ = std::make_unique<FormHost>(this, *registry_);
    // Until this load the host has no controls, and the lookups of the text boxes, frames and
    // buttons below would find nothing.
    host_->load(FormData::fromJson(kFormData));

    QFont heading = font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.2);
    label(this, QStringLiteral("Quillscript Import Engine"), px(120, 60, 3840, 330))->setFont(heading);
    label(this, QStringLiteral("Quillscript Technology [2.0]"), px(4080, 90, 3360, 300));
    label(this, QString::fromLatin1(kPleaseWait), px(7560, 90, 3720, 300), "LblPleaseWait");
    label(this, QStringLiteral("Title :"), px(240, 930, 700, 300));
    label(this, QStringLiteral("Artist :"), px(240, 1470, 700, 300));
    label(this, QStringLiteral("Script :"), px(240, 2010, 700, 300));

    // The status frame: import mode, script generation, engine status, each caption above its
    // box, so the longest texts the batch start and the engine write show whole.
    const char* statusNames[] = {"TxtChooseMade", "TxtScriptGeneration", "TxtRightPage"};
    const char* statusCaptions[] = {"Script Import Mode:", "Script Generation:", "Script Engine Status:"};
    // Each pair takes 600 twips: the captions start at 750, 1350 and 1950 and the boxes at 1020,
    // 1620 and 2220. The last box ends at 2550, still inside the frame, which ends at 2640.
    for (int i = 0; i < 3; ++i) {
        label(this, QString::fromLatin1(statusCaptions[i]), px(5760, 750 + i * 600, 5400, 270));
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(statusNames[i]));
        box->setReadOnly(true);
        box->setGeometry(px(5760, 1020 + i * 600, 5400, 330));
        // Names are kept in lower case, and the lookups lower theirs too, so the runner may spell
        // a box name in any case.
        boxes_.insert(box->objectName().toLower(), box);
    }

    Label5 = label(this, QString::fromLatin1(ImportRunner::kSearching), px(120, 3240, 6600, 330), "Label5");
    QFont bold = font();
    bold.setBold(true);
    Label5->setFont(bold);
    Label5->setStyleSheet(QStringLiteral("color: #FF0000;"));
    Label5->hide();
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(px(6840, 3270, 4440, 270));
    ProgressBar1->setTextVisible(false);
    label(this, QStringLiteral("Remeber to go in the officail web page for download new scripts!"),
          px(120, 3570, 11160, 270));

    for (const char* name : {"TxtSongTitle", "TxtArtist", "TxtScriptName"})
        boxes_.insert(QString::fromLatin1(name).toLower(), host_->control(QString::fromLatin1(name)));

    // The candidate frame.
    xpFrame3 = host_->control(QStringLiteral("xpFrame3"));
    // As a child of the candidate frame the list is placed relative to it and is shown and hidden
    // with it.
    LstMovieList = new QListWidget(xpFrame3);
    LstMovieList->setObjectName(QStringLiteral("LstMovieList"));
    LstMovieList->setGeometry(px(120, 300, 10920, 4440));

    buildResultFrame();
    // The labels and text boxes in these two frames are not their children but lie beside them in
    // the window. Lowering the frames puts them behind, where they cannot cover the boxes.
    for (const char* frame : {"xpFrame1", "xpFrame2"})
        if (QWidget* w = host_->control(QString::fromLatin1(frame))) w->lower();
    // Both frames stand at the same place; the result frame shows first.
    xpFrame3->hide();

    // Two timers share one label and differ only in the caption they pass to blink(). Each timeout
    // flips the label, so one full blink takes 400 ms.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(200);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, [this] { blink(ImportRunner::kSearching); });
    connect(Timer2, &QTimer::timeout, this, [this] { blink(ImportRunner::kProcessing); });

    // The runner gets this window and the batch window by reference and does not own them, so the
    // batch window has to outlive this one.
    runner_ = std::make_unique<ImportRunner>(*this, batch);

    const auto onClick = [this](const char* name, std::function<void()> handler) {
        LateBound::connect(host_->control(QString::fromLatin1(name)), QStringLiteral("Click"), this,
                           [handler](const EventArgs&) { handler(); });
    };
    onClick("Command1", [this] { runner_->save(); });
    onClick("Command6", [this] { runner_->save(); });
    onClick("Command3", [this] { runner_->skip(); });
    onClick("Command2", [this] { runner_->stop(); });
    onClick("Command4", [this] { runner_->searchAgain(); });
    onClick("Command5", [this] {
        // The list can be without a current item, for example after clearCandidates(), and then
        // the button does nothing.
        if (QListWidgetItem* item = LstMovieList->currentItem()) runner_->preview(item->text());
    });
    // A key typed into the title enables the search again; Enter runs it.
    LateBound::connect(host_->control(QStringLiteral("TxtSongTitle")), QStringLiteral("KeyPress"), this,
                       [this](const EventArgs& args) {
                           const QVariant key = args.value(0);
                           host_->setEnabled(QStringLiteral("Command4"), true);
                           // 13 is the Enter key. The search is put off until control is back in
                           // the event loop, so it does not start inside the text box's own key
                           // handling.
                           if (key.toInt() == 13) QTimer::singleShot(0, this, [this] { runner_->searchAgain(); });
                       });
    // A program that quits while a song is searched stops the run at its next step.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { runner_->stop(); });
    // A single click only makes the preview button usable; the double click is what hands the line
    // to the runner as the choice.
    connect(LstMovieList, &QListWidget::itemClicked, this,
            [this] { host_->setEnabled(QStringLiteral("Command5"), true); });
    connect(LstMovieList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { runner_->candidateDoubleClick(item->text()); });
    // Runs when the window is complete and connected, so the hook may already use its controls and
    // the runner.
    if (onCreated()) onCreated()(*this);
}

void FrmImportEngine::setOnCreated(std::function<void(FrmImportEngine&)> f) { onCreated() = std::move(f); }

FrmImportEngine::~FrmImportEngine() {
    // The monitor is created without a parent, so Qt would not delete it together with this
    // window.
    if (monitor_) delete monitor_.data();
}

// Creates a marker box and a field box for each entry of the result table and files them under
// marker number and box name, the two keys by which setMarker() and setFieldText() find them
// later.
void FrmImportEngine::buildResultFrame() {
    auto* frame = new QGroupBox(QStringLiteral("Imported Informations..."), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(px(120, 3870, 11160, 5400));
    Frame1 = frame;

    // Left column: the one-line fields; right column: comments, lyrics, cover, progress.
    int row = 0;
    for (const ResultField& f : ResultFields::table()) {
        // These two markers get a box of several lines in the right column; the others share the
        // left column as single lines.
        const bool tall = f.marker == 5 || f.marker == 11;
        auto* check = new QCheckBox(QString::fromLatin1(f.caption), frame);
        check->setObjectName(QStringLiteral("Check1_%1").arg(f.marker));
        // The index is the marker number and not the position in the table, so numbers in the
        // table have to stay below ResultFields::kCount.
        markers_[f.marker] = check;
        QWidget* box = nullptr;
        if (tall) {
            auto* text = new QPlainTextEdit(frame);
            // The first tall field covers 300 to 1470 with its caption and the second 1500 to
            // 2670, which leaves the cover its place from 2760 on.
            const int top = f.marker == 5 ? 300 : 1500;
            check->setGeometry(px(5880, top, 1500, 270));
            text->setGeometry(px(5880, top + 270, 5160, 900));
            box = text;
        } else {
            auto* line = new QLineEdit(frame);
            // The row counts one-line fields only, giving tops of 300, 645, 990 and so on. A tall
            // field in between therefore leaves no gap on the left.
            const int top = 300 + row * 345;
            check->setGeometry(px(120, top, 1560, 300));
            line->setGeometry(px(1680, top, 3960, 300));
            box = line;
            ++row;
        }
        box->setObjectName(QString::fromLatin1(f.box));
        boxes_.insert(QString::fromLatin1(f.box).toLower(), box);
    }
    // The artist of the "Artist :" marker is the song's own artist box above; its box here
    // stays empty.
    if (QWidget* w = control(QStringLiteral("TxtArtistName"))) w->setEnabled(false);

    ImgCover = new QLabel(frame);
    ImgCover->setObjectName(QStringLiteral("ImgCover"));
    ImgCover->setGeometry(px(5880, 2760, 1620, 1620));
    ImgCover->setFrameShape(QFrame::Box);
    ImgCover->setScaledContents(true);

    auto* showVar = new QLineEdit(frame);
    showVar->setObjectName(QStringLiteral("TxtShowVar"));
    showVar->setReadOnly(true);
    // After the loop the row holds the number of one-line fields, so this box lands just below the
    // last of them and moves down when the table grows.
    showVar->setGeometry(px(120, 300 + row * 345 + 60, 5520, 300));
    boxes_.insert(QStringLiteral("txtshowvar"), showVar);

    auto* progress = new QGroupBox(QStringLiteral("Progress/Status"), frame);
    progress->setObjectName(QStringLiteral("fraDownloadProgress"));
    progress->setGeometry(px(7620, 2700, 3420, 1680));
    const char* captions[] = {"Bytes:", "Total:", "Speed:", "Time:"};
    // The three lists belong together by position: Bytes is Label8, Total is Label4, Speed is
    // Label6 and Time is Label9. downloadProgress() relies on this pairing, so a change of order
    // has to be made in each list.
    QLabel** values[] = {&Label8, &Label4, &Label6, &Label9};
    const char* names[] = {"Label8", "Label4", "Label6", "Label9"};
    for (int i = 0; i < 4; ++i) {
        label(progress, QString::fromLatin1(captions[i]), px(120, 300 + i * 315, 900, 270));
        *values[i] = label(progress, QString(), px(1020, 300 + i * 315, 1800, 270), names[i]);
    }
}

// Looks among the filed boxes first, then among the hosted controls, then among the child widgets.
// The first step ignores case, but the last needs the exact object name. The result is null when
// none has the name.
QWidget* FrmImportEngine::control(const QString& name) const {
    if (QWidget* w = boxes_.value(name.toLower())) return w;
    if (Control* c = host_->control(name)) return c;
    return findChild<QWidget*>(name);
}

// Gives null for an index outside the table, which setMarker() and markerTicked() check before
// they use it.
QCheckBox* FrmImportEngine::marker(int index) const {
    return index >= 0 && index < ResultFields::kCount ? markers_[index] : nullptr;
}

bool FrmImportEngine::buttonEnabled(const QString& name) const {
    QWidget* w = host_->control(name);
    return w && LateBound::get(w, QStringLiteral("Enabled")).toBool();
}

QString FrmImportEngine::buttonCaption(const QString& name) const {
    QWidget* w = host_->control(name);
    return w ? LateBound::get(w, QStringLiteral("Caption")).toString() : QString();
}

// An empty caption means that the button keeps the one it has, so callers can change just the
// enabled state.
void FrmImportEngine::setButton(const QString& name, bool enabled, const QString& caption) {
    host_->setEnabled(name, enabled);
    if (!caption.isEmpty())
        if (QWidget* w = host_->control(name)) LateBound::set(w, QStringLiteral("Caption"), caption);
}

void FrmImportEngine::showMonitor() {
    // The monitor is made at the first request and used again after that. Until then the methods
    // that write to it leave it out.
    if (!monitor_) monitor_ = new FrmShowMonitor();
    monitor_->show();
    monitor_->raise();
}

// --- RunnerWindow ---

void FrmImportEngine::pumpEvents() { QCoreApplication::processEvents(); }

// Tries the two Qt box types before the late-bound way, which is left for the hosted text boxes.
// An unknown name reads as empty text, the same as an empty box.
QString FrmImportEngine::fieldText(const QString& box) const {
    QWidget* w = boxes_.value(box.toLower());
    if (auto* line = qobject_cast<QLineEdit*>(w)) return line->text();
    if (auto* text = qobject_cast<QPlainTextEdit*>(w)) return text->toPlainText();
    // A Velumkit text box, reached late-bound (its class lives in the control library).
    if (w) return LateBound::get(w, QStringLiteral("Text")).toString();
    return {};
}

void FrmImportEngine::setFieldText(const QString& box, const QString& text) {
    QWidget* w = boxes_.value(box.toLower());
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        line->setText(text);
        // Setting the text leaves the cursor at its end, and a long value would show only its
        // tail; moving it to 0 shows the beginning.
        line->setCursorPosition(0);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        plain->setPlainText(text);
    } else if (w) {
        LateBound::set(w, QStringLiteral("Text"), text);
    }
}

// Ticks the marker and colours its caption green; unticking clears the style sheet, so the normal
// colour returns. An index outside the table is ignored.
void FrmImportEngine::setMarker(int index, bool ticked) {
    QCheckBox* m = marker(index);
    if (!m) return;
    m->setChecked(ticked);
    m->setStyleSheet(ticked ? QString::fromLatin1(kMarkerStyleGreen) : QString());
}

bool FrmImportEngine::markerTicked(int index) const {
    QCheckBox* m = marker(index);
    return m && m->isChecked();
}

void FrmImportEngine::showCover(const QImage& picture) {
    // A null picture means that there is no cover, so the one of the song before must not stay in
    // view.
    if (picture.isNull())
        ImgCover->clear();
    else
        ImgCover->setPixmap(QPixmap::fromImage(picture));
}

void FrmImportEngine::addCandidate(const QString& line) { LstMovieList->addItem(line); }
void FrmImportEngine::clearCandidates() { LstMovieList->clear(); }

QStringList FrmImportEngine::candidateLines() const {
    QStringList out;
    for (int i = 0; i < LstMovieList->count(); ++i) out << LstMovieList->item(i)->text();
    return out;
}

void FrmImportEngine::setCandidateListEnabled(bool enabled) { LstMovieList->setEnabled(enabled); }

// Sets text and colour anew at each timeout, so while a timer runs it overwrites whatever
// setStatusCaption() wrote within 200 ms. A lasting caption has to be set after the timer has been
// stopped.
void FrmImportEngine::blink(const char* caption) {
    Label5->setText(QString::fromLatin1(caption));
    Label5->setStyleSheet(QStringLiteral("color: #FF0000;"));
    Label5->setVisible(!Label5->isVisible());
}

// Stopping leaves the label as the last timeout left it, shown or hidden. The caller settles that
// with setStatusVisible().
void FrmImportEngine::setStatusBlinking(bool on) {
    if (on)
        Timer1->start();
    else
        Timer1->stop();
}

// Works on the same label as setStatusBlinking(). With both timers running, each would undo the
// other's flip and the caption would change back and forth, so one should be off before the other
// starts.
void FrmImportEngine::setPageProcessing(bool on) {
    if (on)
        Timer2->start();
    else
        Timer2->stop();
}

void FrmImportEngine::setStatusCaption(const QString& caption, bool done) {
    Label5->setText(caption);
    Label5->setStyleSheet(done ? QStringLiteral("color: #008000;") : QStringLiteral("color: #FF0000;"));
}

void FrmImportEngine::setStatusVisible(bool visible) { Label5->setVisible(visible); }

// The two frames cover the same area, so one is hidden whenever the other is shown.
void FrmImportEngine::showResultPanel(bool results) {
    Frame1->setVisible(results);
    xpFrame3->setVisible(!results);
}

void FrmImportEngine::setActionButtons(bool save, bool saveAndNext, bool skip) {
    host_->setEnabled(QStringLiteral("Command1"), save);
    host_->setEnabled(QStringLiteral("Command6"), saveAndNext);
    host_->setEnabled(QStringLiteral("Command3"), skip);
}

// Changes both save buttons together and leaves Skip as it is, unlike setActionButtons().
void FrmImportEngine::setSaveButtons(bool enabled) {
    host_->setEnabled(QStringLiteral("Command1"), enabled);
    host_->setEnabled(QStringLiteral("Command6"), enabled);
}

void FrmImportEngine::setSearchAgainEnabled(bool enabled) { host_->setEnabled(QStringLiteral("Command4"), enabled); }

// The wait text and the STOP button follow the same state, so STOP can be pressed only while a
// batch is marked busy.
void FrmImportEngine::setBatchBusy(bool busy) {
    if (auto* band = findChild<QLabel*>(QStringLiteral("LblPleaseWait"))) band->setVisible(busy);
    host_->setEnabled(QStringLiteral("Command2"), busy);
}

void FrmImportEngine::batchRunningChanged(bool running) { emit batchRunning(running); }

void FrmImportEngine::advanceProgress() {
    // At the maximum further calls change nothing, so extra steps cannot push the bar past its
    // end.
    if (ProgressBar1->value() < ProgressBar1->maximum()) ProgressBar1->setValue(ProgressBar1->value() + 1);
}

void FrmImportEngine::setMonitorStatus(const QString& caption) {
    if (monitor_) monitor_->Label6->setText(caption);
}

// Swaps the monitor's two pictures, so that one of them shows at a time, and colours its status
// red during a transfer and green after it.
void FrmImportEngine::downloadActivity(bool active) {
    if (!monitor_) return;
    monitor_->Image1->setVisible(active);
    monitor_->Image2->setVisible(!active);
    monitor_->Label6->setStyleSheet(active ? QStringLiteral("color: #FF0000;") : QStringLiteral("color: #008000;"));
}

// Shows the figures in this window and, if asked and if a monitor exists, there too. Without a
// measured speed this window clears its speed label, while the monitor keeps the last one. The
// elapsed time also stays as it was unless showElapsed is set.
void FrmImportEngine::downloadProgress(const DownloadProgress& p) {
    Label8->setText(QString::fromStdString(p.currentKBytes));
    Label4->setText(QString::fromStdString(p.totalKBytes));
    Label6->setText(p.speed ? QString::fromStdString(*p.speed) : QString());
    if (p.showElapsed) Label9->setText(QString::fromStdString(p.elapsed));
    if (p.toMonitor && monitor_) {
        monitor_->Text1->setText(QString::fromStdString(p.address));
        monitor_->Text2->setText(QString::fromStdString(p.currentKBytes));
        if (p.speed) monitor_->Text3->setText(QString::fromStdString(*p.speed));
        monitor_->Text4->setText(QString::fromStdString(p.totalKBytes));
    }
}

// Reads the box from the options holder, which instance() creates if needed. Only the value 1
// counts, so a greyed box does not switch errors off.
bool FrmImportEngine::ignoreNormalErrors() const { return FrmConfiguration::instance().ChkError1() == 1; }
bool FrmImportEngine::ignoreCriticalErrors() const { return FrmConfiguration::instance().ChkCritical() == 1; }

// A visible window takes the normal way through closeEvent(), which asks the runner itself. A
// hidden one has nothing to close, so the runner is told directly.
void FrmImportEngine::requestUnload() {
    if (isVisible())
        close();
    else
        runner_->unloaded();
}

void FrmImportEngine::closeEvent(QCloseEvent* event) {
    // While the engine runs the close waits for it: the run is asked to stop and the window
    // closes when the engine has returned.
    if (!runner_->unloaded()) {
        event->ignore();
        return;
    }
    // Closing the monitor, instead of leaving it to the destructor, lets it remember its place and
    // save the settings.
    if (monitor_) monitor_->close();
    Timer1->stop();
    Timer2->stop();
    event->accept();
}

}  // namespace sv

#include "songs/FrmEditMP3.h"

#include "controls/host/Control.h"
#include "controls/host/ControlRegistry.h"
#include "controls/host/FormData.h"
#include "controls/host/FormHost.h"
#include "controls/host/LateBound.h"
#include "core/WindowPlacement.h"
#include "core/Error.h"
#include "core/Globale.h"
#include "core/LyricsLookup.h"
#include "core/Services.h"
#include "core/database/LibraryDatabase.h"
#include "core/database/LibrarySwitch.h"
#include "library/FrmGriglia.h"
#include "songs/FrmBuffer.h"
#include "songs/LookupList.h"
#include "songs/SongRowStore.h"
#include "tags/cMP3ID3v1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace sv {

namespace {

constexpr int kTwips = 15;
constexpr const char* kCommentBox = "TxtComments";

// The Velumkit controls of the window, in pixels. Page: "" the window, "G" General, "E" Extra,
// "L" Lyrics, "C" Covers. Kind: T text box, N numeric text box, M multi-line text box,
// C combo, K check box, B button.
struct Placed {
    const char* page;
    char kind;
    const char* name;
    int x, y, w, h;
    const char* caption;
    const char* tip;
};

constexpr int kRow = 25;           // tag field rows of the General tab
constexpr int kTagTop = 112;
constexpr int kBox = 126;          // left of the tag boxes
constexpr int kBoxW = 250;
constexpr int kComboW = 220;
constexpr int kDots = kBox + kComboW + 4;

constexpr Placed kControls[] = {
    {"", 'K', "ChkSaveTAG", 10, 572, 200, 22, "Update MP3 TAG", "Save information also in the MP3 Tag"},
    {"", 'B', "CmdPlay", 10, 602, 100, 30, "Play now", "Play this Song"},
    {"", 'B', "xpCommandButton4", 116, 602, 100, 30, "Add to queue", "Play this Song"},
    {"", 'B', "CmdUpdate", 222, 602, 100, 30, "Update...", "Lookup MP3 Details and Lyrics from Internet!"},
    {"", 'B', "CmdOK", 338, 602, 100, 30, "&OK", "Save & Exit"},
    {"", 'B', "CmdApply", 444, 602, 100, 30, "Apply...", "Apply changes (SAVE)"},
    {"", 'B', "xpCommandButton3", 550, 602, 100, 30, "Cancel", "Cancel"},

    {"G", 'N', "TxtID", 40, 8, 80, 22, nullptr, nullptr},
    {"G", 'K', "ChkMarked", 140, 8, 90, 22, "Marked", nullptr},
    {"G", 'K', "ChkWanted", 240, 8, 90, 22, "Wanted", nullptr},
    {"G", 'T', "TxtTitle", kBox, kTagTop + 0 * kRow, kBoxW, 22, nullptr, nullptr},
    {"G", 'T', "TxtArtist", kBox, kTagTop + 1 * kRow, kBoxW, 22, nullptr, nullptr},
    {"G", 'T', "TxtAlbum", kBox, kTagTop + 2 * kRow, kBoxW, 22, nullptr, nullptr},
    {"G", 'T', "TxtYear", kBox, kTagTop + 3 * kRow, 70, 22, nullptr, nullptr},
    {"G", 'T', "TxtTrackN", kBox + 180, kTagTop + 3 * kRow, 70, 22, nullptr, nullptr},
    {"G", 'C', "CmbGenre", kBox, kTagTop + 4 * kRow, kComboW, 22, nullptr, nullptr},
    {"G", 'B', "CmdGenre", kDots, kTagTop + 4 * kRow, 26, 22, "...", nullptr},
    {"G", 'C', "CmbRating", kBox, kTagTop + 5 * kRow, kComboW, 22, nullptr, nullptr},
    {"G", 'B', "CmdRating", kDots, kTagTop + 5 * kRow, 26, 22, "...", nullptr},
    {"G", 'C', "CmbPersonalRating", kBox, kTagTop + 6 * kRow, kComboW, 22, nullptr, nullptr},
    {"G", 'B', "CmdPersonalRating", kDots, kTagTop + 6 * kRow, 26, 22, "...", nullptr},
    {"G", 'C', "CmbTempo", kBox, kTagTop + 7 * kRow, kComboW, 22, nullptr, nullptr},
    {"G", 'B', "CmdTempo", kDots, kTagTop + 7 * kRow, 26, 22, "...", nullptr},
    {"G", 'C', "CmbMood", kBox, kTagTop + 8 * kRow, kComboW, 22, nullptr, nullptr},
    {"G", 'B', "CmdMood", kDots, kTagTop + 8 * kRow, 26, 22, "...", nullptr},
    {"G", 'C', "CmbOccasion", kBox, kTagTop + 9 * kRow, kComboW, 22, nullptr, nullptr},
    {"G", 'B', "CmdOccasion", kDots, kTagTop + 9 * kRow, 26, 22, "...", nullptr},
    {"G", 'T', "TxtAlbumArtist", kBox, kTagTop + 10 * kRow, kBoxW, 22, nullptr, nullptr},
    {"G", 'T', "TxtAlbumYear", kBox, kTagTop + 11 * kRow, 70, 22, nullptr, nullptr},
    {"G", 'C', "CmbAlbumGenre", kBox, kTagTop + 12 * kRow, kComboW, 22, nullptr, nullptr},
    {"G", 'B', "xpCommandButton1", kDots, kTagTop + 12 * kRow, 26, 22, "...", nullptr},
    {"G", 'C', "CmbSubGenre", kBox, kTagTop + 13 * kRow, kComboW, 22, nullptr, nullptr},
    {"G", 'B', "xpCommandButton2", kDots, kTagTop + 13 * kRow, 26, 22, "...", nullptr},
    {"G", 'B', "CmdReset", 520, 276, 100, 24, "Reset", "Reset Times Played"},

    {"E", 'M', "TxtComments", 110, 10, 510, 150, nullptr, nullptr},
    {"E", 'T', "TxtDiskLabel", 110, 172, 300, 22, nullptr, nullptr},
    {"E", 'T', "TxtMode", 110, 200, 300, 22, nullptr, nullptr},
    {"E", 'T', "TxtUDF1", 110, 228, 510, 22, nullptr, nullptr},
    {"E", 'T', "TxtUDF2", 110, 256, 510, 22, nullptr, nullptr},
    {"E", 'T', "TxtComposer", 110, 284, 510, 22, nullptr, nullptr},
    {"E", 'T', "TxtCopyright", 110, 312, 510, 22, nullptr, nullptr},
    {"E", 'T', "TxtEncodedBy", 110, 340, 510, 22, nullptr, nullptr},

    {"L", 'M', "TxtLyrics", 10, 30, 614, 420, nullptr, nullptr},
    {"L", 'B', "xpCommandButton5", 10, 458, 230, 30, "Import Lyrics from Internet",
     "Import Lyrics from Web, you must be connected!"},

    {"C", 'T', "TxtCoverBase", 110, 10, 510, 22, nullptr, nullptr},
};

// Plain labels beside the controls.
struct Caption {
    const char* page;
    const char* text;
    int x, y, w;
};

constexpr Caption kCaptions[] = {
    {"", "File:", 10, 10, 40},
    {"G", "ID:", 10, 10, 28},
    {"G", "Name:", 10, 38, 70},
    {"G", "Location:", 10, 64, 70},
    {"G", "Track Title:", 16, kTagTop + 0 * kRow + 3, 108},
    {"G", "Artist:", 16, kTagTop + 1 * kRow + 3, 108},
    {"G", "Album:", 16, kTagTop + 2 * kRow + 3, 108},
    {"G", "Year:", 16, kTagTop + 3 * kRow + 3, 108},
    {"G", "Track #:", kBox + 120, kTagTop + 3 * kRow + 3, 58},
    {"G", "Genre:", 16, kTagTop + 4 * kRow + 3, 108},
    {"G", "Rating:", 16, kTagTop + 5 * kRow + 3, 108},
    {"G", "Personal Rating:", 16, kTagTop + 6 * kRow + 3, 108},
    {"G", "Tempo:", 16, kTagTop + 7 * kRow + 3, 108},
    {"G", "Mood:", 16, kTagTop + 8 * kRow + 3, 108},
    {"G", "Occasion:", 16, kTagTop + 9 * kRow + 3, 108},
    {"G", "Album Artist:", 16, kTagTop + 10 * kRow + 3, 108},
    {"G", "Album Year:", 16, kTagTop + 11 * kRow + 3, 108},
    {"G", "Album Genre:", 16, kTagTop + 12 * kRow + 3, 108},
    {"G", "Album SubGenre:", 16, kTagTop + 13 * kRow + 3, 108},
    {"G", "Codec:", 410, 112, 80},
    {"G", "BitRate:", 410, 132, 80},
    {"G", "Sample Rate:", 410, 152, 80},
    {"G", "Channels:", 410, 172, 80},
    {"G", "Duration:", 410, 192, 80},
    {"G", "FileSize:", 410, 212, 80},
    {"G", "FileDate:", 410, 232, 80},
    {"G", "Played:", 410, 252, 80},
    {"E", "Comments:", 10, 12, 96},
    {"E", "Disk Label:", 10, 175, 96},
    {"E", "Mode:", 10, 203, 96},
    {"E", "UDF1:", 10, 231, 96},
    {"E", "UDF2:", 10, 259, 96},
    {"E", "Composer:", 10, 287, 96},
    {"E", "Copyright:", 10, 315, 96},
    {"E", "EncodedBy:", 10, 343, 96},
    {"L", "Lyrics:", 10, 8, 96},
    {"C", "Cover Base:", 10, 13, 96},
};

constexpr const char* kValueLabels[] = {"LabCodec",    "LabBitRate",  "LabSampleRate", "LabChannels",
                                        "LabDuration", "LabFileSize", "LabFileDate",   "LabPlayed"};

// Each lookup button, the combo beside it and the table its editor opens.
struct LookupButton {
    const char* button;
    const char* table;
};
constexpr LookupButton kLookupButtons[] = {
    {"CmdGenre", "Genre"},         {"xpCommandButton1", "Genre"},   {"xpCommandButton2", "Genre"},
    {"CmdMood", "Mood"},           {"CmdOccasion", "Occasion"},     {"CmdPersonalRating", "PersonalRating"},
    {"CmdRating", "Rating"},       {"CmdTempo", "Tempo"},
};

// The five combos filled from lookup tables, in their fill order.
struct LookupCombo {
    const char* combo;
    const char* table;
};
constexpr LookupCombo kLookupCombos[] = {
    {"CmbPersonalRating", "PersonalRating"}, {"CmbRating", "Rating"}, {"CmbTempo", "Tempo"},
    {"CmbMood", "Mood"}, {"CmbOccasion", "Occasion"},
};
constexpr const char* kGenreCombos[] = {"CmbGenre", "CmbAlbumGenre", "CmbSubGenre"};

QString errorText(const Error& e) { return QString::number(e.number()) + QString::fromStdString(e.description()); }

// What the lyrics button says of lyrics found for song `forSong` (0: none was loaded) after
// the window loaded `now` (0: none) meanwhile. A negative ID is a song like any other.
QString lyricsNotShown(const QString& artist, const QString& title, SongId forSong, SongId now) {
    const QString song = forSong != 0 ? QStringLiteral(" (song %1)").arg(forSong) : QString();
    const QString shows = now == 0          ? QStringLiteral("shows no song now")
                          : now == forSong ? QStringLiteral("has loaded song %1 again since").arg(now)
                                           : QStringLiteral("shows song %1 now").arg(now);
    return QStringLiteral("Lyrics were found for \"%1\" - \"%2\"%3, but the edit window %4: they were not put "
                          "in, and nothing was saved.")
        .arg(artist, title, song, shows);
}

ControlDeclaration declare(const Placed& p) {
    ControlDeclaration d;
    d.name = QString::fromLatin1(p.name);
    d.twips = QRect(p.x * kTwips, p.y * kTwips, p.w * kTwips, p.h * kTwips);
    if (p.tip) d.toolTip = QString::fromUtf8(p.tip);
    d.hasBag = true;
    switch (p.kind) {
    case 'B':
        d.classRef = QStringLiteral("Velumkit.xpCommandButton");
        d.bag.write("btype", 3);
        d.bag.write("coltype", 1);
        d.bag.write("tx", QString::fromUtf8(p.caption));
        d.bag.write("focusr", true);
        break;
    case 'K':
        d.classRef = QStringLiteral("Velumkit.xpCheckBox");
        d.bag.write("Caption", QString::fromUtf8(p.caption));
        break;
    case 'C':
        d.classRef = QStringLiteral("Velumkit.xpComboBox");
        break;
    case 'N':
        d.classRef = QStringLiteral("Velumkit.xpTextBox");
        d.bag.write("InputType", 4);
        // The ID names the song the window is bound to: shown, never a way to renumber it.
        d.bag.write("Locked", true);
        break;
    case 'M':
        d.classRef = QStringLiteral("Velumkit.xpTextBox");
        d.bag.write("MultiLine", 1);
        break;
    default:
        d.classRef = QStringLiteral("Velumkit.xpTextBox");
        break;
    }
    return d;
}

QPointer<FrmEditMP3>& theInstance() {
    static QPointer<FrmEditMP3> instance;
    return instance;
}

std::function<void(SongId)>& afterSave() {
    static std::function<void(SongId)> f;
    return f;
}

std::function<void(SongId)>& player() {
    static std::function<void(SongId)> f;
    return f;
}

std::function<void()>& whenSaveEnded() {
    static std::function<void()> f;
    return f;
}

// A text with every line end (CR LF, CR, LF) as LF: the comment box gives its own line ends.
QString withLineFeeds(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace

FrmEditMP3::FrmEditMP3(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FrmEditMP3"));
    setWindowTitle(QStringLiteral("Edit Window"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(660, 640);
    // Its song is a row of the library open now: at a switch it closes as Cancel closes it, so
    // that its OK cannot write into the new library's row that has the same ID.
    LibrarySwitch::closeAtSwitch(this);
    registry_ = std::make_unique<ControlRegistry>();
    buildControls();

    const auto onClick = [this](const char* name, std::function<void()> handler) {
        LateBound::connect(control(QString::fromLatin1(name)), QStringLiteral("Click"), this,
                           [handler = std::move(handler)](const EventArgs&) { handler(); });
    };
    onClick("CmdOK", [this] { OKClick(); });
    onClick("CmdApply", [this] { ApplyClick(); });
    onClick("xpCommandButton3", [this] { CancelClick(); });
    onClick("CmdPlay", [this] { PlayClick(); });
    onClick("CmdUpdate", [this] { UpdateClick(); });
    onClick("xpCommandButton5", [this] { LyricsClick(); });
    for (const LookupButton& b : kLookupButtons) {
        const QString name = QString::fromLatin1(b.button);
        onClick(b.button, [this, name] { lookupClick(name); });
    }
    // "Reset" and "Add to queue" have no action.

    // The load: empty fields, then the lists.
    try {
        CLEAR_FIELDS();
    } catch (const Error& e) {
        services().message(errorText(e));
    }
    CARICA_COMBOBOX();
}

FrmEditMP3::~FrmEditMP3() = default;

void FrmEditMP3::buildControls() {
    auto* file = new QLineEdit(this);
    file->setObjectName(QStringLiteral("txtMp3File"));
    // The file path is shown for reference; the row's File is never written from here.
    file->setReadOnly(true);
    file->setGeometry(52, 8, 598, 22);
    named_.insert(QStringLiteral("txtmp3file"), file);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setGeometry(6, 38, 648, 528);
    QHash<QString, QWidget*> pages;
    pages.insert(QString(), this);
    const struct {
        const char* key;
        const char* frame;
        const char* caption;
    } tabs[] = {{"G", "Frame1", " General"}, {"E", "Frame4", " Extra"}, {"L", "Frame6", " Lyrics"},
                {"C", "Frame7", " Covers"}};
    for (const auto& t : tabs) {
        auto* page = new QWidget;
        page->setObjectName(QString::fromLatin1(t.frame));
        SSTab1->addTab(page, QString::fromLatin1(t.caption));
        pages.insert(QString::fromLatin1(t.key), page);
    }

    // Plain frames of the General tab, behind the controls they hold.
    QWidget* general = pages.value(QStringLiteral("G"));
    auto* frame2 = new QGroupBox(general);
    frame2->setObjectName(QStringLiteral("Frame2"));
    frame2->setGeometry(6, kTagTop - 18, 390, 14 * kRow + 26);
    auto* frame3 = new QGroupBox(QStringLiteral("File Information"), general);
    frame3->setObjectName(QStringLiteral("Frame3"));
    frame3->setGeometry(402, kTagTop - 18, 232, 14 * kRow + 26);
    auto* frame5 = new QGroupBox(QStringLiteral("Covers preview"), frame3);
    frame5->setObjectName(QStringLiteral("Frame5"));
    frame5->setGeometry(8, 206, 216, 146);
    for (int i = 0; i < 2; ++i) {
        auto* image = new QLabel(frame5);
        image->setObjectName(QStringLiteral("ImgPreview%1").arg(i + 1));
        image->setGeometry(8 + i * 104, 24, 96, 96);
        image->setFrameShape(QFrame::StyledPanel);
        image->setAlignment(Qt::AlignCenter);
        named_.insert(image->objectName().toLower(), image);
    }

    for (const Caption& c : kCaptions) {
        auto* l = new QLabel(QString::fromLatin1(c.text), pages.value(QString::fromLatin1(c.page)));
        l->setGeometry(c.x, c.y, c.w, 18);
    }
    for (const char* name : {"TxtName", "TxtLocation"}) {
        auto* edit = new QLineEdit(general);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setGeometry(84, name[3] == 'N' ? 36 : 62, 550, 22);
        named_.insert(edit->objectName().toLower(), edit);
    }
    for (int i = 0; i < int(std::size(kValueLabels)); ++i) {
        auto* l = new QLabel(general);
        l->setObjectName(QString::fromLatin1(kValueLabels[i]));
        l->setTextFormat(Qt::PlainText);
        l->setGeometry(492, 112 + i * 20, 138, 18);
        named_.insert(l->objectName().toLower(), l);
    }

    // The Velumkit controls, one host per page.
    QHash<QString, FormData> forms;
    for (const Placed& p : kControls) forms[QString::fromLatin1(p.page)].controls.append(declare(p));
    for (auto it = forms.begin(); it != forms.end(); ++it) {
        auto host = std::make_unique<FormHost>(pages.value(it.key()), *registry_);
        host->load(it.value());
        for (const QString& name : host->names()) named_.insert(name.toLower(), host->control(name));
        hosts_.push_back(std::move(host));
    }
    frame2->lower();
    frame3->lower();
}

FrmEditMP3& FrmEditMP3::instance() {
    QPointer<FrmEditMP3>& p = theInstance();
    if (!p) p = new FrmEditMP3();
    return *p;
}

FrmEditMP3* FrmEditMP3::existing() { return theInstance().data(); }

void FrmEditMP3::setAfterSave(std::function<void(SongId)> refresh) { afterSave() = std::move(refresh); }
void FrmEditMP3::setPlayer(std::function<void(SongId)> play) { player() = std::move(play); }
void FrmEditMP3::setWhenSaveEnded(std::function<void()> ended) { whenSaveEnded() = std::move(ended); }

bool FrmEditMP3::refusedForIdBox(SongId id) {
    if (id <= kLargestShownId && id >= -kLargestShownId) return false;
    services().message(QString::fromLatin1(kIdTooLargeText).arg(id));
    return true;
}

void FrmEditMP3::editSong(SongId id) {
    // 0 is no song. A song the ID box cannot show is not opened, and a window that shows
    // another song keeps it as it is, typing and all.
    if (id == 0 || refusedForIdBox(id)) return;
    FrmEditMP3* w = nullptr;
    try {
        w = &instance();
    } catch (const Error& e) {
        // Its controls could not be made (the control library is not registered).
        services().message(errorText(e));
        return;
    }
    // A save that waits for its song keeps the window's song until it has ended.
    if (w->saving_) return;
    try {
        w->CLEAR_FIELDS();
    } catch (const Error& e) {
        services().message(errorText(e));
    }
    w->loadSong(id);
    // Above the window it is opened from, so that a click there does not bury unsaved edits.
    WindowPlacement::showCentred(w, WindowPlacement::keepAbove(w));
}

void FrmEditMP3::editSelectedSong() { editSong(globale().selectedSongID); }

void FrmEditMP3::attachToLibraryWindow() { FrmGriglia::hooks().editSong = &FrmEditMP3::editSelectedSong; }

QWidget* FrmEditMP3::control(const QString& name) const { return named_.value(name.toLower()); }

QString FrmEditMP3::fieldText(const QString& name) const {
    QWidget* w = control(name);
    if (!w) return {};
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    const QVariant v = LateBound::get(w, QStringLiteral("Text"));
    return v.isNull() ? QString() : v.toString();
}

void FrmEditMP3::setFieldText(const QString& name, const QString& text) {
    QWidget* w = control(name);
    if (!w) return;
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(text);
        edit->setCursorPosition(0);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(text);
    } else {
        LateBound::set(w, QStringLiteral("Text"), text);
    }
}

int FrmEditMP3::checkValue(const QString& name) const {
    QWidget* w = control(name);
    return w ? LateBound::get(w, QStringLiteral("Value")).toInt() : 0;
}

void FrmEditMP3::setCheckValue(const QString& name, int value) {
    if (QWidget* w = control(name)) LateBound::set(w, QStringLiteral("Value"), value);
}

void FrmEditMP3::CLEAR_FIELDS() {
    ++loads_;
    filled_.clear();
    for (const SongRowStore::Field& f : SongRowStore::loadOrder()) {
        const QString name = QString::fromLatin1(f.control);
        // The file box and the ID stay as they are until the next load fills them.
        if (name == QLatin1String("txtMp3File") || name == QLatin1String("TxtID")) continue;
        if (name.startsWith(QLatin1String("Chk"))) {
            setCheckValue(name, 0);
            continue;
        }
        setFieldText(name, QString());
    }
    for (const char* image : {"ImgPreview1", "ImgPreview2"})
        if (auto* l = qobject_cast<QLabel*>(control(QString::fromLatin1(image)))) l->clear();
}

void FrmEditMP3::LOAD_MP3_EDIT() { loadSong(globale().selectedSongID); }

void FrmEditMP3::remember(const QString& field, const QString& control, const QString& value, bool stored) {
    filled_.insert(field, Filled{fieldText(control), value, stored});
}

void FrmEditMP3::loadSong(SongId id) {
    if (saving_ || refusedForIdBox(id)) return;
    ++loads_;
    loadedId_ = 0;
    filled_.clear();
    SongRowStore store(libraryDatabase().rsSongs);
    const SongRowStore::Loaded loaded = store.load(id);
    for (const QString& p : loaded.problems) services().message(p);
    if (!loaded.found) {
        if (loaded.problems.isEmpty()) services().message(QString::fromLatin1(SongRowStore::kMissing));
        return;
    }
    loadedId_ = id;
    loadedFile_ = loaded.values.fileAtLoad;
    loadedTags_ = loaded.values.tagsAtLoad;
    for (const SongRowStore::Field& f : SongRowStore::loadOrder()) {
        const QString field = QString::fromLatin1(f.field);
        const QString name = QString::fromLatin1(f.control);
        if (field == QLatin1String("Marked")) {
            setCheckValue(name, loaded.values.marked ? 1 : 0);
        } else if (field == QLatin1String("Wanted")) {
            setCheckValue(name, loaded.values.wanted ? 1 : 0);
        } else if (field == QLatin1String("File")) {
            setFieldText(name, loaded.values.file);
        } else if (field == QLatin1String("ID")) {
            setFieldText(name, QString::number(id));
        } else {
            // A Null field leaves its box as the clearing before the load left it.
            if (loaded.values.text.contains(field)) setFieldText(name, loaded.values.value(field));
            remember(field, name, loaded.values.value(field), true);
        }
    }
    tagComment_ = loaded.values.tagComment;
}

SongValues FrmEditMP3::collect() const {
    SongValues v;
    v.file = fieldText(QStringLiteral("txtMp3File"));
    v.fileAtLoad = loadedFile_;
    v.tagsAtLoad = loadedTags_;
    v.commentFramesKept =
        tagComment_ && withLineFeeds(fieldText(QString::fromLatin1(kCommentBox))) == withLineFeeds(*tagComment_);
    for (const SongRowStore::Field& f : SongRowStore::loadOrder()) {
        const QString field = QString::fromLatin1(f.field);
        const QString name = QString::fromLatin1(f.control);
        if (field == QLatin1String("Marked"))
            v.marked = checkValue(name) == 1;
        else if (field == QLatin1String("Wanted"))
            v.wanted = checkValue(name) == 1;
        else if (field != QLatin1String("File") && field != QLatin1String("ID")) {
            const QString shown = fieldText(name);
            const auto filled = filled_.constFind(field);
            if (filled == filled_.constEnd() || filled->shown != shown) {
                v.text.insert(field, shown);
                continue;
            }
            if (!filled->value.isNull()) v.text.insert(field, filled->value);
            if (filled->stored) v.unchanged.insert(field);
        }
    }
    return v;
}

void FrmEditMP3::fillCombo(const QString& name, const QStringList& items, const std::vector<int>& data) {
    QWidget* combo = control(name);
    if (!combo) return;
    const QString text = fieldText(name);
    LateBound::call(combo, QStringLiteral("Clear"));
    for (int i = 0; i < items.size(); ++i) {
        LateBound::call(combo, QStringLiteral("AddItem"), {items.at(i)});
        if (i < int(data.size())) {
            const int index = LateBound::get(combo, QStringLiteral("NewIndex")).toInt();
            LateBound::call(combo, QStringLiteral("setItemData"), {index, data[std::size_t(i)]});
        }
    }
    setFieldText(name, text);
}

void FrmEditMP3::CARICA_COMBOBOX() {
    // The genre lists: the empty entry (no genre, 255), then every named ID3v1 genre.
    QStringList genres{QString()};
    std::vector<int> numbers{SongRowStore::kNoGenre};
    for (int n = 0; n <= 255; ++n) {
        const std::string& g = cMP3ID3v1::GenreName(std::uint8_t(n));
        if (g.empty()) continue;
        genres << QString::fromUtf8(g.data(), qsizetype(g.size()));
        numbers.push_back(n);
    }
    for (const char* combo : kGenreCombos) fillCombo(QString::fromLatin1(combo), genres, numbers);

    // The lookup lists; a list that cannot be read is reported and the fill ends there.
    try {
        for (const LookupCombo& c : kLookupCombos) {
            LookupList list(libraryDatabase().rsLists, QString::fromLatin1(c.table));
            fillCombo(QString::fromLatin1(c.combo), list.values(), {});
        }
    } catch (const Error& e) {
        services().message(errorText(e));
    }
}

bool FrmEditMP3::SAVE_MP3_EDIT() {
    if (saving_) return false;
    // A recordset of the save's own on the songs connection: the library window's queries
    // close and reopen the program-wide one, which would close the row under a save that
    // waits to write it.
    const auto& connection = libraryDatabase().connSongs;
    SongRowStore store(connection ? std::make_shared<db::Recordset>(connection) : nullptr);
    const SongValues values = collect();
    // While the save waits for another program's write of the library or the song (a few
    // seconds at most, all waits together), the windows keep painting and this one shows that
    // it is busy. Clicks and keys wait in the queue until the save has ended: what they start
    // (a grid or tree query, a lyrics run, a library switch) would run inside the wait, and
    // stretch or break it.
    QPointer<FrmEditMP3> self(this);
    bool busy = false;
    store.setWhileWaiting([this, self, &busy] {
        if (!busy && self) {
            busy = true;
            setEnabled(false);
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
    });
    saving_ = true;
    closeAsked_ = false;
    // Whoever waited for the save (the main window's close) goes on once it has ended.
    const auto ended = [] {
        if (const auto& f = whenSaveEnded()) f();
    };
    const SongRowStore::Saved saved = store.save(loadedId_, values, checkValue(QStringLiteral("ChkSaveTAG")) == 1);
    if (busy) QApplication::restoreOverrideCursor();
    if (!self) {
        ended();  // deleted meanwhile: the save is over, nothing of the window is left to show it
        return false;
    }
    if (busy) setEnabled(true);
    // The window's own tag writes change the file: the next Apply writes into the file they left.
    loadedFile_ = saved.fileAfter;
    loadedTags_ = saved.tagsAfter;
    if (saved.tagV2Written) tagComment_ = saved.tagCommentAfter;
    // What the boxes show is now what the row holds: a later Apply leaves it alone until the
    // user changes it again, back to the first text included.
    if (saved.rowSaved) {
        for (const SongRowStore::Field& f : SongRowStore::loadOrder()) {
            const QString field = QString::fromLatin1(f.field);
            if (values.text.contains(field) || values.unchanged.contains(field))
                remember(field, QString::fromLatin1(f.control), values.value(field), true);
        }
    }
    for (const QString& p : saved.problems) services().message(p);
    for (const QString& n : saved.notes) services().message(n, MsgButtons::Ok, MsgIcon::Information);
    // Until its messages have been seen the save is under way: a close asked meanwhile waits.
    if (!self) {
        ended();
        return false;
    }
    saving_ = false;
    if (saved.rowSaved) refreshLibrary();
    const bool closing = closeAsked_;
    if (closing) close();
    ended();
    return saved.rowSaved && !closing;
}

void FrmEditMP3::closeEvent(QCloseEvent* event) {
    if (saving_) {
        closeAsked_ = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void FrmEditMP3::refreshLibrary() {
    if (const auto& refresh = afterSave()) {
        refresh(loadedId_);
        return;
    }
    for (QWidget* w : QApplication::allWidgets()) {
        if (auto* library = qobject_cast<FrmGriglia*>(w)) {
            library->LOAD_MP3_AFTER_EDIT(loadedId_);
            return;
        }
    }
}

void FrmEditMP3::OKClick() {
    if (saving_) return;
    QPointer<FrmEditMP3> self(this);
    const bool saved = SAVE_MP3_EDIT();
    if (!self) return;
    // A row that could not be written keeps the window open, so what was typed is not lost.
    if (self && (saved || loadedId_ == 0)) close();
}

void FrmEditMP3::ApplyClick() {
    if (saving_) return;
    SAVE_MP3_EDIT();
}

void FrmEditMP3::CancelClick() { close(); }

void FrmEditMP3::PlayClick() {
    if (loadedId_ == 0) return;
    if (const auto& play = player()) play(loadedId_);
}

void FrmEditMP3::UpdateClick() { services().message(QString::fromLatin1(kNotReady)); }

void FrmEditMP3::LyricsClick() {
    const QString artist = fieldText(QStringLiteral("TxtArtist"));
    const QString title = fieldText(QStringLiteral("TxtTitle"));
    const SongId forSong = loadedId_;
    const std::uint64_t load = loads_;
    QPointer<FrmEditMP3> self(this);
    QString lyrics;
    try {
        lyrics = importLyrics(artist, title, false);
    } catch (const std::exception&) {
        lyrics.clear();  // a fetch that fails finds nothing
    }
    if (!self) return;
    // Nothing found keeps the lyrics the song has.
    if (lyrics.trimmed().isEmpty()) return;
    // The window loaded a song while the fetch ran: the lyrics are not that song's.
    if (loads_ != load) {
        services().message(lyricsNotShown(artist, title, forSong, loadedId_));
        return;
    }
    setFieldText(QStringLiteral("TxtLyrics"), lyrics);
    // Saved as the fetcher gave it (CR LF line breaks), as the mass lyrics import stores it.
    remember(QStringLiteral("Lyrics"), QStringLiteral("TxtLyrics"), lyrics, false);
}

void FrmEditMP3::lookupClick(const QString& button) {
    for (const LookupButton& b : kLookupButtons) {
        if (button.compare(QLatin1String(b.button), Qt::CaseInsensitive) != 0) continue;
        const QString table = QString::fromLatin1(b.table);
        globale().bufferTable = table;
        FrmBuffer* editor = nullptr;
        try {
            editor = &FrmBuffer::instance();
        } catch (const Error& e) {
            services().message(errorText(e));
            return;
        }
        editor->LOAD_DB_BUFFER();
        editor->setHeading(LookupList::heading(table));
        WindowPlacement::showCentred(editor, this);
        return;
    }
}

}  // namespace sv

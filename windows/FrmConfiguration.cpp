/*
 * Shows the program-wide values of Globale in a tabbed window and takes changes back. The
 * constructor builds the five pages and then calls load(), which fills the controls; ok() copies
 * the texts, the folders and the monitor option back and saves the settings. The image converter,
 * tooltip and proxy boxes write to Globale as soon as they are clicked, so leaving without OK does
 * not undo them. The shared instance is created on first use, is hidden rather than destroyed by
 * its Close button, and lives until it is deleted, for example by release().
 */
#include "windows/FrmConfiguration.h"

#include "controls/host/SimpleSite.h"
#include "controls/velumkit/XpCheckBox.h"
#include "controls/velumkit/XpCommandButton.h"
#include "controls/velumkit/XpTextBox.h"
#include "core/Globale.h"
#include "core/Services.h"
#include "core/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace sv {

namespace {

// Null before the first instance() and again after the window is deleted by whatever route, which
// is what exists() tests.
QPointer<FrmConfiguration> g_config;

int state(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }

QCheckBox* check(QWidget* parent, const char* name, const QString& caption) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// An XP-look control with its stored settings, as the window's form data keeps them.
template <class T>
T* xp(QWidget* parent, const QString& name, const PropertyBag& bag, QSize minimum) {
    // T needs a constructor that takes the parent, and setSite() and readProperties(). The parent
    // owns the control, so the returned pointer must not be deleted separately.
    auto* c = new T(parent);
    c->setObjectName(name);
    c->setSite(std::make_shared<SimpleSite>(name));
    c->readProperties(bag);
    c->setMinimumSize(minimum);
    return c;
}

velumkit::XpTextBox* text(QWidget* parent, const QString& name, const QString& passwordChar = {}) {
    PropertyBag bag;
    bag.write(QStringLiteral("Text"), QString());
    // Plain boxes get no PasswordChar entry at all, instead of an empty one, which leaves that
    // property to the control's own default.
    if (!passwordChar.isEmpty()) bag.write(QStringLiteral("PasswordChar"), passwordChar);
    return xp<velumkit::XpTextBox>(parent, name, bag, QSize(60, 21));
}

// The tab pages are white, and so are the XP check boxes on them.
QWidget* newPage() {
    // Has no parent yet; addTab() hands the page to the tab widget. A plain widget leaves its
    // background unpainted, so the white needs the auto-fill switched on.
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette p = page->palette();
    p.setColor(QPalette::Window, Qt::white);
    page->setPalette(p);
    return page;
}

velumkit::XpCheckBox* xpCheck(QWidget* parent, const char* name, const QString& caption) {
    PropertyBag bag;
    bag.write(QStringLiteral("Caption"), caption);
    // Matches the white of newPage(); otherwise the box could stand out as a patch on the page.
    bag.write(QStringLiteral("BackColor"), qint64(0xFFFFFF));
    return xp<velumkit::XpCheckBox>(parent, QString::fromLatin1(name), bag, QSize(200, 17));
}

QString textOf(velumkit::XpTextBox* box) { return box->Text().toString(); }

QLabel* advice(const QString& s) {
    // Created without a parent: adding it to a page's layout gives it one, and with it an owner.
    auto* l = new QLabel(s);
    l->setWordWrap(true);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(128, 0, 0));
    l->setPalette(p);
    return l;
}

}  // namespace

FrmConfiguration::FrmConfiguration(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FrmConfiguration"));
    setWindowTitle(QString::fromLatin1(kCaption));
    resize(560, 470);

    auto* outer = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Preferences..."), this);
    title->setObjectName(QStringLiteral("Label4"));
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.4);
    title->setFont(tf);
    outer->addWidget(title);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    outer->addWidget(SSTab1, 1);
    // The order of these calls is the order of the tabs. All five come before load(), which writes
    // through control pointers that the pages set.
    buildGeneral();
    buildInternet();
    buildQuillscript();
    buildCustomFields();
    buildDirectories();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("Reset Total KB"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3 = new QPushButton(QStringLiteral("Close"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    for (QPushButton* b : {Command2, Command1, Command3}) buttons->addWidget(b);
    outer->addLayout(buttons);
    connect(Command1, &QPushButton::clicked, this, &FrmConfiguration::ok);
    connect(Command2, &QPushButton::clicked, this, &FrmConfiguration::resetDownloadTotal);
    // Hiding discards nothing: text typed but not confirmed with OK is still in the controls when
    // the window is shown again.
    connect(Command3, &QPushButton::clicked, this, &QWidget::hide);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    // The first panel takes the width of its text and the second, with stretch 1, the rest of the
    // bar. report() writes into the second.
    for (int i = 0; i < 2; ++i) {
        statusPanels_[std::size_t(i)] = new QLabel(status);
        status->addWidget(statusPanels_[std::size_t(i)], i == 0 ? 0 : 1);
    }
    outer->addWidget(status);

    load();
}

void FrmConfiguration::buildGeneral() {
    QWidget* page = newPage();
    auto* form = new QFormLayout(page);
    ChkAutoSave = xpCheck(page, "ChkAutoSave", QStringLiteral("AutoSave"));
    form->addRow(ChkAutoSave);
    TxtSeparatore = text(page, QStringLiteral("TxtSeparatore"));
    form->addRow(QStringLiteral("Actor's Separator :"), TxtSeparatore);
    Check2 = check(page, "Check2",
                   QStringLiteral("Use IRFANVIEW to process images (Uncheck only if you cannot import movies!)"));
    form->addRow(Check2);
    Combo1 = new QComboBox(page);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    // Editable so that load() can show the stored language file name even when no such file is in
    // the list; setEditText() has no effect on a combo box without an edit line.
    Combo1->setEditable(true);
    form->addRow(QStringLiteral("Select Your Language :"), Combo1);
    ChkUpdatesBox = check(page, "ChkUpdates", QStringLiteral("Check for Updates"));
    form->addRow(ChkUpdatesBox);
    Check4 = check(page, "Check4", QStringLiteral("When read an AVI, set the Title of the movie like it"));
    form->addRow(Check4);
    ChkTooltip = xpCheck(page, "ChkTooltip", QStringLiteral("Show TOOLTIP Balloons"));
    form->addRow(ChkTooltip);
    SSTab1->addTab(page, QStringLiteral("General"));

    // clicked, unlike toggled, is not sent by setChecked(), so filling the box in load() does not
    // write back. A user's click reaches Globale at once, without OK.
    connect(Check2, &QCheckBox::clicked, this,
            [this] { globale().useImageConverter = state(Check2) == 1; });
    connect(ChkTooltip, &velumkit::XpCheckBox::Click, this,
            [this] { globale().showTooltips = ChkTooltip->Value() == 1; });
    // activated reports a choice by the user and not changes made by code, so the filling of the
    // list in load() does not call for the restart message in ok().
    connect(Combo1, &QComboBox::activated, this, [this] { languageChanged_ = true; });
}

void FrmConfiguration::buildInternet() {
    QWidget* page = newPage();
    auto* v = new QVBoxLayout(page);
    auto* frame = new QGroupBox(QStringLiteral("Internet Connection Options"), page);
    auto* form = new QFormLayout(frame);
    ChkProxy = check(frame, "ChkProxy", QStringLiteral("Use Proxy Connection"));
    form->addRow(ChkProxy);
    // The position in this list is also the index into txtProxy and Globale's proxySettings, which
    // load() and ok() copy by number. Reordering the labels alone would attach stored values to
    // the wrong rows; index 3, the password, is the one masked with "*".
    const char* labels[] = {"Proxy Addess", "Proxy Port", "User Name", "Password"};
    for (int i = 0; i < 4; ++i) {
        txtProxy[std::size_t(i)] = text(frame, QStringLiteral("txtProxy%1").arg(i),
                                        i == 3 ? QStringLiteral("*") : QString());
        form->addRow(QString::fromLatin1(labels[i]), txtProxy[std::size_t(i)]);
    }
    CmbDownEngine = new QComboBox(frame);
    CmbDownEngine->setObjectName(QStringLiteral("CmbDownEngine"));
    // Being editable also lets load() leave the field empty although "1" and "2" are in its list.
    CmbDownEngine->setEditable(true);
    form->addRow(QStringLiteral("Download Engine :"), CmbDownEngine);
    form->addRow(new QLabel(QStringLiteral("1 - Best Engine")));
    form->addRow(new QLabel(QStringLiteral("2 - Experimental Engine (not wort at 100%)")));
    ChkShowDM = check(frame, "ChkShowDM", QStringLiteral("Show Download Monitor"));
    form->addRow(ChkShowDM);
    v->addWidget(frame);
    v->addWidget(advice(QStringLiteral(
        "If you use Proxy, be sure that the Address and Port are correctly, or Engine will report "
        "to you that you are NOT CONNECTED !")));
    v->addStretch(1);
    SSTab1->addTab(page, QStringLiteral("&Internet Connection"));
    // The switch takes effect on the click, while the address, port, user name and password of the
    // same group wait for ok().
    connect(ChkProxy, &QCheckBox::clicked, this,
            [this] { globale().proxyEnabled = state(ChkProxy) == 1; });
}

void FrmConfiguration::buildQuillscript() {
    QWidget* page = newPage();
    auto* v = new QVBoxLayout(page);
    auto* frame = new QGroupBox(QStringLiteral("Engine Error Detection"), page);
    auto* fv = new QVBoxLayout(frame);
    // This box and the critical one are not copied to Globale: ChkError1() and ChkCritical() read
    // them live, so their state lasts as long as the window object.
    ChkError1Box = check(frame, "ChkError1",
                         QStringLiteral("Ignore Script's Normal Errors and go on with execution"));
    ChkCriticalBox = check(frame, "ChkCritical",
                           QStringLiteral("Ignore Script's Critical Errors and go on with execution"));
    ChkOffLine = check(frame, "ChkOffLine", QStringLiteral("Ignore \"off-line\" warning"));
    for (QCheckBox* c : {ChkError1Box, ChkCriticalBox, ChkOffLine}) fv->addWidget(c);
    v->addWidget(frame);
    v->addStretch(1);
    SSTab1->addTab(page, QStringLiteral("Quillscript"));
}

void FrmConfiguration::buildCustomFields() {
    QWidget* page = newPage();
    auto* form = new QFormLayout(page);
    // Names count from 0 and captions from 1: TxtCustom0 stands beside "Custom Field Name 1 :".
    // load() and ok() repeat the number 11, so the three loops and the arrays behind them have to
    // change together.
    for (int i = 0; i < 11; ++i) {
        TxtCustom[std::size_t(i)] = text(page, QStringLiteral("TxtCustom%1").arg(i));
        form->addRow(QStringLiteral("Custom Field Name %1 :").arg(i + 1), TxtCustom[std::size_t(i)]);
    }
    SSTab1->addTab(page, QStringLiteral("Custom Fields"));
}

void FrmConfiguration::buildDirectories() {
    QWidget* page = newPage();
    auto* v = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    // Takes the member pointer by reference, so that each call both builds a row and sets
    // TxtCoverDir or TxtPhotoDir for load() and ok() to use.
    auto row = [page, form](const QString& label, velumkit::XpTextBox*& edit, const char* name,
                            const char* buttonName) {
        edit = text(page, QString::fromLatin1(name));
        auto* h = new QHBoxLayout;
        h->addWidget(edit, 1);
        auto* b = new QPushButton(QStringLiteral("..."), page);
        b->setObjectName(QString::fromLatin1(buttonName));
        b->setFixedWidth(32);
        h->addWidget(b);  // no effect in this release
        form->addRow(label, h);
    };
    row(QStringLiteral("Cover Directory :"), TxtCoverDir, "TxtCoverDir", "CmdCoverDir");
    row(QStringLiteral("Photo Directory :"), TxtPhotoDir, "TxtPhotoDir", "Command5");
    v->addLayout(form);
    PropertyBag button;
    // The same button type and colour scheme that FrmCProperties declares for its Close button.
    button.write(QStringLiteral("btype"), 3);
    button.write(QStringLiteral("tx"), QStringLiteral("Press HERE To automatically SET the Folders"));
    button.write(QStringLiteral("coltype"), 1);
    xpCommandButton2 = xp<velumkit::XpCommandButton>(page, QStringLiteral("xpCommandButton2"), button,
                                                     QSize(280, 27));
    v->addWidget(xpCommandButton2);
    v->addWidget(advice(QStringLiteral(
        "If you have upgrade your old release of Sonavelle, please select the folder where your "
        "cover's are stored, or you will not able to see and download new covers!")));
    v->addStretch(1);
    SSTab1->addTab(page, QStringLiteral("Directories"));
    connect(xpCommandButton2, &velumkit::XpCommandButton::Click, this,
            &FrmConfiguration::setFoldersAutomatically);
}

// Gives texts such as "76 Path not found". Each report replaces the one before, so of several
// problems met in load() the last stays visible.
void FrmConfiguration::report(std::int64_t number, const QString& description) {
    statusPanels_[1]->setText(QString::number(number) + QLatin1Char(' ') + description);
}

QString FrmConfiguration::statusPanel(int panel) const {
    // Callers count the panels from 1, the array from 0: panel 2 is the one report() writes to.
    // Other numbers give an empty text instead of reading outside the array.
    if (panel < 1 || panel > 2) return {};
    return statusPanels_[std::size_t(panel - 1)]->text();
}

void FrmConfiguration::load() {
    Globale& g = globale();
    CmbDownEngine->addItem(QStringLiteral("1"));
    CmbDownEngine->addItem(QStringLiteral("2"));

    Combo1->clear();
    const QDir languages(g.appFolder + QStringLiteral("/languages/"));
    if (!languages.exists()) {
        report(76, QStringLiteral("Path not found"));
    } else {
        // Yields bare file names sorted by name, without the folder; ok() stores the chosen one in
        // languageFile in that form.
        const QStringList files =
            languages.entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
        for (const QString& f : files) Combo1->addItem(f);
    }

    ChkAutoSave->setValue(0);
    TxtSeparatore->setText(QString());
    Check2->setChecked(g.useImageConverter);
    // Must follow the filling of the list: the first item added to an empty combo box becomes
    // current and would put its own name in the edit line.
    Combo1->setEditText(g.languageFile);
    ChkUpdatesBox->setChecked(false);
    Check4->setChecked(false);
    ChkTooltip->setValue(g.showTooltips ? 1 : 0);
    ChkProxy->setChecked(g.proxyEnabled);
    for (std::size_t i = 0; i < 4; ++i) txtProxy[i]->setText(g.proxySettings[i]);
    CmbDownEngine->setEditText(QString());
    // The monitor option is one character; a value without a digit leaves the box as it is.
    const QString dm = g.showDownloadMonitor;
    // Just the first character is looked at: "1" ticks the box, "0" clears it, "5" leaves it alone
    // and reports 380, and an empty text or "x" is passed over silently.
    if (!dm.isEmpty() && dm.at(0).isDigit()) {
        const int v = dm.at(0).digitValue();
        if (v == 0 || v == 1)
            ChkShowDM->setChecked(v == 1);
        else
            report(380, QStringLiteral("Invalid property value"));
    }
    for (std::size_t i = 0; i < 11; ++i) TxtCustom[i]->setText(g.customFieldLabels[i]);
    TxtCoverDir->setText(g.coverFolder);
    TxtPhotoDir->setText(g.photoFolder);
    // Starts the window with no language choice pending, so OK shows the restart message once the
    // user has picked one from the list.
    languageChanged_ = false;
}

// These three give the box's present state as 1 or 0, whether or not OK was pressed.
int FrmConfiguration::ChkError1() const { return state(ChkError1Box); }
int FrmConfiguration::ChkCritical() const { return state(ChkCriticalBox); }
int FrmConfiguration::ChkUpdates() const { return state(ChkUpdatesBox); }

// Fills the two boxes and nothing more; the folders in Globale change when ok() reads the boxes.
void FrmConfiguration::setFoldersAutomatically() {
    TxtCoverDir->setText(globale().appFolder + QStringLiteral("/covers/"));
    TxtPhotoDir->setText(globale().appFolder + QStringLiteral("/photos/"));
}

void FrmConfiguration::ok() {
    Globale& g = globale();
    // Written as "0" or "1", the one-character form that load() reads back.
    g.showDownloadMonitor = QString::number(state(ChkShowDM));
    for (std::size_t i = 0; i < 11; ++i) g.customFieldLabels[i] = textOf(TxtCustom[i]);
    g.languageFile = Combo1->currentText();
    g.coverFolder = textOf(TxtCoverDir);
    g.photoFolder = textOf(TxtPhotoDir);
    // An empty folder stays empty rather than becoming the root folder.
    if (!g.coverFolder.isEmpty() && !g.coverFolder.endsWith(QLatin1Char('/')))
        g.coverFolder += QLatin1Char('/');
    for (std::size_t i = 0; i < 4; ++i) g.proxySettings[i] = textOf(txtProxy[i]);
    // Comes after all the copying, so that the save sees the new values. The window stays open
    // afterwards.
    Settings::save();
    if (languageChanged_) services().message(QString::fromLatin1(kRestart));
}

void FrmConfiguration::resetDownloadTotal() {
    const MsgAnswer answer = services().message(QString::fromLatin1(kResetQuestion),
                                                MsgButtons::OkCancel, MsgIcon::Question,
                                                QStringLiteral("Warning"));
    // Stored before the answer is tested, so that a refusal is recorded in the shared field as
    // well.
    globale().msgAnswer = std::int16_t(answer);
    // Any answer other than OK leaves both the total and the saved settings untouched.
    if (answer != MsgAnswer::Ok) return;
    // The total of downloaded bytes that the question names starts again from zero.
    globale().downloadTotalBytes = 0;
    Settings::save();
}

FrmConfiguration& FrmConfiguration::instance() {
    // Built without a parent, so no other window deletes it. The constructor reads Globale, which
    // therefore has to hold its values before the first call.
    if (!g_config) g_config = new FrmConfiguration;
    return *g_config;
}

bool FrmConfiguration::exists() { return !g_config.isNull(); }

// Harmless when there is no window, since deleting null does nothing. References obtained from
// instance() are invalid afterwards, and the next instance() builds a new window filled from
// Globale.
void FrmConfiguration::release() { delete g_config.data(); }

}  // namespace sv

/*
 * Lets the user walk through folders and pick or type a file name, then hands the resulting path
 * to its listeners by signal; it reads and writes no file contents itself. A change of folder goes
 * through setFolder(), which checks the folder, stores it in folder_ and has fillLists() rebuild
 * the lists from it. The mode set by showFor() decides whether openFile() or save() emits a path.
 */
#include "quillpad/FrmBrowserEditor.h"

#include "core/Services.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace sv::quillpad {

namespace {
// The list entry and the test in enterFolder() share this text, so that going up is recognised by
// comparing strings.
const QString kUp = QStringLiteral("[..]");
}

FrmBrowserEditor::FrmBrowserEditor(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FrmBrowserEditor"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setFixedSize(10050 / 15, 6435 / 15);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    drive1_ = new QComboBox(this);
    drive1_->setObjectName(QStringLiteral("Drive1"));
    path_ = new QLabel(this);
    path_->setObjectName(QStringLiteral("LabPath"));
    path_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    dir1_ = new QListWidget(this);
    dir1_->setObjectName(QStringLiteral("Dir1"));
    file1_ = new QListWidget(this);
    file1_->setObjectName(QStringLiteral("File1"));
    text1_ = new QLineEdit(this);
    text1_->setObjectName(QStringLiteral("Text1"));
    command1_ = new QPushButton(QStringLiteral("SAVE"), this);
    command1_->setObjectName(QStringLiteral("Command1"));
    command2_ = new QPushButton(QStringLiteral("Cancel"), this);
    command2_->setObjectName(QStringLiteral("Command2"));

    grid->addWidget(drive1_, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Double Click To Open ..."), this), 0, 1);
    grid->addWidget(path_, 1, 0);
    grid->addWidget(dir1_, 2, 0);
    grid->addWidget(file1_, 1, 1, 2, 1);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("File Name :"), this));
    nameRow->addWidget(text1_, 1);
    nameRow->addWidget(command1_);
    nameRow->addWidget(command2_);
    grid->addLayout(nameRow, 3, 0, 1, 2);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    grid->setRowStretch(2, 1);

    // The place is stored as item data as well as text: fillLists() searches the data and
    // onPlaceChanged() reads it back.
    for (const QString& place : BrowserModel::places())
        drive1_->addItem(style()->standardIcon(place == QDir::homePath() ? QStyle::SP_DirHomeIcon
                                                                         : QStyle::SP_DriveHDIcon),
                         place, place);

    // Connected only after the places are added, because the first item put into an empty combo
    // box becomes current and would already trigger a change of folder.
    connect(drive1_, &QComboBox::currentIndexChanged, this, &FrmBrowserEditor::onPlaceChanged);
    connect(dir1_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { enterFolder(item->text()); });
    connect(file1_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { chooseFile(item->text()); });
    connect(file1_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { openFile(item->text()); });
    connect(command1_, &QPushButton::clicked, this, &FrmBrowserEditor::save);
    connect(command2_, &QPushButton::clicked, this, &QWidget::close);
    // Return in the name box follows the button's state, so it does nothing in Open mode.
    connect(text1_, &QLineEdit::returnPressed, this, [this] {
        if (command1_->isEnabled()) save();
    });

    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

// The lists are filled before the window appears. raise() and activateWindow() matter when it is
// already open behind another window.
void FrmBrowserEditor::showFor(BrowserModel::Mode mode, const QString& folder) {
    mode_ = mode;
    command1_->setEnabled(mode == BrowserModel::Mode::SaveAs);
    setFolder(folder);
    show();
    raise();
    activateWindow();
}

// If the very first folder is unreadable there is no earlier one to stay in, so the home folder is
// used. A good folder is stored absolute and cleaned: "/data/a/../b" becomes "/data/b".
void FrmBrowserEditor::setFolder(const QString& folder) {
    const QFileInfo info(folder);
    // A folder that cannot be read leaves the lists where they were.
    if (!info.isDir() || !info.isReadable()) {
        if (folder_.isEmpty()) folder_ = QDir::homePath();
        fillLists();
        return;
    }
    folder_ = QDir::cleanPath(info.absoluteFilePath());
    fillLists();
}

// filling_ is set because setCurrentIndex() emits its signal at once. Without it, showing
// /home/user/scripts under the place /home/user would call onPlaceChanged() and throw the window
// back to /home/user.
void FrmBrowserEditor::fillLists() {
    filling_ = true;
    const QString place = BrowserModel::placeOf(folder_, BrowserModel::places());
    const int at = drive1_->findData(place);
    if (at >= 0) drive1_->setCurrentIndex(at);
    path_->setText(folder_);
    path_->setToolTip(folder_);
    dir1_->clear();
    // A folder that is its own parent is the top, so it gets no entry for going up.
    if (BrowserModel::parentFolder(folder_) != folder_)
        dir1_->addItem(new QListWidgetItem(style()->standardIcon(QStyle::SP_FileDialogToParent), kUp));
    for (const QString& name : BrowserModel::folders(folder_))
        dir1_->addItem(new QListWidgetItem(style()->standardIcon(QStyle::SP_DirIcon), name));
    file1_->clear();
    file1_->addItems(BrowserModel::files(folder_));
    filling_ = false;
}

// An index below zero means that the combo box has no current item.
void FrmBrowserEditor::onPlaceChanged(int index) {
    if (filling_ || index < 0) return;
    setFolder(drive1_->itemData(index).toString());
}

void FrmBrowserEditor::enterFolder(const QString& name) {
    if (name == kUp)
        setFolder(BrowserModel::parentFolder(folder_));
    else
        setFolder(BrowserModel::join(folder_, name));
}

void FrmBrowserEditor::chooseFile(const QString& name) { text1_->setText(name); }

void FrmBrowserEditor::openFile(const QString& name) {
    const QString path = BrowserModel::join(folder_, name);
    if (mode_ == BrowserModel::Mode::Open) emit openChosen(path);
    close();
}

// The name is checked before it is joined to the folder. After a bad name, or any answer but Yes
// to the overwrite question, the window stays open with the name still in the box, so the user can
// correct it.
void FrmBrowserEditor::save() {
    const QString name = text1_->text();
    if (const auto problem = BrowserModel::nameProblem(name)) {
        services().message(*problem);
        return;
    }
    const QString path = BrowserModel::join(folder_, name);
    if (mode_ == BrowserModel::Mode::SaveAs) {
        if (QFileInfo::exists(path) &&
            services().message(BrowserModel::overwriteQuestion(path), MsgButtons::YesNo,
                               MsgIcon::Question) != MsgAnswer::Yes)
            return;
        emit saveChosen(path);
    }
    close();
}

}  // namespace sv::quillpad

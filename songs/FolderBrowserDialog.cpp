/*
 * Shows a folder tree in a modal window and returns the folder picked, with a listener steering it
 * while it is open. browse() builds the dialog and runs it; the first show hands the listener the
 * dialog, and from then on a move of the tree's current item passes through selectionMoved() to
 * the edit box, the OK button and the listener. OK ends in acceptChoice(), which settles typed
 * text against the selection and fills result_. Cancel leaves result_ empty.
 */
#include "songs/FolderBrowserDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace sv {

namespace {

// "/home/music" gives "music"; a root such as "/" has no last part, so the path itself is shown.
QString displayNameOf(const QString& path) {
    if (path.isEmpty()) return {};
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? path : name;
}

}  // namespace

// The request is copied, but the listener is held by reference and must outlive the dialog.
FolderBrowserDialog::FolderBrowserDialog(const FolderDialogRequest& request,
                                         FolderDialogListener& listener)
    : QDialog(request.owner), request_(request), listener_(listener) {
    setWindowTitle(tr("Browse For Folder"));
    auto* layout = new QVBoxLayout(this);

    auto* title = new QLabel(request.title, this);
    title->setWordWrap(true);
    layout->addWidget(title);

    // Without its flag the label is never made and status_ stays null, as edit_ does below, so
    // later uses test the pointer first.
    if (request.flags & kFolderStatusText) {
        status_ = new QLabel(this);
        status_->setObjectName("status");
        status_->setTextInteractionFlags(Qt::NoTextInteraction);
        layout->addWidget(status_);
    }

    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    model_->setReadOnly(true);
    const QString root = request.rootDir.isEmpty() ? QDir::rootPath() : request.rootDir;
    model_->setRootPath(root);

    tree_ = new QTreeView(this);
    tree_->setModel(model_);
    tree_->setRootIndex(model_->index(root));
    tree_->setHeaderHidden(true);
    for (int c = 1; c < model_->columnCount(); ++c) tree_->hideColumn(c);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(tree_, 1);

    if (request.flags & kFolderEditBox) {
        edit_ = new QLineEdit(this);
        edit_->setObjectName("folder");
        layout->addWidget(edit_);
    }

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons_);
    connect(buttons_, &QDialogButtonBox::accepted, this, &FolderBrowserDialog::acceptChoice);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Must follow setModel(), which gives the view the selection model connected here.
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { selectionMoved(); });

    // Nothing is chosen until the user picks a folder.
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(false);

    if (request.flags & kFolderNewDialogStyle) {
        resize(420, 460);
        setSizeGripEnabled(true);
    } else {
        setFixedSize(320, 400);
    }
}

FolderDialogResult FolderBrowserDialog::browse(const FolderDialogRequest& request,
                                               FolderDialogListener& listener) {
    FolderBrowserDialog dialog(request, listener);
    dialog.exec();
    // This result() hides QDialog's integer one; an empty path is how the caller recognises a
    // cancel.
    return dialog.result();
}

void FolderBrowserDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (initialized_) return;
    // Set before the call, so a show event arriving while the listener runs does not notify it
    // twice.
    initialized_ = true;
    listener_.dialogInitialized(*this);
}

void FolderBrowserDialog::setSelection(const QString& path) {
    if (path.isEmpty()) return;
    const QModelIndex index = model_->index(path);
    if (!index.isValid()) return;
    // A change of current item runs selectionMoved() at once, so a listener calling setSelection()
    // is called back before it returns.
    tree_->setCurrentIndex(index);
    tree_->scrollTo(index);
}

void FolderBrowserDialog::setStatusText(const QString& text) {
    if (status_) status_->setText(text);
}

void FolderBrowserDialog::enableOk(bool enabled) {
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(enabled);
}

void FolderBrowserDialog::takeFocus() {
    activateWindow();
    tree_->setFocus();
}

QString FolderBrowserDialog::selectedPath() const {
    const QModelIndex index = tree_->currentIndex();
    return index.isValid() ? model_->filePath(index) : QString();
}

QString FolderBrowserDialog::statusLine() const {
    return status_ ? status_->text() : QString();
}

bool FolderBrowserDialog::okEnabled() const {
    return buttons_->button(QDialogButtonBox::Ok)->isEnabled();
}

void FolderBrowserDialog::selectionMoved() {
    const QString path = selectedPath();
    if (edit_) edit_->setText(displayNameOf(path));
    // Every folder of the tree has a file-system path, so OK is allowed until the listener
    // says otherwise.
    enableOk(!path.isEmpty());
    // Comes last so that an enableOk(false) from the listener stands; made earlier, it would be
    // overwritten.
    listener_.dialogSelectionChanged(*this, path);
}

void FolderBrowserDialog::acceptChoice() {
    QString chosen = selectedPath();
    if (edit_) {
        const QString typed = edit_->text().trimmed();
        // Text equal to the selection's name counts as untouched. With "/music" selected, "rock"
        // becomes "/music/rock", while an absolute "/tmp" stays "/tmp".
        if (!typed.isEmpty() && typed != displayNameOf(chosen)) {
            const QString base = chosen.isEmpty() ? QDir::currentPath() : chosen;
            const QString candidate = QDir::cleanPath(QDir(base).absoluteFilePath(typed));
            if (QFileInfo(candidate).isDir()) {
                chosen = candidate;
            } else if (request_.flags & kFolderValidate) {
                // True leaves the dialog open for another try; false closes it as a cancel.
                // Without kFolderValidate, a name that is no folder is dropped and the selection
                // is used.
                if (listener_.dialogValidationFailed(*this, typed)) return;
                result_ = {};
                reject();
                return;
            }
        }
    }
    // With neither a selection nor a usable typed folder, the dialog simply stays open.
    if (chosen.isEmpty()) return;
    result_.path = chosen;
    result_.displayName = displayNameOf(chosen);
    accept();
}

}  // namespace sv

#include "core/QtServices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace sv {

std::unique_ptr<QMessageBox> QtServices::messageBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                                                  const QString& title) {
    auto box = std::make_unique<QMessageBox>();
    box->setWindowTitle(messageTitle(title));
    box->setText(text);
    switch (icon) {
    case MsgIcon::Critical: box->setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box->setIcon(QMessageBox::Question); break;
    case MsgIcon::Exclamation: box->setIcon(QMessageBox::Warning); break;
    case MsgIcon::Information: box->setIcon(QMessageBox::Information); break;
    case MsgIcon::None: break;
    }
    QMessageBox::StandardButtons set;
    switch (buttons) {
    case MsgButtons::Ok: set = QMessageBox::Ok; break;
    case MsgButtons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MsgButtons::AbortRetryIgnore: set = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore; break;
    case MsgButtons::YesNoCancel: set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case MsgButtons::YesNo: set = QMessageBox::Yes | QMessageBox::No; break;
    case MsgButtons::RetryCancel: set = QMessageBox::Retry | QMessageBox::Cancel; break;
    }
    box->setStandardButtons(set);
    // A box sizes itself to its text: a short text left the title elided in the title bar.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(messageBoxWidth(box->windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

MsgAnswer QtServices::message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) {
    const std::unique_ptr<QMessageBox> box = messageBox(text, buttons, icon, title);
    switch (box->exec()) {
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    case QMessageBox::Abort: return MsgAnswer::Abort;
    case QMessageBox::Retry: return MsgAnswer::Retry;
    case QMessageBox::Ignore: return MsgAnswer::Ignore;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    default: break;
    }
    return MsgAnswer::Ok;
}

int QtServices::messageBoxWidth(const QString& title) {
    // The window manager's icon and three buttons, with the title bar's padding.
    constexpr int kTitleBarExtras = 150;
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kTitleBarExtras;
}

QString QtServices::qtFilter(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(';', ' ');
        if (!label.contains('(')) label += QStringLiteral(" (%1)").arg(patterns);
        out << label;
    }
    if (out.isEmpty() && !filter.isEmpty()) out << filter;
    return out.join(QStringLiteral(";;"));
}

QString QtServices::desktopAddress(const QString& text) {
    // An address as the program builds it may hold blanks and other characters that an address
    // carries only percent-encoded (a query from the title "2010 (1984)"); its download sends
    // them so, and the desktop is handed it well-formed the same way. An escape already written
    // ("%20") stays as it is; a "%" that starts none becomes "%25".
    const QUrl url(text, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) return {};
    return url.toString(QUrl::FullyEncoded);
}

bool QtServices::isWebAddress(const QString& text) { return !desktopAddress(text).isEmpty(); }

bool QtServices::isMailAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && url.scheme().toLower() == QLatin1String("mailto") && url.host().isEmpty() &&
           url.path().contains(QLatin1Char('@')) && !url.path().contains(QLatin1Char('/'));
}

namespace {

// A save dialog asks whether to replace an existing file through the services' message box,
// which shows the dialog's title whole (the dialog's own question box was as narrow as its
// text, and the window manager cut the title short). The question keeps the dialog open on No.
//
// An open dialog decides itself which existing file a typed name means: the file of that name,
// else the name with the default suffix. The dialog's own suffix handling would add the suffix
// to every name typed without one, so that an existing file named so could not be opened, and
// its name filter would not let it be chosen either.
class FileDialog : public QFileDialog {
public:
    FileDialog(const QString& title, const QString& filter, QString openSuffix)
        : QFileDialog(nullptr, title, QString(), filter), openSuffix_(std::move(openSuffix)) {}

    void accept() override {
        const QStringList files = selectedFiles();
        const QString typed = files.isEmpty() ? QString() : files.constFirst();
        const QFileInfo chosen(typed);
        if (acceptMode() == AcceptSave) {
            if (chosen.exists() && !chosen.isDir() &&
                services().message(replaceQuestion(chosen.filePath()), MsgButtons::YesNo, MsgIcon::Exclamation,
                                   windowTitle()) != MsgAnswer::Yes)
                return;
        } else if (!typed.isEmpty() && !chosen.isDir()) {
            const QString existing = existingFile(chosen);
            if (existing.isEmpty()) {
                services().message(QtServices::notFoundText(chosen.fileName()), MsgButtons::Ok, MsgIcon::Exclamation,
                                   windowTitle());
                return;
            }
            if (existing != typed) selectFile(existing);
        }
        QFileDialog::accept();
    }

private:
    QString existingFile(const QFileInfo& typed) const {
        if (typed.isFile()) return typed.filePath();
        if (!openSuffix_.isEmpty() && typed.suffix().isEmpty()) {
            const QFileInfo suffixed(typed.filePath() + QLatin1Char('.') + openSuffix_);
            if (suffixed.isFile()) return suffixed.filePath();
        }
        return QString();
    }

    QString openSuffix_;
};

QString startPath(const FileDialogRequest& r) {
    if (r.fileName.isEmpty() || r.fileName.startsWith('*')) return r.initialFolder;
    if (QFileInfo(r.fileName).isAbsolute()) return r.fileName;
    return r.initialFolder.isEmpty() ? r.fileName : r.initialFolder + '/' + r.fileName;
}

// A request's file dialog: shown, the chosen file, or the request's file name when cancelled.
QString runFileDialog(const FileDialogRequest& r, bool save) {
    const std::unique_ptr<QFileDialog> dialog = QtServices::fileDialog(r, save);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return r.fileName;
    const QString chosen = dialog->selectedFiles().constFirst();
    return chosen.isEmpty() ? r.fileName : chosen;
}

}  // namespace

QString QtServices::notFoundText(const QString& file) {
    return file + QStringLiteral("\r\nFile not found.\r\nPlease verify the correct file name was given.");
}

// The save dialog with the request's default suffix, so that its replace question sees the file
// a name typed without it will replace. The open dialog takes any name (its Open button is on
// for a name its filter does not list) and finds the file itself (FileDialog::accept): "NAME"
// for an existing "NAME", otherwise for an existing "NAME.mdb".
std::unique_ptr<QFileDialog> QtServices::fileDialog(const FileDialogRequest& r, bool save) {
    auto dialog = std::make_unique<FileDialog>(r.title, qtFilter(r.filter), save ? QString() : r.defaultSuffix);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The replace question is the services' (FileDialog::accept), not the dialog's own.
    if (save) dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (save) dialog->setDefaultSuffix(r.defaultSuffix);
    const QString start = startPath(r);
    const QFileInfo info(start);
    if (start.isEmpty() || info.isDir()) {
        dialog->setDirectory(start);
    } else {
        dialog->setDirectory(info.absolutePath());
        dialog->selectFile(info.fileName());
    }
    return dialog;
}

QString QtServices::openFileName(const FileDialogRequest& r) { return runFileDialog(r, false); }

QString QtServices::saveFileName(const FileDialogRequest& r) { return runFileDialog(r, true); }

QString QtServices::pickFolder(const QString& title, const QString& startFolder) {
    return QFileDialog::getExistingDirectory(nullptr, title, startFolder);
}

bool QtServices::openWithAssociated(const QString& fileOrAddress) {
    // Web pages, and an e-mail address for the mail program; otherwise only local files.
    const QString webPage = desktopAddress(fileOrAddress);
    const bool mail = webPage.isEmpty() && isMailAddress(fileOrAddress);
    const bool web = !webPage.isEmpty() || mail;
    if (!web && !QFileInfo(fileOrAddress).isAbsolute()) return false;
    const QUrl url = web ? QUrl(mail ? fileOrAddress : webPage, QUrl::StrictMode) : QUrl::fromLocalFile(fileOrAddress);
    // The desktop's opener says by its exit status whether it found a program for the file;
    // Qt's own launch only says whether the opener started. It is watched without waiting,
    // since with some desktops it lasts as long as the program it started.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) return QDesktopServices::openUrl(url);
    auto* process = new QProcess(qApp);
    process->setProgram(opener);
    process->setArguments({web ? url.toString(QUrl::FullyEncoded) : fileOrAddress});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, [process, fileOrAddress](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        if (status != QProcess::NormalExit || code != 0)
            services().message(openFailedText(fileOrAddress), MsgButtons::Ok, MsgIcon::Exclamation);
    });
    // A program still running through the opener when Sonavelle ends is left running.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, process, [process] {
        process->disconnect();
        process->setParent(nullptr);
    });
    process->start();
    if (!process->waitForStarted(5000)) {
        process->disconnect();
        process->deleteLater();
        return false;
    }
    return true;
}

bool QtServices::startProcess(const QString& program, const QStringList& arguments, const QString& workingFolder) {
    if (program.isEmpty()) return false;
    return QProcess::startDetached(program, arguments, workingFolder);
}

bool QtServices::playSound(const QString& soundFile) {
    if (!QFileInfo(soundFile).isFile()) return false;
    for (const char* player : {"paplay", "aplay"}) {
        const QString exe = QStandardPaths::findExecutable(QString::fromLatin1(player));
        if (!exe.isEmpty()) return QProcess::startDetached(exe, {soundFile});
    }
    QApplication::beep();
    return false;
}

void QtServices::restoreDefaultCursor() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

}  // namespace sv

/*
 * Runs two separate kinds of transfer behind one widget: Execute requests go to inet_, file
 * downloads go to reader_, and both use the time-out that inet_ holds. A download starts a
 * byte-array read and returns; the completion handler later moves the spool file over the target
 * and emits DownloadComplete or DownloadError. Several methods let pending events run midway, so
 * application code can change the control while they are still on the stack. A password reference
 * that the store could not resolve is kept beside inet_ and blocks Execute until a password is set
 * or a later load resolves one.
 */
#include "controls/fetchwell/Downloader.h"

#include "controls/fetchwell/LibsecretStore.h"
#include "controls/fetchwell/TargetWriter.h"
#include "controls/fetchwell/TransferOperation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>

namespace sv::fetchwell {

namespace {

// The face: a down arrow over a tray, in the colours of the 16-colour palette.
QImage drawFace() {
    QImage image(Downloader::kFaceSize, Downloader::kFaceSize, QImage::Format_RGB32);
    image.fill(QColor(192, 192, 192));
    QPainter p(&image);
    p.setPen(QColor(0, 0, 0));
    p.setBrush(QColor(0, 128, 0));
    const QPoint arrow[] = {{12, 3}, {19, 3}, {19, 13}, {25, 13}, {15, 22}, {6, 13}, {12, 13}};
    p.drawPolygon(arrow, 7);
    p.setBrush(QColor(0, 0, 128));
    p.drawRect(4, 24, 23, 4);
    p.setPen(QColor(128, 128, 128));
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen outlines one pixel more than the given size, so 31 by 31 reaches the last
    // row and column of the 32-pixel face.
    p.drawRect(0, 0, Downloader::kFaceSize - 1, Downloader::kFaceSize - 1);
    return image;
}

}  // namespace

// Both helpers are children of the control, so Qt deletes them with it and the raw pointers need
// no cleanup. Their signals are connected here once and stay connected for the control's whole
// life.
Downloader::Downloader(QWidget* parent)
    : Control(parent),
      inet_(new InternetTransfer(this)),
      reader_(new AsyncReader(this)),
      vault_(std::make_shared<LibsecretStore>()),
      face_(drawFace()) {
    inet_->setObjectName(QStringLiteral("Inet1"));
    setFixedSize(kFaceSize, kFaceSize);
    connect(inet_, &InternetTransfer::StateChanged, this, [this](short state) { emit StateChanged(state); });
    connect(reader_, &AsyncReader::progress, this, &Downloader::onReadProgress);
    connect(reader_, &AsyncReader::completed, this, &Downloader::onReadComplete);
}

Downloader::~Downloader() = default;

// Replaces the whole vault, so it has to be called before readProperties for a stored reference to
// be resolved through the new store.
void Downloader::setSecretStore(std::shared_ptr<SecretStore> store) { vault_ = PasswordVault(std::move(store)); }

// The number 0 marks a target as never set; usableTarget tells it apart from the text "0".
void Downloader::initProperties() {
    targetFile_ = 0;
    sourceUrl_ = 0;
    fileSize_ = 0;
}

void Downloader::readProperties(const PropertyBag& bag) {
    targetFile_ = bag.read("TargetFile", 0);
    sourceUrl_ = bag.read("SourceURL", 0);
    fileSize_ = bag.read("FileSize", 0);

    // The password goes straight to inet_, not through setPassword, which would also report a
    // property change during loading.
    const PasswordVault::Outcome password = vault_.unprotect(bag.read("Password", QString()));
    inet_->setPassword(password.value);
    // A reference the store cannot resolve now is kept and written back unchanged.
    storedPasswordRef_ = password.ok() ? QString() : bag.read("Password", QString()).toString();
    inet_->setProtocol(bag.readInt("Protocol", TransferOperation::Default));
    inet_->setProxy(bag.readString("Proxy"));
    inet_->setRemoteHost(bag.readString("RemoteHost"));
    inet_->setRemotePort(bag.readInt("RemotePort", 80));
    inet_->setRequestTimeout(bag.readInt("RequestTimeout", 60));
    inet_->setUserName(bag.readString("UserName"));
    inet_->setUrl(bag.readString("URL"));
}

// Each default given here equals the one in readProperties and has to stay equal, or a value equal
// to its default could come back changed after a save and load.
void Downloader::writeProperties(PropertyBag& bag) const {
    bag.write("TargetFile", targetFile_, 0);
    bag.write("SourceURL", sourceUrl_, 0);
    bag.write("FileSize", fileSize_, 0);
    // An unresolved reference is written back as it was, so saving while the secret store is
    // unavailable does not lose the password. Only a password that is really held goes through
    // protect; if that fails, no Password entry is written and the error is raised instead.
    if (!storedPasswordRef_.isEmpty()) {
        bag.write("Password", storedPasswordRef_, QString());
    } else {
        const PasswordVault::Outcome password = vault_.protect(inet_->password());
        if (password.ok())
            bag.write("Password", password.value, QString());
        else
            const_cast<Downloader*>(this)->raiseError(kPasswordNotStored, password.error);
    }
    bag.write("Protocol", inet_->protocol(), int(TransferOperation::Default));
    bag.write("Proxy", inet_->proxy(), QString());
    bag.write("RemoteHost", inet_->remoteHost(), QString());
    bag.write("RemotePort", inet_->remotePort(), 80);
    bag.write("RequestTimeout", inet_->requestTimeout(), 60);
    bag.write("UserName", inet_->userName(), QString());
    bag.write("URL", inet_->url(), QString());
}

// Only asks the running request to stop; the wait for its worker thread comes when inet_ is
// destroyed.
void Downloader::terminate() {
    inet_->cancel();
}

// The address is kept twice: inet_ uses its copy for Execute requests, while DownloadFile reads
// downloadUrl_.
void Downloader::setURL(const QString& v) {
    inet_->setUrl(v);
    downloadUrl_ = v;
    propertyChanged("URL");
}

void Downloader::setUserName(const QString& v) {
    inet_->setUserName(v);
    propertyChanged("UserName");
}

void Downloader::setRequestTimeout(int v) {
    inet_->setRequestTimeout(v);
    propertyChanged("RequestTimeout");
}

void Downloader::setRemotePort(int v) {
    // The range is that of a signed 16-bit number, so 32767 is accepted, while 40000 raises error
    // 6 and leaves the old port in place.
    if (v < -32768 || v > 32767) {
        raiseError(kOverflow, QStringLiteral("Overflow"));
        return;
    }
    inet_->setRemotePort(v);
    propertyChanged("RemotePort");
}

void Downloader::setRemoteHost(const QString& v) {
    inet_->setRemoteHost(v);
    propertyChanged("RemoteHost");
}

void Downloader::setProxy(const QString& v) {
    inet_->setProxy(v);
    propertyChanged("Proxy");
}

void Downloader::setProtocol(int v) {
    inet_->setProtocol(v);
    propertyChanged("Protocol");
}

void Downloader::setPassword(const QString& v) {
    inet_->setPassword(v);
    // The new password supersedes the unresolved reference: Execute is allowed again and the next
    // save protects this value.
    storedPasswordRef_.clear();
    propertyChanged("Password");
}

void Downloader::setFileSize(const QVariant& v) {
    fileSize_ = v;
    propertyChanged("FileSize");
}

void Downloader::setSourceURL(const QVariant& v) {
    sourceUrl_ = v;
    propertyChanged("SourceURL");
}

void Downloader::setTargetFile(const QVariant& v) {
    targetFile_ = v;
    propertyChanged("TargetFile");
}

void Downloader::Cancel() { inet_->cancel(); }

void Downloader::Execute(const QVariant& URL, const QVariant& Operation, const QVariant& InputData,
                         const QVariant& InputHdrs) {
    // With the reference unresolved, the request would go out without the right password, so it is
    // refused before inet_ sees it.
    if (!storedPasswordRef_.isEmpty()) {
        raiseError(kPasswordNotStored,
                   QStringLiteral("The stored password cannot be read: no secret store (Secret Service) gives it"));
        return;
    }
    if (auto failure = inet_->execute(URL, Operation, InputData, InputHdrs))
        raiseError(failure->number, failure->description);
}

// The returned value is empty on success and on failure alike; the outcome arrives through
// DownloadError or DownloadComplete. Address and target are checked before any event runs or any
// read starts, so a bad one costs no network traffic.
QVariant Downloader::DownloadFile() {
    const int protocol = TransferOperation::protocolOf(downloadUrl_);
    if (protocol == TransferOperation::Unknown || !usableTarget(targetFile_)) {
        emit DownloadError(kErrorDownloadFile);
        return {};
    }
    inet_->setProtocol(protocol);
    letMessagesRun();
    AsyncRead(downloadUrl_, AsyncReader::ByteArray, QString::fromLatin1(kReadName), AsyncReader::FetchAfresh);
    letMessagesRun();
    return {};
}

// Omitted optional arguments arrive as invalid variants and become an empty name and options 0. A
// read that cannot start is reported by signal, not by a return value.
void Downloader::AsyncRead(const QString& Target, int AsyncType, const QVariant& PropertyName,
                           const QVariant& AsyncReadOptions) {
    if (!startRead(Target, AsyncType, PropertyName.toString(), AsyncReadOptions.toInt()))
        emit DownloadError(kErrorAsyncRead);
}

bool Downloader::startRead(const QString& target, int type, const QString& name, int options) {
    AsyncReader::Request request;
    request.target = target;
    request.type = type;
    request.name = name;
    request.options = options;
    request.timeoutSeconds = inet_->requestTimeout();
    // A byte-array read spools beside the file it will replace (the file a link leads to), so
    // the end is a rename.
    if (type == AsyncReader::ByteArray) {
        // If the target is a link in /home/a leading to /data/f.bin, the spool goes into /data.
        // Without a usable target the folder stays empty, which means the temporary folder.
        if (const auto path = usableTarget(targetFile_))
            request.spoolFolder = QFileInfo(TargetWriter::resolve(*path).value_or(*path)).absolutePath();
    }
    QString error;
    return reader_->start(request, error);
}

void Downloader::CancelAsyncRead(const QVariant& Property) { reader_->cancel(Property.toString()); }

QString Downloader::GetProtocol(const QString& sUrl) {
    const int protocol = TransferOperation::protocolOf(sUrl);
    if (protocol == TransferOperation::Unknown) {
        raiseError(TransferOperation::kMalformedUrl,
                   QStringLiteral("Only http, https, ftp and ftps addresses can be downloaded"));
        return {};
    }
    letMessagesRun();
    return QString::number(protocol);
}

// Accepts a name only if its folder already exists; the file itself need not. With an existing
// /tmp, "/tmp/new.bin" passes, while "/tmp" and "/tmp/" are refused. A relative name is resolved
// against the current directory and returned as an absolute path.
std::optional<QString> Downloader::usableTarget(const QVariant& target) {
    if (!target.isValid() || target.isNull()) return std::nullopt;
    const QString text = target.toString();
    // The never-set default is the number 0, not a file named "0".
    if (target.typeId() != QMetaType::QString && target.typeId() != QMetaType::QByteArray && text == "0")
        return std::nullopt;
    if (text.isEmpty() || text.endsWith('/')) return std::nullopt;
    const QFileInfo info(text);
    if (info.isDir() || info.fileName().isEmpty() || !info.absoluteDir().exists()) return std::nullopt;
    return info.absoluteFilePath();
}

void Downloader::onReadProgress(const QVariantMap& asyncProp) { emit AsyncReadProgress(asyncProp); }

// Handles the end of reads of every type, but only a byte-array read replaces the target. The
// spool file has to be moved before this returns, because the reader removes what is left of it
// once its handlers are done.
void Downloader::onReadComplete(const QVariantMap& asyncProp) {
    // Copied before events run, since a handler called from letMessagesRun may assign another
    // TargetFile.
    const QVariant target = targetFile_;
    letMessagesRun();
    if (asyncProp.value(AsyncReader::kStatusCode).toInt() != AsyncReader::EndDownloadData) {
        emit DownloadError(kErrorNotConnected);
        return;
    }
    if (asyncProp.value(AsyncReader::kType).toInt() == AsyncReader::ByteArray) {
        const auto path = usableTarget(target);
        QString error;  // the event's text is fixed; the reason is only for a debugger's eyes
        if (!path || !TargetWriter::replace(asyncProp.value(AsyncReader::kValue).toString(), *path, error)) {
            emit DownloadError(kErrorNotConnected);
            return;
        }
    }
    // The target is already in place here, so handlers that run now or on DownloadComplete can
    // open the finished file.
    letMessagesRun();
    emit DownloadComplete();
}

// Handlers, timers and slots may run inside this call and re-enter the control, so callers must
// not rely on member values read before it unless they copied them.
void Downloader::letMessagesRun() { QCoreApplication::processEvents(); }

void Downloader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, face_);
}

}  // namespace sv::fetchwell

#pragma once
// Downloader: the download control. It fetches the file behind one address into a target
// file through the container's asynchronous read, and carries the transfer component Inet1,
// whose connection settings it exposes as its own properties and which runs Execute
// requests.
//
// The protocol follows the address's scheme (ftp:// and ftps:// are FTP, http:// and
// https:// are HTTP, anything else is refused). A download streams into a spool file beside
// the target and replaces the target only once complete (TargetWriter: through a symbolic
// link, never into a file the user may not write, keeping its permissions), so a failed or
// cancelled download leaves the old target as it was. A target that was never set or that names a folder is
// refused. The password goes into the property bag only as a reference to the desktop's
// secret store.

#include "controls/fetchwell/AsyncReader.h"
#include "controls/fetchwell/InternetTransfer.h"
#include "controls/fetchwell/PasswordVault.h"
#include "controls/host/Control.h"

#include <QImage>
#include <QVariant>
#include <memory>

namespace sv::fetchwell {

class Downloader : public Control {
    Q_OBJECT
    Q_CLASSINFO("ProgId", "Fetchwell.Downloader")
    Q_PROPERTY(QString URL READ URL WRITE setURL)
    Q_PROPERTY(QString UserName READ UserName WRITE setUserName)
    Q_PROPERTY(int RequestTimeout READ RequestTimeout WRITE setRequestTimeout)
    Q_PROPERTY(int RemotePort READ RemotePort WRITE setRemotePort)
    Q_PROPERTY(QString RemoteHost READ RemoteHost WRITE setRemoteHost)
    Q_PROPERTY(QString Proxy READ Proxy WRITE setProxy)
    Q_PROPERTY(int Protocol READ Protocol WRITE setProtocol)
    Q_PROPERTY(QString Password READ Password WRITE setPassword)
    Q_PROPERTY(QVariant FileSize READ FileSize WRITE setFileSize)
    Q_PROPERTY(QVariant SourceURL READ SourceURL WRITE setSourceURL)
    Q_PROPERTY(QVariant TargetFile READ TargetFile WRITE setTargetFile)
    Q_PROPERTY(bool StillExecuting READ StillExecuting)

public:
    // The four texts of DownloadError.
    static constexpr const char* kErrorDownloadFile = "Error : In DownloadFile";
    static constexpr const char* kErrorAsyncRead = "Error : In AsyncRead";
    static constexpr const char* kErrorNotConnected = "Not Connected";
    static constexpr const char* kErrorProgress = "Error : In AsyncReadProgress";
    static constexpr const char* kReadName = "TESTER";
    static constexpr int kFaceSize = 32;
    static constexpr int kOverflow = 6;
    static constexpr int kPasswordNotStored = 35780;

    explicit Downloader(QWidget* parent = nullptr);
    ~Downloader() override;

    void initProperties() override;
    void readProperties(const PropertyBag& bag) override;
    void writeProperties(PropertyBag& bag) const override;
    void terminate() override;

    QString URL() const { return inet_->url(); }
    void setURL(const QString& v);
    QString UserName() const { return inet_->userName(); }
    void setUserName(const QString& v);
    int RequestTimeout() const { return inet_->requestTimeout(); }
    void setRequestTimeout(int v);
    int RemotePort() const { return inet_->remotePort(); }
    void setRemotePort(int v);  // a 16-bit signed number: larger values are an overflow error
    QString RemoteHost() const { return inet_->remoteHost(); }
    void setRemoteHost(const QString& v);
    QString Proxy() const { return inet_->proxy(); }
    void setProxy(const QString& v);
    int Protocol() const { return inet_->protocol(); }
    void setProtocol(int v);
    QString Password() const { return inet_->password(); }
    void setPassword(const QString& v);
    QVariant FileSize() const { return fileSize_; }
    void setFileSize(const QVariant& v);
    QVariant SourceURL() const { return sourceUrl_; }
    void setSourceURL(const QVariant& v);
    QVariant TargetFile() const { return targetFile_; }
    void setTargetFile(const QVariant& v);
    bool StillExecuting() const { return inet_->stillExecuting(); }

    Q_INVOKABLE void Cancel();
    Q_INVOKABLE void Execute(const QVariant& URL = {}, const QVariant& Operation = {}, const QVariant& InputData = {},
                             const QVariant& InputHdrs = {});
    Q_INVOKABLE QVariant DownloadFile();
    Q_INVOKABLE void AsyncRead(const QString& Target, int AsyncType, const QVariant& PropertyName = {},
                               const QVariant& AsyncReadOptions = {});
    Q_INVOKABLE void CancelAsyncRead(const QVariant& Property = {});
    Q_INVOKABLE QString GetProtocol(const QString& sUrl);

    // Outside the late-bound interface: the transfer component, the read service, the last
    // address assigned to URL, and the secret store (tests put a fake one in).
    InternetTransfer* inet() const { return inet_; }
    AsyncReader* reader() const { return reader_; }
    QString downloadUrl() const { return downloadUrl_; }
    void setSecretStore(std::shared_ptr<SecretStore> store);
    // The folder and file a target names, when it names a file that can be written: the
    // never-set default (a number 0), an empty text and a folder give nothing.
    static std::optional<QString> usableTarget(const QVariant& target);

signals:
    void AsyncReadComplete(const QVariantMap& AsyncProp);
    void AsyncReadProgress(const QVariantMap& AsyncProp);
    void DownloadError(const QString& sError);
    void DownloadComplete();
    void StateChanged(short State);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onReadComplete(const QVariantMap& asyncProp);
    void onReadProgress(const QVariantMap& asyncProp);
    bool startRead(const QString& target, int type, const QString& name, int options);
    static void letMessagesRun();

    InternetTransfer* inet_;
    AsyncReader* reader_;
    QString downloadUrl_;
    QVariant targetFile_ = 0;
    QVariant sourceUrl_ = 0;
    QVariant fileSize_ = 0;
    mutable PasswordVault vault_;
    QString storedPasswordRef_;  // the bag's reference when the store could not give it back
    QImage face_;
};

}  // namespace sv::fetchwell

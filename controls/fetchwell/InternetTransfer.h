#pragma once
// Inet1: the download control's transfer component. It holds the connection settings (URL,
// user name, password, proxy, remote host and port, time-out, protocol) and runs one
// Execute request at a time on a worker thread through the engine's HTTP client, HTTP(S) and
// FTP(S) alike, reporting its progress with StateChanged on the window thread.
//
// RequestTimeout bounds the connection and any stall: a request that moves less than 1 KiB
// in that many seconds (the wait for the answer included) ends with an error.

#include "controls/fetchwell/TransferOperation.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>

namespace sv::fetchwell {

class InternetTransfer : public QObject {
    Q_OBJECT
public:
    // The states StateChanged reports.
    enum State {
        None = 0, Requesting = 5, ReceivingResponse = 7, ResponseReceived = 8, Error = 11, ResponseCompleted = 12
    };
    static constexpr int kStillExecuting = 35764;
    // Bodies of Execute requests are kept in memory up to this size.
    static constexpr std::int64_t kMaxResponseBytes = 64LL * 1024 * 1024;
    // Fewer bytes than this in RequestTimeout seconds is a stall.
    static constexpr std::int64_t kStallBytes = 1024;

    explicit InternetTransfer(QObject* parent = nullptr);
    ~InternetTransfer() override;

    QString url() const { return url_; }
    void setUrl(const QString& url);
    QString userName() const { return userName_; }
    void setUserName(const QString& v) { userName_ = v; }
    QString password() const { return password_; }
    void setPassword(const QString& v) { password_ = v; }
    QString proxy() const { return proxy_; }
    void setProxy(const QString& v) { proxy_ = v; }
    QString remoteHost() const { return remoteHost_; }
    void setRemoteHost(const QString& v) { remoteHost_ = v; }
    int remotePort() const { return remotePort_; }
    void setRemotePort(int v) { remotePort_ = v; }
    int requestTimeout() const { return requestTimeout_; }
    void setRequestTimeout(int seconds) { requestTimeout_ = seconds; }
    int protocol() const { return protocol_; }
    void setProtocol(int v) { protocol_ = v; }
    bool stillExecuting() const { return running_; }

    struct Failure {
        int number = 0;
        QString description;
    };
    // Starts a request; a refused one (unknown operation, bad address, one still running)
    // gives its error and starts nothing.
    std::optional<Failure> execute(const QVariant& url, const QVariant& operation, const QVariant& inputData,
                                   const QVariant& inputHeaders);
    void cancel();

    // What the last request received.
    const QByteArray& responseData() const { return response_; }
    const QByteArray& responseHeaders() const { return headers_; }
    long responseCode() const { return responseCode_; }
    const QString& lastError() const { return lastError_; }
    const QString& ftpFolder() const { return ftpFolder_; }

    // Limits for a request with the given time-out (seconds; 0 or less: the default of 60).
    static HttpLimits limitsFor(int timeoutSeconds, std::int64_t maxBytes);

signals:
    void StateChanged(short State);

private:
    void finish(const TransferOperation::Parsed& parsed, const HttpResult& result, const QByteArray& body,
                const QByteArray& headers);
    void setState(short state);

    QString url_;
    QString userName_;
    QString password_;
    QString proxy_;
    QString remoteHost_;
    int remotePort_ = 80;
    int requestTimeout_ = 60;
    int protocol_ = TransferOperation::Default;
    QString ftpFolder_;

    bool running_ = false;
    std::shared_ptr<std::atomic<bool>> cancel_;
    std::thread worker_;
    QByteArray response_;
    QByteArray headers_;
    long responseCode_ = 0;
    QString lastError_;
};

}  // namespace sv::fetchwell

#pragma once
// The song card's browser: shows a local page (the card file) or a blank page. Pictures that
// are missing show nothing instead of a broken-picture sign, and large pictures are scaled
// down once as they load.

#include <QTextBrowser>

namespace sv {

class CardBrowser : public QTextBrowser {
    Q_OBJECT
public:
    static constexpr int kMaxPicture = 160;

    explicit CardBrowser(QWidget* parent = nullptr);
    // "about:blank" or a file path.
    void navigate(const QString& address);
    QString address() const { return address_; }

    QVariant loadResource(int type, const QUrl& name) override;

private:
    QString address_;
};

}  // namespace sv

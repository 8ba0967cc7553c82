#pragma once
// Quillpad's About box: the version, the credits scrolling up in a black panel until their
// closing line reaches the top, two links (home page, e-mail) and the sparkle.

#include "core/SparklePictures.h"
#include "quillpad/CreditsScroll.h"

#include <QWidget>

#include <vector>

class QLabel;
class QTimer;

namespace sv::quillpad {

class FrmAbout_ED : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "About...";
    static constexpr const char* kVersion = "2.0 Build 1";
    static constexpr const char* kHomePage = "https://sonavelle.example/";
    static constexpr const char* kMail = "quillpad@sonavelle.example";
    static constexpr int kPanelHeight = 2200;  // twips, the credits start below it
    static constexpr int kLineHeight = 240;    // twips between credit lines

    explicit FrmAbout_ED(QWidget* parent = nullptr);

    const CreditsScroll& credits() const { return scroll_; }
    const SparkleAnimation& sparkle() const { return sparkle_->animation(); }
    QTimer* scrollTimer() const { return timer1_; }
    QTimer* sparkleTimer() const { return sparkle_->timer(); }
    QLabel* endLine() const { return label5_; }
    // The link labels' actions.
    void openHomePage();
    void openMail();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onScroll();
    void placeCredits();

    CreditsScroll scroll_;
    SparklePictures* sparkle_ = nullptr;
    QWidget* panel_ = nullptr;
    std::vector<QLabel*> lines_;
    QLabel* label5_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* label3_ = nullptr;
    QTimer* timer1_ = nullptr;
};

}  // namespace sv::quillpad

#pragma once
// The small window that shows which song's lyrics are being fetched, with a Cancel button that
// asks the mass lyrics import to stop after the song in hand. ImportLyrics opens it for one
// call, runs the fetcher and closes it again.

#include <QWidget>

#include <memory>

class QLabel;

namespace sv {

class ControlRegistry;
class FormHost;

class FrmImportLyrics : public QWidget {
    Q_OBJECT

public:
    explicit FrmImportLyrics(QWidget* parent = nullptr);
    ~FrmImportLyrics() override;

    // The lyrics of the song, or an empty text when neither lyrics site gave any. Shows the
    // window while the pages are fetched (window events keep running). Never raises; a call
    // made while another runs returns an empty text at once. It first tells about a lyrics
    // site root of the settings that cannot be used (tellSiteRootProblems), so the lyrics
    // button never does nothing silently.
    static QString ImportLyrics(const QString& artist, const QString& title, bool showMessages);
    // As ImportLyrics without the settings check: the mass import makes it once per run.
    static QString fetchLyrics(const QString& artist, const QString& title, bool showMessages);
    // Shows one message naming each lyrics site setting that cannot be used and what is wrong
    // with it; true when there was one.
    static bool tellSiteRootProblems();

    // The window of the call under way, or nullptr (tests).
    static FrmImportLyrics* current();

    QLabel* artistLabel() const { return Label1; }
    QLabel* titleLabel() const { return Label2; }
    QWidget* control(const QString& name) const;

    // The Cancel button's click: the mass import stops before its next song.
    void CancelClick();

    static constexpr const char* kCaption = "Lyrics Import, please wait...";
    static constexpr const char* kCaptionSecondSite = "Lyrics Import, please wait...2";

private:
    std::unique_ptr<ControlRegistry> registry_;
    std::unique_ptr<FormHost> host_;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
};

}  // namespace sv

#pragma once
// Asks the maker's site whether a newer release exists: reads the release file, compares its
// code with the program's release number and points the user at the site when it is higher.

#include <functional>
#include <string>
#include <string_view>

namespace sv {

class WebDownloader;

class ReleaseCheck {
public:
    // What the check shows. The windows implement it; tests record it.
    class Ui {
    public:
        enum class Icon { Exclamation, Critical };
        virtual ~Ui() = default;
        virtual void showWait(const std::string& caption) = 0;
        virtual void unloadWait() = 0;
        // One OK-button message box; returns its answer (1, OK).
        virtual int message(const std::string& text, const std::string& title, Icon icon) = 0;
        // Shows a web address in the user's browser.
        virtual void openWebAddress(const std::string& address) = 0;
    };

    // Message boxes and the browser through the program's services; the wait window through
    // the hooks its owner gives.
    class ServicesUi : public Ui {
    public:
        std::function<void(const std::string&)> onShowWait;
        std::function<void()> onUnloadWait;
        void showWait(const std::string& caption) override;
        void unloadWait() override;
        int message(const std::string& text, const std::string& title, Icon icon) override;
        void openWebAddress(const std::string& address) override;
    };

    static constexpr const char* kReleaseFile = "codes/release3.txt";
    static constexpr const char* kMarker = "CODE:";

    // Runs the check against releaseSiteRoot (an address ending in "/"). Returns the answer of
    // the message shown, 0 when none was shown.
    static int CHECK_UPDATES(WebDownloader& downloader, Ui& ui, const std::string& releaseSiteRoot,
                             int releaseNumber);

    // The check as the batch start runs it: the configured site and the program's own release.
    static int CHECK_UPDATES(WebDownloader& downloader, Ui& ui);

    // The number that the first "CODE:" of the text announces: its next three characters read
    // as a decimal number, blanks, tabs and line feeds passed over, stopping at the first other
    // character that cannot continue it; 0 when there is none. Negative when there is no marker.
    static double siteRelease(std::string_view text);

    // The leading number of a short text in the same way (0 when it starts with none).
    static double leadingNumber(std::string_view text);

    // The maker's product folder: the value "ReleaseSiteRoot" of the settings store's
    // [Options] section, or kDefaultReleaseSiteRoot; a closing "/" is added when missing.
    static std::string releaseSiteRoot();
    static constexpr const char* kReleaseSiteRootKey = "ReleaseSiteRoot";
    static constexpr const char* kDefaultReleaseSiteRoot = "https://www.sonavelle.example/sonavelle/";

    static const std::string& warningText();
    static const std::string& newReleaseText();
};

}  // namespace sv

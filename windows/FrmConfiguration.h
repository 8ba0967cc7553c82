#pragma once
// The options window. No command of this release shows it: it holds options that other parts
// read (the script engine's two error switches, the batch import's update check). It is
// created hidden the first time anything reads it, and its controls keep their values for
// the rest of the run. OK stores the options into the program-wide state and the settings.

#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace sv {

namespace velumkit {
class XpCheckBox;
class XpCommandButton;
class XpTextBox;
}  // namespace velumkit

class FrmConfiguration : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Sonavelle Configuration";
    static constexpr const char* kRestart = "You need to restart Sonavelle!";
    static constexpr const char* kResetQuestion =
        "Are you sure you want to reset the Total of KB downloaded?";

    explicit FrmConfiguration(QWidget* parent = nullptr);

    // The single instance: created hidden and loaded on first use.
    static FrmConfiguration& instance();
    static bool exists();
    // Ends the single instance (tests, shutdown).
    static void release();

    // Check states (0 unchecked, 1 checked) that other parts read.
    int ChkError1() const;
    int ChkCritical() const;
    int ChkUpdates() const;

    // The buttons' work.
    void ok();                // Command1
    void resetDownloadTotal();  // Command2
    void setFoldersAutomatically();  // xpCommandButton2

    bool languageChanged() const { return languageChanged_; }
    // The status bar's panels, from 1.
    QString statusPanel(int panel) const;

    QTabWidget* SSTab1 = nullptr;
    // The XP-look controls hold their values as the check state Value and the text Text.
    velumkit::XpCheckBox* ChkAutoSave = nullptr;
    velumkit::XpTextBox* TxtSeparatore = nullptr;
    QCheckBox* Check2 = nullptr;
    QComboBox* Combo1 = nullptr;
    QCheckBox* ChkUpdatesBox = nullptr;
    QCheckBox* Check4 = nullptr;
    velumkit::XpCheckBox* ChkTooltip = nullptr;
    QCheckBox* ChkProxy = nullptr;
    std::array<velumkit::XpTextBox*, 4> txtProxy{};
    QComboBox* CmbDownEngine = nullptr;
    QCheckBox* ChkShowDM = nullptr;
    QCheckBox* ChkError1Box = nullptr;
    QCheckBox* ChkCriticalBox = nullptr;
    QCheckBox* ChkOffLine = nullptr;
    std::array<velumkit::XpTextBox*, 11> TxtCustom{};
    velumkit::XpTextBox* TxtCoverDir = nullptr;
    velumkit::XpTextBox* TxtPhotoDir = nullptr;
    velumkit::XpCommandButton* xpCommandButton2 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;

private:
    void buildGeneral();
    void buildInternet();
    void buildQuillscript();
    void buildCustomFields();
    void buildDirectories();
    void load();
    void report(std::int64_t number, const QString& description);

    std::array<QLabel*, 2> statusPanels_{};
    bool languageChanged_ = false;
};

}  // namespace sv

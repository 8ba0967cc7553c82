#pragma once
// The file browser "Editor Browser" of Open and Save as: a list of places (the home folder and
// the mounted file systems), the folders of the current folder, its files and a file-name box.
// Open mode loads a double-clicked file; Save-as mode saves under the typed name, asking
// before it replaces an existing file. Not modal: the editor stays usable meanwhile.

#include "quillpad/BrowserModel.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace sv::quillpad {

class FrmBrowserEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Editor Browser";

    explicit FrmBrowserEditor(QWidget* parent = nullptr);

    // Sets the mode (SAVE enabled only for Save as), goes to `folder` and shows the window.
    void showFor(BrowserModel::Mode mode, const QString& folder);
    BrowserModel::Mode mode() const { return mode_; }
    QString folder() const { return folder_; }
    void setFolder(const QString& folder);

    QComboBox* placeList() const { return drive1_; }
    QListWidget* folderList() const { return dir1_; }
    QListWidget* fileList() const { return file1_; }
    QLineEdit* nameBox() const { return text1_; }
    QPushButton* saveButton() const { return command1_; }

    // The user's actions, for the window's own handlers and for tests.
    void chooseFile(const QString& name);      // a click on a file
    void openFile(const QString& name);        // a double click on a file
    void enterFolder(const QString& name);     // a double click on a folder ("[..]" goes up)
    void save();                               // SAVE

signals:
    void openChosen(const QString& path);
    void saveChosen(const QString& path);

private:
    void fillLists();
    void onPlaceChanged(int index);

    BrowserModel::Mode mode_ = BrowserModel::Mode::Open;
    QString folder_;
    QComboBox* drive1_ = nullptr;
    QLabel* path_ = nullptr;
    QListWidget* dir1_ = nullptr;
    QListWidget* file1_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
    bool filling_ = false;
};

}  // namespace sv::quillpad

#pragma once
// Settings: the per-user settings store. An INI file at
// $XDG_CONFIG_HOME/Sonavelle/Sonavelle.ini (~/.config when unset), section [Options], with
// six text values: "BARRAV", "BARRAH", "LABELGRIGLIA", "WIDTHGRIGLIA", "VISIBLEGRIGLIA",
// "DATABASEFILE".
//
// load() (LOAD_SETTINGS) reads them into globale(): an absent value reads as "1", and "1"
// means absent; an absent vertical splitter is 5000 twips, an absent horizontal one 0 (none
// stored: the library window gives the grid its first-start share); a column list is used only when it
// is not "1" and has at least two characters; a library path that is empty or "1" becomes the
// example library, and a library file that does not exist is reported once ("The database
// ...") and replaced by the example library.
// save() (SAVE_SETTINGS) writes all six values, taking the splitter positions and the column
// lists from the registered LayoutSource (the library window); without one, the lists keep
// what globale() holds. It never reports anything, skips failing steps, and the values are on
// disk when it returns.

#include <QString>

namespace sv {

class LayoutSource;

class Settings {
public:
    static QString filePath();

    // A value of the [Options] section that the program reads but never writes (site
    // addresses, limits), trimmed; the empty text when it is absent.
    static QString option(const char* key);

    static void load();
    static void save();

    // The library window registers itself while it exists (nullptr when it goes).
    static void setLayoutSource(LayoutSource* source);
    static LayoutSource* layoutSource();

    static constexpr const char* kSection = "Options";
    static constexpr int kDefaultSplitterV = 5000;
    static constexpr int kDefaultSplitterH = 0;  // none stored
    static const QString kDefaultOrder;
    static const QString kDefaultWidths;
    static const QString kDefaultVisible;
    static const QString kMissingDatabaseTail;  // "Doesn't exist, will be loaded the Example Database"

    // The example library of the program folder.
    static QString exampleDatabasePath();
};

}  // namespace sv

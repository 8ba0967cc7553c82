#pragma once
// The main window's three library-file commands: New, Open and Save as. Each asks for a file
// name with the services' file dialog (title, "*.mdb", the program's database folder) and
// takes "*.mdb" or an empty name as a cancel. The library path changes only after the file
// work has succeeded, and the open library's own file is never overwritten.

#include <QString>
#include <functional>

namespace sv {

struct FileDialogRequest;

class DatabaseCommands {
public:
    // What runs after the library path changed: the library window's reload.
    explicit DatabaseCommands(std::function<void()> reloadLibrary);

    static constexpr const char* kNewTitle = "Create a New Database";
    static constexpr const char* kOpenTitle = "Open a Database";
    static constexpr const char* kSaveTitle = "Save Database As...";
    static constexpr const char* kPattern = "*.mdb";
    // Shown when New is pointed at the library that is open.
    static constexpr const char* kNewOverOpenMessage =
        "This database is open now: choose another file name for the new database.";
    // Shown, with the name for %1, when any of the three is pointed at a name the database
    // engine gives a library's journal or log.
    static constexpr const char* kCompanionNameMessage =
        "%1 ends in -journal, -wal or -shm, as the journal or log of a database is named.\r\n"
        "A library cannot have such a name: choose another file name.";

    // Each returns true when the library path changed.
    bool newDatabase();
    bool openDatabase();
    bool saveDatabaseAs();

    static FileDialogRequest dialogRequest(const char* title);
    static bool isCancel(const QString& chosen);
    // A name typed without a suffix gets ".mdb", so the dialogs' "*.mdb" filter lists the
    // file; for Open, an existing file named as typed is kept as it is.
    static QString withLibrarySuffix(const QString& chosen, bool existingAsTyped);
    // Whether New or Save-as may write to named, the name typed with the library suffix: true
    // when nothing is there or the suffix was not added here; otherwise the user is asked
    // whether to replace the file (the dialog could not ask about a name it never saw).
    static bool mayReplace(const QString& typed, const QString& named, const char* title);
    // True when both names lead to one existing file.
    static bool sameFile(const QString& a, const QString& b);
    // Writes a consistent copy of the library at source to target through the database
    // engine, into a temporary file that then takes target's place (db::putLibraryInPlace,
    // which New uses for its copy of the template too) with the mode of a new library: that
    // of a new file, or for a file replaced its permissions for others and read and write for
    // its owner, so that a library nobody may open is never made. Throws sv::Error;
    // a copy that fails removes its temporary file and its journal.
    static void copyLibrary(const QString& source, const QString& target);
    // Removes from folder the temporary files (and their journals) of copies that were killed
    // before their end; a copy still being made keeps its file. Save-as and New run it in the
    // folder they write to. Returns how many files went.
    static int removeStaleCopies(const QString& folder);

private:
    void reportError(const std::exception& e) const;
    // Runs prepare (what makes `chosen` the library to open); when it throws, the error is
    // shown and the open library stays; otherwise `chosen` becomes the library and is loaded.
    bool switchTo(const QString& chosen, const std::function<void()>& prepare);
    std::function<void()> reload_;
};

}  // namespace sv

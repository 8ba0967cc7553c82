#pragma once
// The eight engine options of the batch import window as the program keeps them: one decimal
// digit per option box (0 unticked, 1 ticked, 2 greyed), in the order of the boxes. Only 1
// counts as ticked.

#include <QString>

#include <array>

namespace sv {

class EngineOptions {
public:
    enum Option {
        OpenBrowser = 0,     // also open each song's query page in the browser
        AddText,             // read by no step of a run
        SkipWithoutPage,     // songs without their own page go to "not imported"
        QuickImport,         // take the first candidate at once
        ImportTitle,         // read by no step of a run
        OnlyEmptyFields,     // a save fills only empty columns
        SelectNotImported,   // the runner's close selects the songs not imported
        KeepWebLink,         // read by no step of a run
    };
    static constexpr int kCount = 8;

    // The boxes from a digit string: the k-th character read as a number. A missing or
    // non-numeric character gives 0; a digit a box cannot take (3 to 9) keeps `previous`'s
    // value for that box.
    static EngineOptions parse(const QString& text);
    static EngineOptions parse(const QString& text, const EngineOptions& previous);
    // The options the program holds now (empty text: all unticked).
    static EngineOptions current();

    // Eight digits, no separator.
    QString toString() const;

    int value(int position) const { return values_[position]; }
    // Values outside 0..2 are refused (the box keeps its value); false then.
    bool setValue(int position, int value);
    bool ticked(Option option) const { return values_[option] == 1; }

private:
    std::array<int, kCount> values_{};
};

}  // namespace sv

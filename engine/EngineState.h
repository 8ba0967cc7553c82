#pragma once
// The interpreter state that every instruction reads and writes. It lives as long as the
// interpreter; a run overwrites the script lines and the positions but keeps the variables,
// the tag variable and the query address for the next song.

#include <QByteArray>

#include <array>
#include <vector>

namespace sv {

struct EngineState {
    static constexpr int kSlotCount = 5001;     // script line slots 0..5000
    static constexpr int kLastSlot = 5000;
    static constexpr int kVariableCount = 51;   // variables 00..50
    static constexpr int kMainPage = 133;       // file number of the main page

    std::vector<QByteArray> scriptLines = std::vector<QByteArray>(kSlotCount);
    int scriptPos = 0;
    int scriptLen = kLastSlot;
    std::array<QByteArray, kVariableCount> vars{};

    QByteArray webLine;
    QByteArray webCursor;
    int webFile = kMainPage;
    QByteArray queryUrl;
    QByteArray onErrorAction;

    bool blockStop = false;
    bool loopExit = false;
    bool ifExit = false;
    int loopStart = 0;
    int tagVar = 0;
    bool rightPageFound = false;
    QByteArray keywordPos = "0";
    int msgResult = 0;
    bool webError = false;

    int scriptGeneration = 1;
    QByteArray spaceReplacement = "%20";

    const QByteArray& currentLine() const {
        static const QByteArray empty;
        return (scriptPos >= 0 && scriptPos < kSlotCount) ? scriptLines[scriptPos] : empty;
    }
};

}  // namespace sv

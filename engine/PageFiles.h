#pragma once
// The engine's table of open page files, by file number as scripts name them (133 for the
// main page, a variable's number for a second page). A page is read line by line: a line ends
// at a carriage return, optionally followed by a line feed; a line feed alone ends no line.

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace sv {

class PageFiles {
public:
    // Opens `path` for reading under `number`; a page already open under that number is
    // closed first. False when the file cannot be read (nothing is then open under it).
    bool open(int number, const QString& path);
    void close(int number);
    void closeAll();
    bool isOpen(int number) const;
    // True at the end of the page, and for a number under which no page is open.
    bool atEnd(int number) const;
    // The next line, or nothing at the end or when no page is open under the number.
    std::optional<QByteArray> readLine(int number);

    // The line that starts at `pos` under the rule above; `pos` moves past its line end.
    static QByteArray nextLine(const QByteArray& data, qsizetype& pos);
    // The text cut into lines under the same rule, at most `maxLines` of them.
    static std::vector<QByteArray> splitLines(const QByteArray& data, std::size_t maxLines);

private:
    struct Page {
        QByteArray data;
        qsizetype pos = 0;
    };
    std::map<int, Page> pages_;
};

}  // namespace sv

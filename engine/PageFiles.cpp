/*
 * Keeps each open page as its whole content in memory with a read position, so a file on disk is
 * touched only while open() runs. readLine() and splitLines() both go through nextLine(), which is
 * why pages and scripts are cut by one rule.
 */
#include "engine/PageFiles.h"

#include <QFile>

namespace sv {

bool PageFiles::open(int number, const QString& path) {
    pages_.erase(number);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    Page page;
    page.data = file.readAll();
    // readAll() returns what it got before a failure, so the error check keeps a partly read page
    // out of the table.
    if (file.error() != QFileDevice::NoError) return false;
    pages_[number] = std::move(page);
    return true;
}

void PageFiles::close(int number) { pages_.erase(number); }

void PageFiles::closeAll() { pages_.clear(); }

bool PageFiles::isOpen(int number) const { return pages_.count(number) != 0; }

bool PageFiles::atEnd(int number) const {
    auto it = pages_.find(number);
    return it == pages_.end() || it->second.pos >= it->second.data.size();
}

std::optional<QByteArray> PageFiles::readLine(int number) {
    auto it = pages_.find(number);
    if (it == pages_.end() || it->second.pos >= it->second.data.size()) return std::nullopt;
    return nextLine(it->second.data, it->second.pos);
}

QByteArray PageFiles::nextLine(const QByteArray& data, qsizetype& pos) {
    if (pos < 0) pos = 0;
    if (pos >= data.size()) return {};
    const qsizetype cr = data.indexOf('\r', pos);
    if (cr < 0) {
        QByteArray line = data.mid(pos);
        pos = data.size();
        return line;
    }
    QByteArray line = data.mid(pos, cr - pos);
    pos = cr + 1;
    // For "a\r\nb" the first call returns "a" and leaves `pos` at 3, on the "b".
    if (pos < data.size() && data[pos] == '\n') ++pos;
    return line;
}

std::vector<QByteArray> PageFiles::splitLines(const QByteArray& data, std::size_t maxLines) {
    std::vector<QByteArray> lines;
    qsizetype pos = 0;
    while (pos < data.size() && lines.size() < maxLines) lines.push_back(nextLine(data, pos));
    return lines;
}

}  // namespace sv

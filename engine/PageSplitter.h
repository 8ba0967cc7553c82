#pragma once
// Cuts a downloaded page into one line per line feed for first-generation scripts: the
// source gets two closing lines of two blanks, then every run of bytes up to a line feed
// becomes a line ending in carriage return and line feed in the target (carriage returns
// inside stay). The target is written whole or not at all.

#include <QString>

#include <functional>

namespace sv {

class PageSplitter {
public:
    // `pump` (optional) runs now and then while a large page is cut. False when the source
    // cannot be read or the target cannot be written.
    static bool split(const QString& source, const QString& target,
                      const std::function<void()>& pump = {});
};

}  // namespace sv

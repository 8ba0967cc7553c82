#pragma once
// How the library window reports a failure it does not expect: a message box (OK only, the
// program's name as title) whose text is the error number followed directly by its
// description, optionally after a tag. Each procedure names the numbers it passes over.

#include "core/Error.h"

#include <QString>

#include <initializer_list>

namespace sv {

class ErrorReport {
public:
    static QString text(const Error& e);
    // Shows e unless its number is one of passOver; true when it was shown.
    static bool show(const Error& e, std::initializer_list<std::int64_t> passOver, const QString& tag = {});
};

}  // namespace sv

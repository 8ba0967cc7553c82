#pragma once
// The one error type of the system: a number, a description and a source
// ("<program>.<class>"), as callers test them. Plain C++ so that the window-free
// libraries (tags, engine) can raise it without Qt.

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace sv {

class Error : public std::exception {
public:
    Error(std::int64_t number, std::string description, std::string source = {})
        : number_(number), description_(std::move(description)), source_(std::move(source)) {}

    std::int64_t number() const noexcept { return number_; }
    const std::string& description() const noexcept { return description_; }
    const std::string& source() const noexcept { return source_; }
    const char* what() const noexcept override { return description_.c_str(); }

private:
    std::int64_t number_;
    std::string description_;
    std::string source_;
};

// The program name that classes put before their class name in an error's source.
inline constexpr const char* kProgramName = "Sonavelle";

inline std::string errorSource(const char* className) {
    return std::string(kProgramName) + "." + className;
}

}  // namespace sv

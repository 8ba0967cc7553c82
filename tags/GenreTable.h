#pragma once
// Names of the ID3v1 genre numbers, shared by both tag classes so they always agree.

#include <cstdint>
#include <string>

namespace sv {

class GenreTable {
public:
    // The name for a genre number 0 to 147; "" for 123 and for every number above 147.
    static const std::string& name(std::uint8_t genre);

    static constexpr int kCount = 148;
};

}  // namespace sv

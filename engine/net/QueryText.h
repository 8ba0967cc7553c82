#pragma once
// The search text that a script's query address carries.

#include <string>
#include <string_view>

namespace sv {

class QueryText {
public:
    // Percent-encodes every byte of the (UTF-8) search text except letters, digits, "-", ".",
    // "_", "~" and the blank, which the query's own blank replacement handles afterwards; so
    // "&", "#", "?" and non-ASCII letters reach the site as part of the search.
    static std::string encodeSearchText(std::string_view text);
};

}  // namespace sv

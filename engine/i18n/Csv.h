#pragma once
// Comma-separated rows with double-quoted fields: a quoted field may hold
// commas, line breaks and doubled quotes (""). CR LF and LF both end a row.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Csv {
public:
    using Row = std::vector<std::string>;
    [[nodiscard]] static std::vector<Row> parse(std::string_view text, char separator = ',');
};

}  // namespace engine

#pragma once
// The sample item content as files: item definitions (data/items) with their
// pixel-art icons (assets/items), conditions (data/effects), map-object
// actions (data/actions) and their Polish and English texts
// (translations/items.csv). Deterministic: the same build yields the same bytes.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace content::items {

// Relative path (from the project root) to file contents.
using ContentFiles = std::map<std::string, std::vector<std::uint8_t>>;

[[nodiscard]] ContentFiles generate_item_content();

// Every folder the generator owns whole; stale files in them are removed when writing.
[[nodiscard]] std::vector<std::string> item_content_folders();

// Files it owns outside those folders.
[[nodiscard]] std::vector<std::string> item_content_files();

}  // namespace content::items

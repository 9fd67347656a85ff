#pragma once
// The whole sample world as files: the master tileset with its pictures, the maps'
// region files, and the map-object definition and picture packs. Deterministic: the
// same build always yields the same bytes.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace content {

// Relative path (from the project root) to file contents.
using ContentFiles = std::map<std::string, std::vector<std::uint8_t>>;

[[nodiscard]] ContentFiles generate_sample_world();

// Every folder the generator owns; stale files in them are removed when writing.
[[nodiscard]] std::vector<std::string> sample_world_folders();

}  // namespace content

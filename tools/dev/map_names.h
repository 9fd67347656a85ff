#pragma once
// Map ids the tools accept, and output folders they may write.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tools {

// Lower-case letters, digits, '_' and '-' (not at either end), 1 to 32 of them: a name that
// can only ever be one folder.
[[nodiscard]] bool is_map_id(std::string_view name);

// The output folder a tool was given: an absolute path without "." or ".." parts, made with
// its parents. Nothing (and the reason in *error) when the word is no such path, when a part
// of it is not a folder, or when a link inside it resolves elsewhere.
[[nodiscard]] std::optional<std::filesystem::path> make_output_folder(std::string_view word, std::string* error);

// `relative` joined under `root` when it stays inside it, links resolved; nothing otherwise.
[[nodiscard]] std::optional<std::filesystem::path> confined(const std::filesystem::path& root,
                                                            const std::filesystem::path& relative);

}  // namespace tools

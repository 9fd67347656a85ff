#pragma once
// The patch-notes feed ("patchnotes.json") and the seen marker: which patches
// fit this client, which are new since the notes were last seen, and the two
// settings kept in settings.cfg apart from the settings store (read and written
// straight in the file, every other key kept; a file that does not read cleanly
// is never written over). Feed texts are plain text, cut to MAX_TEXT characters.

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace game {

class PatchNotes {
public:
    using Value = engine::Value;

    static constexpr std::string_view URL_PATH = "/patchnotes.json";
    static constexpr std::string_view SETTINGS_FILE = "settings.cfg";
    static constexpr std::string_view SEEN_SECTION = "general";
    static constexpr std::string_view SEEN_KEY = "last_seen_patch_id";
    static constexpr std::string_view AUTO_SHOW_KEY = "patchnotes_auto_show";
    static constexpr std::size_t MAX_FEED_BYTES = std::size_t{1} << 20;
    static constexpr std::size_t MAX_PATCHES = 50;
    static constexpr std::size_t MAX_ENTRIES = 200;  // per patch
    static constexpr std::size_t MAX_TEXT = 2000;    // characters of any one text

    [[nodiscard]] static std::string url();
    // The valid patches in feed order (at most MAX_PATCHES); [] for anything unusable.
    [[nodiscard]] static Value parse(std::string_view text);
    [[nodiscard]] static Value unseen(const Value& patches, std::string_view last_id);
    [[nodiscard]] static bool requires_newer_client(const Value& patch, std::string_view client_version);
    [[nodiscard]] static Value for_client(const Value& patches, std::string_view client_version);
    [[nodiscard]] static std::string seen_marker(const Value& patches, std::string_view client_version);
    [[nodiscard]] static bool is_newer(std::string_view candidate, std::string_view current);
    [[nodiscard]] static std::string newest_id(const Value& patches);

    [[nodiscard]] static std::string last_seen_id();
    static void mark_seen(std::string_view patch_id);
    [[nodiscard]] static bool auto_show_enabled();
    static void set_auto_show(bool enabled);
    // False when a marker exists; else stores seen_marker(...) and answers true.
    static bool resolve_first_run(const Value& patches, std::string_view client_version);

    // The text under the locale's language (before "_"), else under "pl", else empty.
    [[nodiscard]] static std::string text(const Value& source, std::string_view locale);
    [[nodiscard]] static std::string current_locale();

    // The settings file these keys live in, in the user data folder.
    [[nodiscard]] static std::filesystem::path settings_path();
};

}  // namespace game

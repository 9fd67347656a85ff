#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/TextFont.h"

namespace engine {

class FontLibrary;

// The icon font: one face per set ("solid", "regular", "brands") and the glyph table shipped with it
// (assets/fonts/icons.json: {"faces": {set: file}, "sets": {set: {name: code point}}}). Icons are
// looked up by set and name; an unknown set or name gives an empty text, never an error.
class IconFont {
public:
    static constexpr std::string_view TABLE = "icons.json";
    static constexpr std::size_t MAX_TABLE_BYTES = 8u * 1024u * 1024u;

    // What went wrong while loading, for the caller to log: kind "asset_missing" or "asset_invalid",
    // and the packaged path concerned.
    struct Problem {
        std::string kind;
        std::string path;
        bool operator==(const Problem&) const = default;
    };

    explicit IconFont(FontLibrary& library, std::string_view table = TABLE);

    // The glyph's character as UTF-8 (what a label shows), empty when unknown.
    [[nodiscard]] std::string glyph(std::string_view set, std::string_view name) const;
    [[nodiscard]] std::optional<char32_t> code_point(std::string_view set, std::string_view name) const;
    [[nodiscard]] bool has_set(std::string_view set) const { return _sets.find(set) != _sets.end(); }
    // The font that draws the set's glyphs, the shipped fallbacks after it (null when its face is missing).
    [[nodiscard]] std::shared_ptr<TextFont> font(std::string_view set) const;
    [[nodiscard]] std::vector<std::string> set_names() const;
    [[nodiscard]] std::size_t glyph_count(std::string_view set) const;

    [[nodiscard]] bool loaded() const { return !_sets.empty(); }
    [[nodiscard]] const std::vector<Problem>& problems() const { return _problems; }

private:
    struct Set {
        std::map<std::string, char32_t, std::less<>> glyphs;
        std::shared_ptr<TextFont> font;
    };
    std::map<std::string, Set, std::less<>> _sets;
    std::vector<Problem> _problems;
};

}  // namespace engine

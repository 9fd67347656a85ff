#pragma once
// The fixed catalog of notice kinds: tone, icon glyph (solid set of the icon
// font), sound, own hold time and which parameter is an item id. Kinds not in
// it get the fallback entry.

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Color.h"

namespace game {

struct NoticeKind {
    enum class Sound { NONE, SUCCESS, WARNING, ERROR };
    std::string_view kind;
    std::string_view tone;
    std::string_view icon;
    Sound sound = Sound::NONE;
    std::optional<double> hold;       // seconds; the default hold when absent
    std::optional<int> item_param;    // index of the parameter that names an item
};

class SystemNoticeCatalog {
public:
    static constexpr std::string_view FALLBACK_TONE = "info";
    static constexpr std::string_view FALLBACK_ICON = "circle-exclamation";

    // The kind's entry, or the fallback (tone "info", "circle-exclamation", silent).
    [[nodiscard]] static const NoticeKind& lookup(std::string_view kind);
    [[nodiscard]] static bool contains(std::string_view kind);
    // A tone's colour; "info" for an unknown tone.
    [[nodiscard]] static engine::Color tone_color(std::string_view tone);
    [[nodiscard]] static std::size_t size();
    [[nodiscard]] static const NoticeKind& at(std::size_t index);
};

}  // namespace game

#pragma once
// The game log: one system line per game event in the "Log" tab, with a semantic
// type that picks a coloured marker, a local time stamp and a repeat key (so a line
// repeated back to back shows once with a count), and the typed runs that a
// trusted template composes with its values. A value from a player or the server is
// placed as a "literal" run: it never becomes a link, a style or another placeholder.

#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace game {

class HudChat;

class HudGameLog {
public:
    using Value = engine::Value;

    struct Style {
        std::string_view type;
        std::string_view color;
        std::string_view marker;
    };
    static constexpr Style CHAT_LOG_STYLES[] = {
        {"info", "#AEB8C8", "• "},    {"success", "#72E6A0", "✓ "}, {"warning", "#FFD166", "▲ "},
        {"error", "#FF7B72", "✕ "},   {"damage", "#FF6262", "◆ "},  {"heal", "#72E6A0", "+ "},
        {"cooldown", "#FFAA66", "◷ "},
    };

    explicit HudGameLog(HudChat& chat);

    void add_game_log(std::string_view message, std::string_view log_type = "info",
                      bool show_floating_when_closed = true, const Value& body_runs = Value::array());
    void add_game_log_runs(const Value& body_runs, std::string_view log_type = "info",
                           bool show_floating_when_closed = true);

    [[nodiscard]] static Value compose_game_log_runs(std::string_view template_text, const Value& replacements,
                                                     std::string_view literal_kind = "text");
    static void _append_system_run(Value& runs, std::string_view kind, std::string_view text,
                                   const Value& metadata = Value::object());
    [[nodiscard]] static std::string _system_runs_text(const Value& runs);
    [[nodiscard]] static std::string _system_runs_signature(const Value& runs);
    [[nodiscard]] static std::string _normalize_chat_log_type(std::string_view log_type);
    [[nodiscard]] static const Style& _chat_log_style(std::string_view log_type);
    [[nodiscard]] static std::string repeat_key(std::string_view marker, std::string_view message, const Value& runs);
    // The local time now, "%02d:%02d".
    [[nodiscard]] static std::string now_stamp();

private:
    HudChat& _chat;
};

}  // namespace game

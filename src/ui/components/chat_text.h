#pragma once
// How one chat line looks. A `ChatEntry` is a record of kind "plain", "player" or
// "system" (see the builders below); this class builds them, cleans the styled runs
// of system lines, writes an entry into a rich-text label (markup off: every piece is
// literal text, colours and link regions come only from these calls), gives the
// entry's copy text and the text of a quest link's tooltip. Stateless.

#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Value.h"

namespace engine {
class RichTextLabel;
}

namespace game {

struct QuestChatLink;

class ChatText {
public:
    using Value = engine::Value;

    static constexpr int MAX_DUPLICATE_COUNT = 99;
    // The longest text one entry keeps of a body or a run (bytes, cut on a character).
    static constexpr std::size_t MAX_TEXT_BYTES = 2000;
    // Runs one system line keeps.
    static constexpr std::size_t MAX_RUNS = 64;
    static constexpr engine::Color QUEST_LINK_COLOR{0.98f, 0.66f, 0.24f, 1.0f};
    static constexpr engine::Color PLAYER_MESSAGE_COLOR{1, 1, 1, 1};
    static constexpr std::string_view SYSTEM_BODY_COLOR = "#D5DBE3";
    static constexpr std::string_view SYSTEM_SECONDARY_COLOR = "#AEB8C8";
    static constexpr std::string_view SYSTEM_VALUE_COLOR = "#FFD166";
    static constexpr std::string_view TIMESTAMP_COLOR = "#AEB8C8";
    static constexpr std::string_view SYSTEM_RUN_KINDS[] = {"text",       "secondary",  "keycap",
                                                            "command",    "value",      "subject",
                                                            "coordinate", "identifier", "item"};

    [[nodiscard]] static Value plain_entry(std::string_view body, std::string_view color, std::string_view sender = "",
                                           std::string_view timestamp = "");
    [[nodiscard]] static Value player_entry(std::string_view body, std::string_view nickname_color,
                                            std::string_view display_sender, std::string_view timestamp = "",
                                            std::string_view sender_prefix = "", std::string_view action_sender = "");
    [[nodiscard]] static Value system_entry(std::string_view body, std::string_view semantic_color,
                                            std::string_view accent_prefix, std::string_view timestamp = "",
                                            std::string_view action_sender = "System",
                                            const Value& body_runs = Value::array());

    [[nodiscard]] static Value sanitize_runs(const Value& body_runs);
    // One line of text: line breaks, tab, U+2028 and U+2029 become a space, the
    // bidirectional controls are removed, and the text is cut to MAX_TEXT_BYTES.
    [[nodiscard]] static std::string clean_line(std::string_view text);

    [[nodiscard]] static std::string plain_text(const Value& entry);
    static void render(engine::RichTextLabel& label, const Value& entry);
    [[nodiscard]] static std::string quest_link_tooltip(const QuestChatLink& linked);

    // The colour of a run kind ("literal" and unknown kinds: the body colour).
    [[nodiscard]] static engine::Color run_color(const Value& run);
    // A "#RRGGBB" text as a colour; white when it does not parse.
    [[nodiscard]] static engine::Color color_of(std::string_view text);
    // " (x2)", " (x99+)", or "" for a count of 1 or less.
    [[nodiscard]] static std::string repeat_suffix(int count);
    [[nodiscard]] static bool is_run_kind(std::string_view kind);
};

// The constant the chat code reaches the class through.
using CHAT_TEXT = ChatText;

}  // namespace game

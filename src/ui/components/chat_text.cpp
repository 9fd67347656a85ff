/*
 * Builds chat entry records and turns them into a filled label, copy text or a quest tooltip. The
 * builders clean bodies, sender names and runs once, when the entry is made, so render and
 * plain_text only choose order, colours and links. Link tokens stay raw in the entry and are
 * resolved at each render or copy, so both depend on the QuestState present at that moment.
 * Settings, quests and items come from global instances that may be null, and each use checks for
 * that.
 */
#include "src/ui/components/chat_text.h"

#include <algorithm>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/RichTextLabel.h"
#include "src/stores/chat_link_segment.h"
#include "src/core/global.h"
#include "src/stores/items_db.h"
#include "src/stores/quest_state.h"
#include "src/core/store_text.h"

namespace game {

using engine::Color;
using engine::Value;
namespace val = engine::val;

namespace {

struct RunColor {
    std::string_view kind;
    std::string_view color;
};
// "item" has no row because its colour follows its grade. "literal" has one although is_run_kind
// rejects it: sanitize_runs gives that kind itself to runs it does not know.
constexpr RunColor RUN_COLORS[] = {
    {"text", "#D5DBE3"},     {"secondary", "#AEB8C8"},  {"keycap", "#F0DCA6"},     {"command", "#83C8FF"},
    {"value", "#FFD166"},    {"subject", "#F0DCA6"},    {"coordinate", "#79C7E8"}, {"identifier", "#8F9AAA"},
    {"literal", "#D5DBE3"},
};

// Cuts at most `max_bytes`, never inside a UTF-8 sequence.
std::string capped(std::string text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) return text;
    // text[end] is the first byte to be dropped, and it exists because the text is longer than the
    // limit. While it is a continuation byte (10xxxxxx) the cut moves back: for the bytes 61 C3 A9
    // and a limit of 2, end goes from 2 to 1 and only 61 is kept.
    std::size_t end = max_bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

bool setting_on(std::string_view key, bool fallback) {
    const Global* global = Global::get();
    if (!global) return fallback;
    const Value v = global->setting("chat", key);
    // Only a real boolean counts; a stored number 1 or text "true" gives the fallback.
    return v.is_boolean() ? v.get<bool>() : fallback;
}

int font_size_setting() {
    const Global* global = Global::get();
    if (!global) return 14;
    const Value v = global->setting("chat", "font_size");
    if (!v.is_number()) return 14;
    // The fraction is dropped before the range is applied: 12.9 gives 12, 3 gives 6 and 200 gives
    // 64.
    return std::clamp(static_cast<int>(v.get<double>()), 6, 64);
}

std::vector<ChatLinkSegment> segments_of(std::string_view text) {
    if (const QuestState* quests = QuestState::get()) return quests->chat_link_segments(text);
    // Without a QuestState no token is recognised, so the whole text is one plain segment and
    // tokens show as they were typed.
    return {ChatLinkSegment::of_text(std::string(text))};
}

std::string plain_links(std::string_view text) {
    if (const QuestState* quests = QuestState::get()) return quests->chat_links_to_plain(text);
    return std::string(text);
}

std::string quest_name(std::string_view id) {
    if (const QuestState* quests = QuestState::get()) return quests->_quest_link_name(id);
    const std::string key = "QUEST_" + store_text::upper(id) + "_NAME";
    const std::string name = engine::tr(key);
    // tr gives the key back when it has no translation, and this test relies on that. An id "wolf"
    // without a translated name then shows as "#wolf".
    return name == key ? "#" + std::string(id) : name;
}

void add_colored(engine::RichTextLabel& label, std::string_view text, const Color& color) {
    // Lets callers pass an absent stamp, prefix or suffix without testing it first.
    if (text.empty()) return;
    label.push_color(color);
    label.add_text(text);
    label.pop();
}

// The text with its valid link tokens as underlined link regions carrying the token.
void add_linked(engine::RichTextLabel& label, std::string_view text, const Color& color) {
    const ItemsDB* items = ItemsDB::get();
    for (const ChatLinkSegment& segment : segments_of(text)) {
        if (segment.is_quest()) {
            // Three regions are opened, so three pops must follow: underline, colour, then link.
            // One pop too few would carry the style or the link into the text after it.
            label.push_meta(segment.quest().token);
            label.push_color(ChatText::QUEST_LINK_COLOR);
            label.push_underline();
            label.add_text("[" + quest_name(segment.quest().id) + "]");
            label.pop();
            label.pop();
            label.pop();
        } else if (segment.is_item()) {
            const Value& item = segment.item();
            label.push_meta(val::get_string(item, "token"));
            label.push_color(ItemsDB::item_grade_color(ItemsDB::normalize_item_grade(val::get(item, "rarity"))));
            label.push_underline();
            // Only the name needs the ItemsDB instance; without one the link reads "[]".
            label.add_text("[" + (items ? items->chat_link_name(item) : std::string()) + "]");
            label.pop();
            label.pop();
            label.pop();
        } else {
            add_colored(label, segment.text(), color);
        }
    }
}

bool translated(const std::string& key) { return engine::tr(key) != key; }

}  // namespace

bool ChatText::is_run_kind(std::string_view kind) {
    return std::find(std::begin(SYSTEM_RUN_KINDS), std::end(SYSTEM_RUN_KINDS), kind) != std::end(SYSTEM_RUN_KINDS);
}

Color ChatText::color_of(std::string_view text) { return Color::from_html(text).value_or(Color{1, 1, 1, 1}); }

std::string ChatText::clean_line(std::string_view text) {
    std::string out;
    out.reserve(std::min(text.size(), MAX_TEXT_BYTES));
    for (std::size_t i = 0; i < text.size() && out.size() < MAX_TEXT_BYTES;) {
        // The text is compared byte by byte. In UTF-8, 0xD8 and 0xE2 can only start a character,
        // so the tests below cannot match in the middle of another one.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r' || c == '\n' || c == '\t') {
            out += ' ';
            ++i;
            continue;
        }
        if (c == 0xD8 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x9C) {  // U+061C
            i += 2;
            continue;
        }
        // The characters handled here take three bytes, so two more must exist before they are
        // read. Others with the same first byte, such as the euro sign (E2 82 AC), match no test
        // and are copied one byte at a time.
        if (c == 0xE2 && i + 2 < text.size()) {
            const auto b1 = static_cast<unsigned char>(text[i + 1]);
            const auto b2 = static_cast<unsigned char>(text[i + 2]);
            if (b1 == 0x80 && (b2 == 0xA8 || b2 == 0xA9)) {  // U+2028, U+2029
                out += ' ';
                i += 3;
                continue;
            }
            const bool marks = b1 == 0x80 && (b2 == 0x8E || b2 == 0x8F);             // U+200E, U+200F
            const bool embeddings = b1 == 0x80 && b2 >= 0xAA && b2 <= 0xAE;          // U+202A..U+202E
            const bool isolates = b1 == 0x81 && b2 >= 0xA6 && b2 <= 0xA9;            // U+2066..U+2069
            if (marks || embeddings || isolates) {
                i += 3;
                continue;
            }
        }
        out += static_cast<char>(c);
        ++i;
    }
    return capped(std::move(out), MAX_TEXT_BYTES);
}

// The sender is stored in the entry, but render and plain_text do not write it for this kind. A
// count of 1 shows no repeat suffix.
Value ChatText::plain_entry(std::string_view body, std::string_view color, std::string_view sender,
                            std::string_view timestamp) {
    return Value{{"kind", "plain"},
                 {"body", clean_line(body)},
                 {"color", std::string(color)},
                 {"sender", clean_line(sender)},
                 {"timestamp", std::string(timestamp)},
                 {"count", 1}};
}

// display_sender is the name that is drawn, and sender is a separate field for the name to act on.
// With no action_sender given, both hold the displayed name.
Value ChatText::player_entry(std::string_view body, std::string_view nickname_color, std::string_view display_sender,
                             std::string_view timestamp, std::string_view sender_prefix,
                             std::string_view action_sender) {
    return Value{{"kind", "player"},
                 {"body", clean_line(body)},
                 {"nickname_color", std::string(nickname_color)},
                 {"display_sender", clean_line(display_sender)},
                 {"sender_prefix", clean_line(sender_prefix)},
                 {"sender", clean_line(action_sender.empty() ? display_sender : action_sender)},
                 {"timestamp", std::string(timestamp)},
                 {"count", 1}};
}

// Body and runs are both stored, but render and plain_text read the body only when no run is left
// after sanitize_runs.
Value ChatText::system_entry(std::string_view body, std::string_view semantic_color, std::string_view accent_prefix,
                             std::string_view timestamp, std::string_view action_sender, const Value& body_runs) {
    return Value{{"kind", "system"},
                 {"body", clean_line(body)},
                 {"accent_color", std::string(semantic_color)},
                 {"accent_prefix", std::string(accent_prefix)},
                 {"runs", sanitize_runs(body_runs)},
                 {"sender", clean_line(action_sender)},
                 {"timestamp", std::string(timestamp)},
                 {"count", 1}};
}

Value ChatText::sanitize_runs(const Value& body_runs) {
    Value out = Value::array();
    if (!body_runs.is_array()) return out;
    for (const Value& run : body_runs) {
        if (!run.is_object()) continue;
        // Counts the runs kept, not those seen: entries that are not objects are skipped above and
        // use up no place. Of 70 valid runs the first 64 stay. The byte limit holds for each run
        // by itself, not for their sum.
        if (out.size() >= MAX_RUNS) break;
        std::string kind = val::get_string(run, "kind", "text");
        // A run without a kind counts as "text" and may hold links. A run of an unknown kind
        // becomes "literal", whose text is drawn as it is, with no link lookup.
        if (!is_run_kind(kind)) kind = "literal";
        Value clean{{"kind", kind}, {"text", clean_line(val::get_string(run, "text"))}};
        if (kind == "item") clean["grade"] = ItemsDB::normalize_item_grade(val::get(run, "grade"));
        out.push_back(std::move(clean));
    }
    return out;
}

Color ChatText::run_color(const Value& run) {
    const std::string kind = val::get_string(run, "kind");
    // The grade is normalized here as well, so a run that did not pass through sanitize_runs still
    // gets a grade colour.
    if (kind == "item") return ItemsDB::item_grade_color(ItemsDB::normalize_item_grade(val::get(run, "grade")));
    for (const RunColor& entry : RUN_COLORS)
        if (entry.kind == kind) return color_of(entry.color);
    return color_of(SYSTEM_BODY_COLOR);
}

std::string ChatText::repeat_suffix(int count) {
    if (count <= 1) return "";
    // 3 gives " (x3)" and 99 gives " (x99+)". The number itself is not capped here; render clamps
    // the count before it calls this.
    return " (x" + std::to_string(count) + (count >= MAX_DUPLICATE_COUNT ? "+" : "") + ")";
}

// The text for copying leaves out the timestamp and the repeat count, whatever the settings say. A
// kind other than "player" or "system" gives the body alone.
std::string ChatText::plain_text(const Value& entry) {
    const std::string kind = val::get_string(entry, "kind", "plain");
    if (kind == "player")
        return val::get_string(entry, "sender_prefix") + val::get_string(entry, "display_sender") + ": " +
               plain_links(val::get_string(entry, "body"));
    if (kind == "system") {
        std::string out = val::get_string(entry, "accent_prefix");
        const Value& runs = val::get_array(entry, "runs");
        if (runs.empty()) return out + plain_links(val::get_string(entry, "body"));
        for (const Value& run : runs) {
            if (!run.is_object()) continue;
            const std::string text = val::get_string(run, "text");
            // Links are resolved only in "text" runs, as in render, so the copy matches what is on
            // screen.
            out += val::get_string(run, "kind") == "text" ? plain_links(text) : text;
        }
        return out;
    }
    return plain_links(val::get_string(entry, "body"));
}

// Rewrites the whole label from the entry and the current chat settings, so a changed setting
// shows once the entry is rendered again. Pieces are added in reading order: stamp, sender or
// prefix, body or runs, repeat count. An unknown kind is drawn as a plain line.
void ChatText::render(engine::RichTextLabel& label, const Value& entry) {
    const std::string timestamp = val::get_string(entry, "timestamp");
    const std::string stamp = !timestamp.empty() && setting_on("timestamps", true) ? "[" + timestamp + "] " : "";
    // Clamped as a 64-bit number before the cast, so a huge stored count cannot wrap to a wrong
    // int: 150 becomes 99 and shows as "x99+", while 0 or less becomes 1 and shows nothing.
    const int count = static_cast<int>(std::clamp<std::int64_t>(val::get_int(entry, "count", 1), 1, MAX_DUPLICATE_COUNT));
    const std::string kind = val::get_string(entry, "kind", "plain");
    label.clear();
    if (kind == "player") {
        add_colored(label, stamp, color_of(TIMESTAMP_COLOR));
        add_colored(label, val::get_string(entry, "sender_prefix"), PLAYER_MESSAGE_COLOR);
        add_colored(label, val::get_string(entry, "display_sender"), color_of(val::get_string(entry, "nickname_color")));
        add_colored(label, ": ", PLAYER_MESSAGE_COLOR);
        add_linked(label, val::get_string(entry, "body"), PLAYER_MESSAGE_COLOR);
        add_colored(label, repeat_suffix(count), PLAYER_MESSAGE_COLOR);
    } else if (kind == "system") {
        add_colored(label, stamp, color_of(TIMESTAMP_COLOR));
        add_colored(label, val::get_string(entry, "accent_prefix"), color_of(val::get_string(entry, "accent_color")));
        const Value& runs = val::get_array(entry, "runs");
        if (runs.empty()) {
            add_linked(label, val::get_string(entry, "body"), color_of(SYSTEM_BODY_COLOR));
        } else {
            for (const Value& run : runs) {
                if (!run.is_object()) continue;
                const std::string text = val::get_string(run, "text");
                if (val::get_string(run, "kind") == "text") add_linked(label, text, run_color(run));
                else add_colored(label, text, run_color(run));
            }
        }
        // The same text as repeat_suffix, written in three pieces because the number has its own
        // colour. A change to the format must be made in both places.
        if (count > 1) {
            add_colored(label, " (", color_of(SYSTEM_SECONDARY_COLOR));
            add_colored(label, "x" + std::to_string(count) + (count >= MAX_DUPLICATE_COUNT ? "+" : ""),
                        color_of(SYSTEM_VALUE_COLOR));
            add_colored(label, ")", color_of(SYSTEM_SECONDARY_COLOR));
        }
    } else {
        // In a plain line the stamp and the suffix share the body's colour; an entry without a
        // colour is drawn white.
        const Color color = color_of(val::get_string(entry, "color", "#ffffff"));
        add_colored(label, stamp, color);
        add_linked(label, val::get_string(entry, "body"), color);
        add_colored(label, repeat_suffix(count), color);
    }
    // Set at each render, as clearing and refilling the label does not apply the font size
    // setting.
    label.add_theme_font_size_override("normal_font_size", font_size_setting());
}

// Collects the tooltip as a list of lines, where an empty string makes a blank line, and joins
// them at the end. A completed quest gets its status and summary in place of stage, objective and
// progress.
std::string ChatText::quest_link_tooltip(const QuestChatLink& linked) {
    const std::string id = store_text::upper(linked.id);
    const std::string desc_key = "QUEST_" + id + "_DESC";
    const std::string description =
        translated(desc_key) ? engine::tr(desc_key) : engine::tr("QUEST_DESCRIPTION_UNAVAILABLE");
    const std::string header = store_text::upper(engine::tr("QUEST_DESCRIPTION_HEADER"));
    std::vector<std::string> lines{quest_name(linked.id)};
    if (linked.state == "completed") {
        lines.insert(lines.end(), {engine::tr("QUEST_COMPLETED_STATUS"), "", header, description, "",
                                   engine::tr("QUEST_COMPLETED_SUMMARY")});
    } else {
        // Stages count from 0 in the link and from 1 on screen. Stage 1 of 3 shows as 2 of 3. A
        // stage count of 0 is taken as 1, and a stage past the end shows as the last one.
        const std::int64_t n = std::max<std::int64_t>(linked.stage_count, 1);
        const std::int64_t shown = std::min<std::int64_t>(linked.stage + 1, n);
        lines.push_back(engine::TextFormat::format(engine::tr("QUEST_STAGE_PROGRESS"), Value::array({shown, n})));
        lines.insert(lines.end(), {"", header, description});
        const std::string objective_key = "QUEST_" + id + "_STAGE_" + std::to_string(linked.stage + 1) + "_DESC";
        // The key uses the same count from 1, so stage 1 looks up the text ending in
        // "_STAGE_2_DESC". Without a translation the objective heading is left out too, so it
        // never stands over nothing.
        if (translated(objective_key)) {
            lines.insert(lines.end(), {"", store_text::upper(engine::tr("QUEST_CURRENT_OBJECTIVE_HEADER")),
                                       engine::tr(objective_key)});
        }
        // A target of 0 means there is nothing to count, so the line is dropped. Progress is
        // capped at the target: 12 of 10 shows as 10 of 10.
        if (linked.count > 0)
            lines.push_back(engine::TextFormat::format(
                engine::tr("QUEST_OBJECTIVE_PROGRESS"),
                Value::array({std::min(linked.progress, linked.count), linked.count})));
    }
    lines.insert(lines.end(), {"", engine::tr("QUEST_LINK_HELP_CONTEXT")});
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

}  // namespace game

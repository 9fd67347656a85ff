/*
 * Keeps the character's active and completed quests in step with the server and converts quest
 * links between chat text and tokens. The socket's dispatch calls apply_quest_log for a full
 * replacement and apply_quest_update for one quest; both turn the id into text, change the lists
 * and then emit signals. Active records, completed records with their order of arrival, and the
 * ids the player does not follow are held apart, and an update moves a quest between them. For
 * chat, encode_chat_links turns bracketed names into tokens, and chat_link_segments cuts a line
 * back into text and links by way of parse_chat_link.
 */
#include "src/stores/quest_state.h"
#include "src/core/autoload.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/empty_value.h"
#include "src/core/global.h"
#include "src/stores/items_db.h"
#include "src/core/store_text.h"

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {

// An optional minus and 1..18 digits.
bool is_whole_text(std::string_view text) {
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    return !text.empty() && text.size() <= 18 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Relies on ids having passed id_of: at most 18 digits always fit in 64 bits. Text that is no
// number would leave n at 0.
std::int64_t numeric_value(const std::string& id) {
    std::int64_t n = 0;
    std::from_chars(id.data(), id.data() + id.size(), n);
    return n;
}

std::vector<std::string> sorted_numerically(std::vector<std::string> ids) {
    // Compares by value, so "2" comes before "10". Ids of equal value, such as "07" and "7", fall
    // back to text order, which keeps the result the same on every call.
    std::sort(ids.begin(), ids.end(), [](const std::string& a, const std::string& b) {
        const std::int64_t na = numeric_value(a);
        const std::int64_t nb = numeric_value(b);
        return na != nb ? na < nb : a < b;
    });
    return ids;
}

// A whole number of a link part, saturated far beyond every clamp; nullopt when it is none.
std::optional<std::int64_t> whole_part(std::string_view part) {
    bool negative = false;
    if (!part.empty() && part.front() == '-') {
        negative = true;
        part.remove_prefix(1);
    }
    if (part.empty() || !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int64_t n = 0;
    // The cap is applied after each digit, so n * 10 stays near 1e13 at most and a digit run of
    // any length cannot overflow.
    for (char c : part) n = std::min<std::int64_t>(n * 10 + (c - '0'), 1'000'000'000'000);
    return negative ? -n : n;
}

// Empty parts are kept, so "a||b" gives "a", "" and "b", and text without a bar gives one part.
// The caller can therefore check the exact number of fields.
std::vector<std::string_view> split_bars(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = text.find('|', start);
        parts.push_back(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
        if (parts.size() > 16) break;  // far more than any valid token
    }
    return parts;
}

std::int64_t non_negative(const Value& record, std::string_view key) {
    return std::max<std::int64_t>(0, val::get_int(record, key, 0));
}

}  // namespace

QuestState::QuestState() : engine::Node("QuestState") {}

QuestState* QuestState::get() { return autoload_as<QuestState>("QuestState"); }

void QuestState::_ready() {
    set_process(false);
    connect_to_socket(WebSocketServiceNew::get());
    // The callbacks outlive this call and may outlive the store, so they hold an ObjectRef and
    // check it on each use instead of capturing this.
    engine::ObjectRef<QuestState> self(this);
    if (Global* global = Global::get())
        global->register_session_store("QuestState", [self] {
            if (QuestState* store = self.get()) store->reset();
        });
}

void QuestState::connect_to_socket(WebSocketServiceNew* socket) {
    if (!socket) return;
    engine::ObjectRef<QuestState> self(this);
    socket->stores.quest_apply_log = [self](const Value& data) {
        if (QuestState* store = self.get()) store->apply_quest_log(data);
    };
    socket->stores.quest_apply_update = [self](const Value& data) {
        if (QuestState* store = self.get()) store->apply_quest_update(data);
    };
    // The requests guard the socket in the same way: once it is gone they return false and send
    // nothing.
    engine::ObjectRef<WebSocketServiceNew> ws(socket);
    send_quest_abandon = [ws](const std::string& id) { return ws && ws->send_quest_abandon(id); };
    send_quest_event = [ws](const std::string& event, const std::string& target) {
        return ws && ws->send_quest_event(event, target);
    };
}

ItemsDB* QuestState::items() const { return _items ? _items : ItemsDB::get(); }

std::string QuestState::id_of(const Value& value) {
    if (value.is_number()) {
        const double d = value.get<double>();
        // The upper limit lies below 2^53, where a double still holds each whole number exactly.
        // The range check also has to come before the cast to an integer, which is undefined for
        // values that do not fit.
        if (!std::isfinite(d) || d < 1.0 || d > 9.0e15) return "";
        return value.is_number_integer() ? std::to_string(value.get<std::int64_t>())
                                         : std::to_string(static_cast<std::int64_t>(d));
    }
    if (value.is_string() && is_whole_text(value.get_ref<const std::string&>())) return value.get<std::string>();
    return "";
}

// --- feeding ---

void QuestState::apply_quest_log(const Value& data) {
    // A full log replaces everything, including which quests are untracked, so nothing from the
    // previous log may survive into the new one.
    _quests.clear();
    _untracked.clear();
    for (const Value& record : val::get_array(data, "quests")) {
        if (!record.is_object()) continue;
        const std::string id = id_of(val::get(record, "id"));
        if (id.empty() || _quests.size() >= MAX_QUESTS) continue;
        Value quest = record;
        // The record carries the same text id as its map key, even when the server sent a number:
        // 12 becomes "12".
        quest["id"] = id;
        // The flag moves out of the record into _untracked, which is then the one place that tells
        // whether a quest is followed.
        if (val::get_bool(quest, "untracked")) _untracked.insert(id);
        quest.erase("untracked");
        _quests[id] = std::move(quest);
    }
    _completed.clear();
    _completed_quests.clear();
    for (const Value& record : val::get_array(data, "completed_quests")) {
        if (!record.is_object()) continue;
        const std::string id = id_of(val::get(record, "id"));
        if (id.empty() || _completed_quests.size() >= MAX_QUESTS) continue;
        Value quest = record;
        quest["id"] = id;
        // A repeated id keeps its first place in _completed while the later record wins, so the
        // list and the map hold the same ids.
        if (!_completed_quests.contains(id)) _completed.push_back(id);
        _completed_quests[id] = std::move(quest);
    }
    quest_log_changed.emit();
}

// Clears both the record and the list entry. They must change together, because encode_chat_links
// looks up each listed id with at(), which throws when the record is missing.
void QuestState::forget_completed(const std::string& id) {
    _completed_quests.erase(id);
    std::erase(_completed, id);
}

void QuestState::apply_quest_update(const Value& data) {
    const Value& record = val::get(data, "quest");
    if (!record.is_object()) return;
    const std::string id = id_of(val::get(record, "id"));
    if (id.empty()) return;
    Value quest = record;
    quest["id"] = id;
    const std::string state = val::get_string(quest, "state");
    if (state == STATE_ACTIVE) {
        // Has to be read before the assignment below, since that inserts the id and a new quest
        // would then look like a known one.
        const bool is_new = !_quests.contains(id);
        // At the cap only new quests are turned away; quests already in the log still take their
        // updates.
        if (!is_new || _quests.size() < MAX_QUESTS) {
            // A quest that becomes active again leaves the completed lists, so one id is not shown
            // in both.
            forget_completed(id);
            _quests[id] = quest;
            if (is_new) quest_started.emit(_quests[id]);
            else quest_progressed.emit(_quests[id]);
        }
    } else if (state == STATE_COMPLETED) {
        _quests.erase(id);
        _untracked.erase(id);
        const Value& rewards = val::get(data, "rewards");
        // Rewards may arrive beside the quest or inside it. The record's own value is kept if it
        // has one, else the message's is copied in, else an empty object. After this the key
        // exists, which the const lookup stored["rewards"] below depends on.
        if (!quest.contains("rewards") || quest["rewards"].is_null())
            quest["rewards"] = rewards.is_null() ? Value::object() : rewards;
        if (_completed_quests.contains(id) || _completed_quests.size() < MAX_QUESTS) {
            if (std::find(_completed.begin(), _completed.end(), id) == _completed.end()) _completed.push_back(id);
            _completed_quests[id] = quest;
            const Value& stored = _completed_quests[id];
            quest_completed.emit(stored, rewards.is_null() ? stored["rewards"] : rewards);
        }
    } else if (state == STATE_ABANDONED) {
        _quests.erase(id);
        _untracked.erase(id);
        quest_abandoned.emit(quest);
    }
    // Follows the more specific signal, so listeners of both see the finished lists each time. It
    // is also sent for an unknown state or a quest refused at the cap.
    quest_log_changed.emit();
}

// Runs through the session store hook registered in _ready. It drops the quest data but leaves the
// socket callbacks and the item catalog in place.
void QuestState::reset() {
    _quests.clear();
    _completed.clear();
    _completed_quests.clear();
    _untracked.clear();
    quest_log_changed.emit();
}

// --- reading ---

const Value& QuestState::get_quest(std::string_view id) const {
    auto it = _quests.find(std::string(id));
    return it == _quests.end() ? empty_object() : it->second;
}

const Value& QuestState::get_completed_quest(std::string_view id) const {
    auto it = _completed_quests.find(std::string(id));
    return it == _completed_quests.end() ? empty_object() : it->second;
}

const Value& QuestState::get_any_quest(std::string_view id) const {
    const Value& active = get_quest(id);
    // Emptiness stands for "not found" here, so the completed list is asked only when no active
    // record turns up.
    return active.empty() ? get_completed_quest(id) : active;
}

std::vector<std::string> QuestState::active_ids() const {
    std::vector<std::string> ids;
    for (const auto& [id, quest] : _quests) ids.push_back(id);
    // The map orders its keys as text, with "10" before "2", hence the extra sort.
    return sorted_numerically(std::move(ids));
}

// Sorts a copy; _completed itself keeps the order of arrival.
std::vector<std::string> QuestState::completed_ids() const { return sorted_numerically(_completed); }

const Value& QuestState::current_stage(const Value& quest) {
    const Value& stages = val::get(quest, "stages");
    const Value& stage = val::get(quest, "stage");
    if (!stages.is_array() || !val::is_whole_number(stage)) return empty_object();
    // The stage is a zero-based index: stage 1 of 3 picks the second element, and stage 3 gives an
    // empty object. The range is checked while the value is still a double, since casting a
    // negative one to size_t is undefined.
    const double index = stage.get<double>();
    if (index < 0 || index >= static_cast<double>(stages.size())) return empty_object();
    const Value& element = stages[static_cast<std::size_t>(index)];
    return element.is_object() ? element : empty_object();
}

bool QuestState::is_profession_choice_quest(const Value& quest) {
    return val::get_string(current_stage(quest), "type") == "choose_profession";
}

std::string QuestState::share_label(const Value& quest) {
    // A quest without a name key has nothing to show in brackets.
    const std::string key = val::get_string(quest, "name_key");
    if (!quest.is_object() || quest.empty() || key.empty()) return "";
    return "[" + engine::tr(key) + "]";
}

// --- requests and tracking ---

bool QuestState::request_abandon(const std::string& quest_id) {
    return send_quest_abandon && send_quest_abandon(quest_id);
}

bool QuestState::is_tracked(std::string_view quest_id) const {
    const std::string id = store_text::trimmed(quest_id);
    // Only the exceptions are stored, so an active quest counts as tracked until its id is put
    // into _untracked.
    return _quests.contains(id) && !_untracked.contains(id);
}

std::vector<std::string> QuestState::tracked_ids() const {
    std::vector<std::string> ids;
    for (const std::string& id : active_ids())
        if (!_untracked.contains(id)) ids.push_back(id);
    return ids;
}

bool QuestState::set_tracked(std::string_view quest_id, bool tracked) {
    const std::string id = store_text::trimmed(quest_id);
    if (id.empty() || !_quests.contains(id)) return false;
    // Asking for the present state succeeds without a signal or a message to the server. False is
    // returned only for a quest that is not active.
    if (is_tracked(id) == tracked) return true;
    if (tracked) _untracked.erase(id);
    else _untracked.insert(id);
    quest_tracking_changed.emit(id, tracked);
    if (send_quest_event) send_quest_event(tracked ? "quest.tracked" : "quest.untracked", id);
    return true;
}

// --- chat links ---

std::string QuestState::quest_token(const Value& quest) {
    // A quest 12 that is active at stage 1 of 4, with progress 3 of 5, becomes
    // [[quest:v1|12|a|1|3|5|4]]. The field order must match parse_chat_link. A completed quest
    // writes a count of 0.
    const bool completed = val::get_string(quest, "state") == STATE_COMPLETED;
    const Value& stages = val::get(quest, "stages");
    const std::size_t stage_count = stages.is_array() ? stages.size() : 0;
    std::int64_t count = 0;
    if (!completed) count = non_negative(current_stage(quest), "count");
    return std::string(QUEST_CHAT_PREFIX) + id_of(val::get(quest, "id")) + "|" + (completed ? "c" : "a") + "|" +
           std::to_string(non_negative(quest, "stage")) + "|" + std::to_string(non_negative(quest, "progress")) +
           "|" + std::to_string(count) + "|" + std::to_string(stage_count) + "]]";
}

std::string QuestState::encode_chat_links(std::string_view text) const {
    // The pointers refer to records inside the two maps, which this const method does not change,
    // so they stay valid to the end.
    std::vector<const Value*> order;
    for (const std::string& id : active_ids()) order.push_back(&_quests.at(id));
    for (const std::string& id : completed_ids()) order.push_back(&_completed_quests.at(id));
    std::vector<std::pair<std::string, std::string>> labels;  // label, token
    for (const Value* quest : order) {
        std::string label = share_label(*quest);
        if (!label.empty()) labels.emplace_back(std::move(label), quest_token(*quest));
    }
    // Longer labels go first, because a name that itself contains brackets can enclose another
    // label. The sort is stable: of two quests with the same label, the active one, then the lower
    // id, takes every match.
    std::stable_sort(labels.begin(), labels.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    std::string out(text);
    for (const auto& [label, token] : labels) {
        std::string replaced;
        std::size_t from = 0;
        for (std::size_t at = out.find(label); at != std::string::npos; at = out.find(label, from)) {
            replaced.append(out, from, at - from);
            replaced += token;
            // The search goes on behind the match in the old text, so the token just inserted is
            // not scanned again for this label.
            from = at + label.size();
        }
        replaced.append(out, from, std::string::npos);
        out = std::move(replaced);
    }
    // Items come after quests, so a bracketed name that fits both becomes a quest link.
    const ItemsDB* catalog = items();
    return catalog ? catalog->encode_chat_links(out) : out;
}

std::optional<QuestChatLink> QuestState::parse_chat_link(std::string_view token) const {
    if (!token.starts_with(QUEST_CHAT_PREFIX) || !token.ends_with("]]") || token.size() < 4) return std::nullopt;
    // Drops the two brackets at each end, so [[quest:v1|12|a|1|3|5|4]] is split into exactly seven
    // parts, the first being the version.
    const auto parts = split_bars(token.substr(2, token.size() - 4));
    if (parts.size() != 7 || parts[0] != QUEST_CHAT_VERSION) return std::nullopt;
    const std::string_view id = parts[1];
    if (id.empty() || id.size() > 9 || id.front() == '-') return std::nullopt;
    const auto id_number = whole_part(id);
    if (!id_number || *id_number <= 0) return std::nullopt;
    const std::string name_key = "QUEST_" + store_text::upper(id) + "_NAME";
    // tr gives the key itself back when it has no translation, so a link to a quest without a
    // known name is refused here.
    if (engine::tr(name_key) == name_key) return std::nullopt;
    if (parts[2] != "a" && parts[2] != "c") return std::nullopt;
    const auto stage = whole_part(parts[3]);
    const auto progress = whole_part(parts[4]);
    const auto count = whole_part(parts[5]);
    const auto stage_count = whole_part(parts[6]);
    if (!stage || !progress || !count || !stage_count) return std::nullopt;
    QuestChatLink link;
    link.token = std::string(token);
    link.id = std::string(id);
    link.state = parts[2] == "a" ? "active" : "completed";
    // Numbers out of range are pulled in instead of refusing the link: a stage of 5000 becomes 999
    // and -5 becomes 0.
    link.stage = std::clamp<std::int64_t>(*stage, 0, 999);
    link.progress = std::clamp<std::int64_t>(*progress, 0, 1'000'000);
    link.count = std::clamp<std::int64_t>(*count, 0, 1'000'000);
    link.stage_count = std::clamp<std::int64_t>(*stage_count, 0, 999);
    return link;
}

std::vector<ChatLinkSegment> QuestState::chat_link_segments(std::string_view text) const {
    std::vector<ChatLinkSegment> segments;
    const ItemsDB* catalog = items();
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t quest_at = text.find(QUEST_CHAT_PREFIX, pos);
        const std::size_t item_at = text.find(ItemChatLink::ITEM_CHAT_PREFIX, pos);
        // npos is the largest size_t, so min picks whichever prefix occurs first and yields npos
        // only when neither is found.
        const std::size_t start = std::min(quest_at, item_at);
        if (start == std::string_view::npos) {
            segments.push_back(ChatLinkSegment::of_text(std::string(text.substr(pos))));
            return segments;
        }
        if (start > pos) segments.push_back(ChatLinkSegment::of_text(std::string(text.substr(pos, start - pos))));
        const std::size_t close = text.find("]]", start);
        // Without a closing "]]" no later link can be complete either, so the whole rest becomes
        // text.
        if (close == std::string_view::npos) {
            segments.push_back(ChatLinkSegment::of_text(std::string(text.substr(start))));
            return segments;
        }
        const std::string_view token = text.substr(start, close + 2 - start);
        // The quest reader is tried first, then the item catalog. A token neither accepts is kept
        // as text, so the reader still sees what was typed.
        if (auto quest = parse_chat_link(token)) {
            segments.push_back(ChatLinkSegment::of_quest(std::move(*quest)));
        } else if (Value item = catalog ? catalog->parse_chat_link(token) : Value::object(); !item.empty()) {
            segments.push_back(ChatLinkSegment::of_item(std::move(item)));
        } else {
            segments.push_back(ChatLinkSegment::of_text(std::string(token)));
        }
        pos = close + 2;
    }
    // Empty input skips the loop, so it gets one empty text segment and callers can count on at
    // least one.
    if (segments.empty()) segments.push_back(ChatLinkSegment::of_text(""));
    return segments;
}

std::string QuestState::_quest_link_name(std::string_view quest_id) const {
    const std::string key = "QUEST_" + store_text::upper(quest_id) + "_NAME";
    const std::string name = engine::tr(key);
    // A missing translation shows the id instead, such as "#12".
    return name == key ? "#" + std::string(quest_id) : name;
}

std::string QuestState::chat_links_to_plain(std::string_view text) const {
    const ItemsDB* catalog = items();
    std::string out;
    for (const ChatLinkSegment& segment : chat_link_segments(text)) {
        if (segment.is_quest()) out += "[" + _quest_link_name(segment.quest().id) + "]";
        else if (segment.is_item()) out += "[" + (catalog ? catalog->chat_link_name(segment.item()) : "") + "]";
        else out += segment.text();
    }
    return out;
}

}  // namespace game

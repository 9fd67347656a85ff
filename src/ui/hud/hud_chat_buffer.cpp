/*
 * Turns chat entries into line widgets for lists on screen and keeps them as plain data for lists
 * that are not. An append stamps the tab's activity, tries to fold into the newest line, then
 * either queues the entry in _waiting or builds it, trims the list and asks for a scroll.
 * process() flushes lists that have come on screen and counts down _scrolls; a flush leaves its
 * older entries in _jobs for _run_chat_backfill(). Both need calling frame after frame, or
 * requested scrolls never run and the older lines never appear.
 */
#include "src/ui/hud/hud_chat_buffer.h"

#include <algorithm>
#include <chrono>
#include <set>

#include "engine/ui/ScrollContainer.h"
#include "engine/ui/TabContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "engine/ui/VScrollBar.h"
#include "src/core/log.h"
#include "src/ui/components/chat_log_box.h"
#include "src/ui/components/chat_message.h"
#include "src/ui/components/chat_text.h"
#include "src/ui/hud/hud_chat.h"

namespace game {

namespace val = engine::val;

namespace {

// A steady clock never runs backwards, so the unsigned subtraction in the backfill budget cannot
// wrap round.
std::uint64_t steady_usec() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

}  // namespace

HudChatBuffer::HudChatBuffer(HudChat& chat) : usec_clock(steady_usec), _chat(chat) {}

bool HudChatBuffer::_on_screen(const Box* box) { return box && box->is_inside_tree() && box->is_visible_in_tree(); }

// Finds the scroll view only as the list's direct parent; with any other parent callers get null
// and skip the activity stamp or the scroll.
engine::ScrollContainer* HudChatBuffer::_scroll_of(const Box* box) {
    return box ? dynamic_cast<engine::ScrollContainer*>(box->get_parent()) : nullptr;
}

std::size_t HudChatBuffer::built_lines(const Box* box) const { return box ? static_cast<std::size_t>(box->get_child_count()) : 0; }

std::vector<engine::Value> HudChatBuffer::pending_entries(const Box* box) const {
    std::vector<Value> out;
    if (!box) return out;
    if (const auto it = _waiting.find(box->get_instance_id()); it != _waiting.end())
        for (const Pending& p : it->second.entries) out.push_back(p.entry);
    return out;
}

// Sums over all jobs, since a list hidden and shown again before its first job is done can own
// more than one.
std::size_t HudChatBuffer::job_entries(const Box* box) const {
    std::size_t n = 0;
    for (const Job& job : _jobs)
        if (job.box.get() == box) n += job.entries.size();
    return n;
}

void HudChatBuffer::_note_activity(Box* box) {
    if (engine::ScrollContainer* scroll = _scroll_of(box))
        scroll->set_meta("active_at", static_cast<std::int64_t>(_chat.next_activity()));
}

void HudChatBuffer::_add_chat_message(Box* container, std::string_view text, std::string_view color,
                                      std::string_view sender, std::string_view timestamp,
                                      std::string_view nickname_color, std::string_view sender_prefix,
                                      std::string_view action_sender) {
    if (!container) {
        if (Log* log = Log::get()) log->error("chat_container_missing", Value::object());
        return;
    }
    const Value entry = nickname_color.empty()
                            ? ChatText::plain_entry(text, color, sender, timestamp)
                            : ChatText::player_entry(text, nickname_color, sender, timestamp, sender_prefix, action_sender);
    // The empty key keeps these lines out of folding, so the same words sent twice give two lines.
    _append_chat_entry(container, entry, "", 2);
}

void HudChatBuffer::_append_chat_entry(Box* box, const Value& entry, const std::string& message_key, int scroll_frames) {
    if (!box) return;
    // Stamped before the fold and the on-screen test, so a repeat or an entry for a hidden tab
    // counts as activity too.
    _note_activity(box);
    if (!message_key.empty() && _count_repeat(box, message_key)) return;
    if (!_on_screen(box)) {
        Waiting& waiting = _waiting[box->get_instance_id()];
        waiting.box = box;
        waiting.entries.push_back({entry, message_key});
        while (waiting.entries.size() > MAX_MESSAGES) waiting.entries.pop_front();
        return;
    }
    _build_chat_line(box, entry, message_key);
    _trim_chat_box(box);
    _scroll_chat_to_bottom(box, scroll_frames);
}

// Compares with the newest entry only, so A, B, A stays three lines. Waiting entries are newer
// than any built line, so when there are some the last of them decides alone and the widgets are
// not looked at.
bool HudChatBuffer::_count_repeat(Box* box, const std::string& message_key) {
    if (const auto it = _waiting.find(box->get_instance_id()); it != _waiting.end() && !it->second.entries.empty()) {
        Pending& newest = it->second.entries.back();
        if (newest.key != message_key) return false;
        const std::int64_t count = val::get_int(newest.entry, "count", 1);
        newest.entry["count"] = std::min<std::int64_t>(count + 1, ChatText::MAX_DUPLICATE_COUNT);
        return true;
    }
    if (box->get_child_count() == 0) return false;
    auto* last = dynamic_cast<ChatMessage*>(box->get_child(box->get_child_count() - 1));
    if (!last || last->get_message_key() != message_key) return false;
    last->increment_count();
    return true;
}

// The line is added at the end and then moved, so with `at` 0 it takes index 0 and the old first
// line becomes index 1. The default of -1 leaves it last.
ChatMessage* HudChatBuffer::_build_chat_line(Box* box, const Value& entry, const std::string& message_key, int at) {
    auto* line = box->add_new<ChatMessage>();
    if (at >= 0) box->move_child(line, at);
    if (!message_key.empty()) line->set_meta("message_key", message_key);
    line->show_entry(entry);
    ++_built_total;
    return line;
}

// Job entries are older than the lines built after them, so they go first: 21 built and 80 in a
// job make 101, and one job entry is dropped. Widgets are freed only once the jobs hold nothing,
// which keeps a job's anchor line alive while trimming. The loop relies on free() lowering the
// child count at once.
void HudChatBuffer::_trim_chat_box(Box* box) {
    std::size_t waiting = job_entries(box);
    while (built_lines(box) + waiting > MAX_MESSAGES) {
        auto job = std::find_if(_jobs.begin(), _jobs.end(),
                                [box](const Job& j) { return j.box.get() == box && !j.entries.empty(); });
        if (job != _jobs.end()) {
            job->entries.pop_front();
            --waiting;
            continue;
        }
        box->get_child(0)->free();
    }
}

void HudChatBuffer::_on_chat_box_visibility_changed(Box* box) {
    if (!_on_screen(box)) return;
    const auto it = _waiting.find(box->get_instance_id());
    if (it == _waiting.end() || it->second.entries.empty()) return;
    // Taken out of the map before any line is built, so a nested call for the same list finds
    // nothing waiting and cannot build the entries twice.
    std::deque<Pending> pending = std::move(it->second.entries);
    _waiting.erase(it);
    const std::size_t p = pending.size();
    while (box->get_child_count() > 0 && built_lines(box) + p > MAX_MESSAGES) box->get_child(0)->free();
    // With 50 waiting, `now` is 20: entries 30 to 49 are built here, and 0 to 29 go to a job
    // anchored on the line of entry 30.
    const std::size_t now = std::min(p, CHAT_SHOW_AT_ONCE);
    ChatMessage* first = nullptr;
    for (std::size_t i = p - now; i < p; ++i) {
        ChatMessage* line = _build_chat_line(box, pending[i].entry, pending[i].key);
        if (!first) first = line;
    }
    if (p > CHAT_SHOW_AT_ONCE) {
        Job job;
        job.box = box;
        job.anchor = first;
        job.entries.assign(std::make_move_iterator(pending.begin()),
                           std::make_move_iterator(pending.begin() + static_cast<std::ptrdiff_t>(p - now)));
        _jobs.push_back(std::move(job));
    }
    _scroll_chat_to_bottom(box, 2);
}

void HudChatBuffer::_run_chat_backfill() {
    if (_jobs.empty()) return;
    // A view at its end stays there as lines come in above it: the list keeps it (ChatLogBox).
    const std::uint64_t start = usec_clock();
    std::size_t built = 0;
    // The clock is read before each line, so the last line may run past the budget. A job of 80
    // entries needs at least four calls.
    while (!_jobs.empty() && built < CHAT_BACKFILL_LINES_PER_FRAME && usec_clock() - start < CHAT_BACKFILL_BUDGET_USEC) {
        Job& job = _jobs.front();
        Box* box = job.box.get();
        ChatMessage* anchor = job.anchor.get();
        // Without its anchor in this list a job has no place to insert, so it is dropped with
        // whatever it still holds.
        if (!box || !anchor || anchor->get_parent() != box || job.entries.empty()) {
            _jobs.pop_front();
            continue;
        }
        Pending newest = std::move(job.entries.back());
        job.entries.pop_back();
        // Entries are taken newest first, and each new line becomes the anchor, so the next older
        // one lands right above it and the order holds.
        job.anchor = _build_chat_line(box, newest.entry, newest.key, anchor->get_index());
        ++built;
    }
}

bool HudChatBuffer::_chat_scrolled_to_bottom(const engine::ScrollContainer* scroll) {
    return ChatLogBox::view_at_end(scroll);
}

void HudChatBuffer::_scroll_chat_to_bottom(Box* box, int frames) {
    if (engine::ScrollContainer* scroll = _scroll_of(box)) _scrolls.push_back({scroll, std::max(frames, 0)});
}

void HudChatBuffer::_scroll_active_tab_to_bottom() {
    engine::Control* tab = _chat.chat_tabs() ? _chat.chat_tabs()->get_current_tab_control() : nullptr;
    if (auto* scroll = dynamic_cast<engine::ScrollContainer*>(tab))
        _scroll_chat_to_bottom(dynamic_cast<Box*>(scroll->get_content()), 1);
}

void HudChatBuffer::_forget_dead() {
    for (auto it = _waiting.begin(); it != _waiting.end();) it = it->second.box ? std::next(it) : _waiting.erase(it);
}

void HudChatBuffer::process() {
    _forget_dead();
    // Collected first because the flush erases from _waiting, which would break a loop still
    // walking that map.
    std::vector<Box*> shown;
    for (auto& [id, waiting] : _waiting)
        if (Box* box = waiting.box.get(); box && !waiting.entries.empty() && _on_screen(box)) shown.push_back(box);
    for (Box* box : shown) _on_chat_box_visibility_changed(box);
    std::vector<Scroll> due;
    // A request with 2 frames is lowered to 1, then 0, and runs on the third pass. One queued by
    // the flush above gets its first pass in this same call.
    for (auto it = _scrolls.begin(); it != _scrolls.end();) {
        if (!it->scroll) {
            it = _scrolls.erase(it);
        } else if (it->frames <= 0) {
            due.push_back(*it);
            it = _scrolls.erase(it);
        } else {
            --it->frames;
            ++it;
        }
    }
    for (const Scroll& s : due)
        if (engine::ScrollContainer* scroll = s.scroll.get())
            scroll->set_scroll_vertical(static_cast<float>(scroll->get_v_scroll_bar()->get_max()));
}

}  // namespace game

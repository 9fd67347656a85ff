#pragma once
// The one append path of every chat tab. A repeated game-log line folds into the
// newest one; a tab that is not on screen keeps bare entries (at most 100) instead of
// widgets; a tab coming on screen builds its newest 20 lines at once and the older
// ones above them under a budget of 2500 microseconds and 20 lines a frame for all
// tabs; every tab holds at most 100 lines and waiting entries together; and the view
// of a tab follows its newest line.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Value.h"

namespace engine {
class ScrollContainer;
class VBoxContainer;
}  // namespace engine

namespace game {

class ChatMessage;
class HudChat;

class HudChatBuffer {
public:
    using Value = engine::Value;
    using Box = engine::VBoxContainer;

    static constexpr std::size_t MAX_MESSAGES = 100;
    static constexpr std::size_t CHAT_SHOW_AT_ONCE = 20;
    static constexpr std::uint64_t CHAT_BACKFILL_BUDGET_USEC = 2500;
    // Lines the backfill builds in one frame at most, whatever the clock says: the layout
    // and drawing they bring come after the budget, and the frame as a whole stays short.
    static constexpr std::size_t CHAT_BACKFILL_LINES_PER_FRAME = 20;

    explicit HudChatBuffer(HudChat& chat);

    void _add_chat_message(Box* container, std::string_view text, std::string_view color, std::string_view sender,
                           std::string_view timestamp = "", std::string_view nickname_color = "",
                           std::string_view sender_prefix = "", std::string_view action_sender = "");
    void _append_chat_entry(Box* box, const Value& entry, const std::string& message_key, int scroll_frames);
    bool _count_repeat(Box* box, const std::string& message_key);
    ChatMessage* _build_chat_line(Box* box, const Value& entry, const std::string& message_key, int at = -1);
    void _trim_chat_box(Box* box);
    void _on_chat_box_visibility_changed(Box* box);
    void _run_chat_backfill();
    [[nodiscard]] static bool _chat_scrolled_to_bottom(const engine::ScrollContainer* scroll);
    void _scroll_chat_to_bottom(Box* box, int frames);
    void _scroll_active_tab_to_bottom();

    // Once a frame: flushes every list that came on screen with entries waiting, runs the
    // due scrolls; the backfill runs apart (`_run_chat_backfill`).
    void process();

    // What a list holds: built lines, entries waiting for it to be shown, entries of its jobs.
    [[nodiscard]] std::size_t built_lines(const Box* box) const;
    [[nodiscard]] std::vector<Value> pending_entries(const Box* box) const;
    [[nodiscard]] std::size_t job_entries(const Box* box) const;
    [[nodiscard]] std::size_t job_count() const { return _jobs.size(); }
    [[nodiscard]] std::size_t lines_built_total() const { return _built_total; }

    // The microsecond clock of the backfill budget (tests may step it).
    std::function<std::uint64_t()> usec_clock;

private:
    struct Pending {
        Value entry;
        std::string key;
    };
    struct Waiting {
        engine::ObjectRef<Box> box;
        std::deque<Pending> entries;
    };
    struct Job {
        engine::ObjectRef<Box> box;
        engine::ObjectRef<ChatMessage> anchor;
        std::deque<Pending> entries;
    };
    struct Scroll {
        engine::ObjectRef<engine::ScrollContainer> scroll;
        int frames = 0;
    };

    [[nodiscard]] static bool _on_screen(const Box* box);
    [[nodiscard]] static engine::ScrollContainer* _scroll_of(const Box* box);
    void _note_activity(Box* box);
    void _forget_dead();

    HudChat& _chat;
    std::map<std::uint64_t, Waiting> _waiting;  // by the list's instance id
    std::deque<Job> _jobs;
    std::vector<Scroll> _scrolls;
    std::size_t _built_total = 0;
};

}  // namespace game

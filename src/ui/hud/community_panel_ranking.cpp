// The community window's ranking page: two modes, a five-column table filled from the
// server's reply in its order, and requests paced to one per RANKING_MIN_INTERVAL_MSEC
// (refreshes within the wait fold into one trailing request for the mode current then).

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/Timer.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/services/web_socket_service_new.h"
#include "src/ui/components/presence_text.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/hud/community_panel.h"

namespace game {

namespace val = engine::val;

namespace {

// Fixed widths of the rank, level, job level and status columns; the name takes the rest.
constexpr float COLUMN_WIDTHS[] = {50.0f, 0.0f, 60.0f, 70.0f, 90.0f};
// Both arrays are indexed by the `column` passed to cell(), so they must keep the same length and
// order. A new column needs an entry in each, a header label in _ranking_columns and a cell in
// every entry row.
constexpr const char* COLUMN_NODES[] = {"Rank", "Name", "Level", "JobLevel", "Status"};

engine::HBoxContainer* table_row(engine::Control& parent, const char* name) {
    auto* row = parent.add_new<engine::HBoxContainer>(name);
    row->add_theme_constant_override("separation", 6);
    return row;
}

// The header and the entries are both built through this function, which is what keeps their
// columns aligned. A width of 0 is not a size but marks the column that expands. `column` must be
// a valid index of both arrays.
engine::Label* cell(engine::HBoxContainer& row, std::size_t column, std::string text) {
    auto* label = row.add_new<engine::Label>(COLUMN_NODES[column]);
    label->set_text(std::move(text));
    if (COLUMN_WIDTHS[column] > 0.0f) {
        label->set_custom_minimum_size({COLUMN_WIDTHS[column], 0.0f});
    } else {
        label->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
        label->set_clip_text(true);
        label->set_text_overrun_behavior(engine::Label::OverrunBehavior::TRIM_ELLIPSIS);
    }
    return label;
}

}  // namespace

void CommunityPanel::_build_ranking_tab(engine::Control& page) {
    auto* modes = page.add_new<engine::HBoxContainer>("Modes");
    modes->add_theme_constant_override("separation", 4);
    _by_level = modes->add_new<engine::Button>("ByLevelButton");
    _by_job_level = modes->add_new<engine::Button>("ByJobLevelButton");
    for (engine::Button* button : {_by_level, _by_job_level}) WindowSkin::style_button(button);
    _by_level->pressed.connect(this, [this] { _on_ranking_mode("level"); });
    _by_job_level->pressed.connect(this, [this] { _on_ranking_mode("job_level"); });
    engine::HBoxContainer* header = table_row(page, "RankingHeader");
    // The header cells start without text and are kept in _ranking_columns. That array may not
    // have more elements than COLUMN_NODES.
    for (std::size_t i = 0; i < _ranking_columns.size(); ++i) {
        _ranking_columns[i] = cell(*header, i, "");
        _ranking_columns[i]->add_theme_color_override("font_color", WindowSkin::WARM);
    }
    auto* scroll = page.add_new<engine::ScrollContainer>("RankingScroll");
    scroll->set_v_size_flags(SIZE_EXPAND_FILL);
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    _ranking_list = scroll->add_new<engine::VBoxContainer>("RankingList");
    _ranking_list->set_h_size_flags(SIZE_EXPAND_FILL);
    _ranking_list->add_theme_constant_override("separation", 1);
}

// Choosing the current mode again costs no request. A new mode takes effect at once even if its
// request has to wait, so replies for the former mode are dropped from here on.
void CommunityPanel::_on_ranking_mode(const std::string& mode) {
    if (mode == _ranking_mode) return;
    _ranking_mode = mode;
    _refresh_ranking();
}

void CommunityPanel::_refresh_ranking() {
    const auto now = static_cast<std::int64_t>(engine::Clock::ticks_msec());
    // Before the first request there is no send time to measure from, so nothing is waited for.
    // Later, with an interval of 2000 for example, a call 500 ms after the last request gives a
    // wait of 1500.
    const std::int64_t wait = _ranking_sent_once ? RANKING_MIN_INTERVAL_MSEC - (now - _ranking_sent_msec) : 0;
    if (wait > 0) {
        // The queued retry needs no mode of its own, because the request reads _ranking_mode when
        // it is sent. The flag must be cleared before the retry calls this method, or a later
        // early refresh would be dropped here.
        if (_ranking_retry_queued) return;
        _ranking_retry_queued = true;
        _ranking_timer->start(static_cast<double>(wait) / 1000.0);
        return;
    }
    // The time is taken before sending and also when there is no socket service, so an attempt
    // that sends nothing still starts a new interval.
    _ranking_sent_msec = now;
    _ranking_sent_once = true;
    // Old rows go as soon as the request does, so they don't stand under a newly chosen mode while
    // the reply is on its way.
    _clear_ranking();
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) (void)ws->send_ranking_request(_ranking_mode);
}

void CommunityPanel::_clear_ranking() {
    while (_ranking_list->get_child_count() > 0) _ranking_list->remove_child(_ranking_list->get_child(0));
}

// The mode is checked before the list is cleared, so a late reply leaves the current rows alone. A
// reply for the right mode that is not an array leaves the table empty.
void CommunityPanel::_on_ranking_received(const std::string& mode, const Value& players) {
    if (mode != _ranking_mode) return;  // an answer to an earlier mode
    _clear_ranking();
    if (!players.is_array()) return;
    const std::size_t shown = std::min(players.size(), MAX_RANKING_ROWS);
    for (std::size_t i = 0; i < shown; ++i) {
        const Value& entry = players[i];
        engine::HBoxContainer* row = table_row(*_ranking_list, "Entry");
        const bool online = val::get_bool(entry, "is_online");
        // The rank is the position in the reply, counted from 1; no rank is read from the entry.
        cell(*row, 0, std::to_string(i + 1));
        cell(*row, 1, val::get_string(entry, "name", "Unknown"));
        cell(*row, 2, std::to_string(val::get_int(entry, "level", 1)));
        cell(*row, 3, std::to_string(val::get_int(entry, "job_level", 0)));
        engine::Label* status = cell(*row, 4, engine::tr(online ? "RANKING_STATUS_ONLINE" : "RANKING_STATUS_OFFLINE"));
        status->add_theme_color_override("font_color", PresenceText::color(online));
    }
}

}  // namespace game

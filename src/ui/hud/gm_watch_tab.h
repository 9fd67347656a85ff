#pragma once
// The staff window's watching tab (WatchSection): the players online or the world's NPCs
// as the server lists them, filtered by a search over each row's whole text and tags, one
// chosen and watched, watching stopped. The players' list is asked for again every
// REFRESH_SEC while the tab shows them. Refusals land in the result line; the tab follows
// the server's `gm_spectate` for its watched tag and buttons.
//   WatchSection
//     KindRow: PlayersButton, NpcsButton
//     SearchEdit, PlayerList
//     ButtonRow: WatchButton, StopButton, RefreshButton
//     ResultLabel

#include <string>

#include "engine/core/Value.h"
#include "engine/ui/VBoxContainer.h"
#include "src/ui/hud/gm_text.h"

namespace engine {
class Button;
class ItemList;
class Label;
class LineEdit;
}  // namespace engine

namespace game {

class GmWatchTab : public engine::VBoxContainer {
public:
    static constexpr double REFRESH_SEC = 3.0;
    static constexpr std::size_t MAX_ROWS = 500;
    enum class Kind { PLAYERS, NPCS };

    explicit GmWatchTab(GmSend send);

    void apply_texts();
    void show_kind(Kind kind);
    void set_players(const engine::Value& players);
    void set_npcs(const engine::Value& npcs);
    void on_watch_state(const engine::Value& state);
    void rebuild();
    void watch();
    void stop();
    void refresh();
    // The row's text as listed, tags included.
    [[nodiscard]] std::string row_text(const engine::Value& row) const;

    [[nodiscard]] Kind kind() const { return _kind; }
    [[nodiscard]] const std::string& selected_id() const { return _selected; }
    [[nodiscard]] const std::string& watched_id() const { return _watched; }
    [[nodiscard]] engine::Button* players_button() const { return _players_button; }
    [[nodiscard]] engine::Button* npcs_button() const { return _npcs_button; }
    [[nodiscard]] engine::LineEdit* search_edit() const { return _search; }
    [[nodiscard]] engine::ItemList* list() const { return _list; }
    [[nodiscard]] engine::Button* watch_button() const { return _watch; }
    [[nodiscard]] engine::Button* stop_button() const { return _stop; }
    [[nodiscard]] engine::Button* refresh_button() const { return _refresh; }
    [[nodiscard]] engine::Label* result_label() const { return _result; }

    void _ready() override;
    void _process(double delta) override;

private:
    [[nodiscard]] std::string _id_of(const engine::Value& row) const;
    void _select(int index);
    void _update_buttons();
    void _request_list();

    GmSend _send;
    Kind _kind = Kind::PLAYERS;
    engine::Value _players = engine::Value::array();
    engine::Value _npcs = engine::Value::array();
    std::string _selected;  // a player's id as text, or an NPC's key
    std::string _watched;
    bool _shown = false;
    double _since_refresh = 0.0;
    std::string _last_refusal;  // shown again after a change of language

    engine::Button* _players_button = nullptr;
    engine::Button* _npcs_button = nullptr;
    engine::LineEdit* _search = nullptr;
    engine::ItemList* _list = nullptr;
    engine::Button* _watch = nullptr;
    engine::Button* _stop = nullptr;
    engine::Button* _refresh = nullptr;
    engine::Label* _result = nullptr;
};

}  // namespace game

#pragma once
// The dungeon page of the NPC window (page Lochy) and the rules by which every window that
// offers a dungeon describes it: entries left today, whether Enter may be offered, the level
// range, the facts of the details pane, the note on the party role and the rewards. The page
// asks for an NPC's dungeons each time it is chosen, lists them, shows the chosen one and
// sends the entry request; the server decides the entry.
//
//   Lochy: DungeonWorkspace: List column (heading, scrolled rows, empty text) |
//          Details column (scrolled: name, facts, rewards caption, amounts, tiles;
//          party note, error line, Enter)

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Value.h"
#include "engine/ui/Button.h"
#include "engine/ui/HFlowContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/VBoxContainer.h"

namespace game {

class NPCDialog;

class NpcDungeonLayout {
public:
    using Value = engine::Value;
    static constexpr float DETAILS_MIN_WIDTH = 290.0f;
    static constexpr float LIST_MIN_WIDTH = 200.0f;
    // An answer's dungeons and reward items past these are not shown.
    static constexpr std::size_t MAX_DUNGEONS = 32;
    static constexpr std::size_t MAX_REWARD_ITEMS = 24;

    // --- the rules over a `DungeonListing` ---
    [[nodiscard]] static std::int64_t entries_left(const Value& listing);
    [[nodiscard]] static bool can_enter(const Value& listing);
    [[nodiscard]] static std::string level_range(const Value& listing);
    [[nodiscard]] static std::vector<std::string> facts(const Value& listing);
    [[nodiscard]] static std::string party_note(bool in_party, bool leader);
    // Enter is offered for a listing that can be entered, to a player alone or leading.
    [[nodiscard]] static bool offers_enter(const Value& listing, bool in_party, bool leader);
    // The amounts line (hidden when nothing is above 0) and the reward tiles, the old ones gone.
    static void fill_rewards(engine::Label* amounts, engine::Control* tiles, const Value& rewards);
    // A drop chance to the nearest hundredth, a whole value with one decimal zero ("5.0").
    [[nodiscard]] static std::string chance_text(double chance);

    // --- the page ---
    explicit NpcDungeonLayout(NPCDialog& dialog) : _dialog(dialog) {}

    void build();
    void request(std::int64_t npc_id);
    void apply_response(const Value& data);
    void apply_result(const Value& result);
    void select(int index);
    void enter_pressed();

    [[nodiscard]] std::int64_t npc_id() const { return _npc_id; }
    [[nodiscard]] int selected() const { return _selected; }
    [[nodiscard]] bool in_party() const { return _in_party; }
    [[nodiscard]] bool leader() const { return _leader; }
    [[nodiscard]] std::vector<engine::Button*> rows() const;
    [[nodiscard]] engine::Button* enter_button() const { return _enter.get(); }
    [[nodiscard]] engine::Label* empty_label() const { return _empty.get(); }
    [[nodiscard]] engine::Label* error_label() const { return _error.get(); }
    [[nodiscard]] engine::Label* name_label() const { return _name.get(); }
    [[nodiscard]] engine::Label* facts_label() const { return _facts.get(); }
    [[nodiscard]] engine::Label* note_label() const { return _note.get(); }
    [[nodiscard]] engine::Label* amounts_label() const { return _amounts.get(); }
    [[nodiscard]] engine::HFlowContainer* reward_tiles() const { return _tiles.get(); }
    [[nodiscard]] engine::Control* details() const { return _details.get(); }

private:
    void _show_list(const Value& dungeons);
    void _set_error(const std::string& text);

    NPCDialog& _dialog;
    std::int64_t _npc_id = 0;
    Value _listings = Value::array();
    int _selected = -1;
    bool _in_party = false;
    bool _leader = false;
    // An entry asked for here and not yet answered: only then is a result this page's.
    bool _pending = false;
    std::vector<engine::ObjectRef<engine::Button>> _rows;
    engine::ObjectRef<engine::VBoxContainer> _list;
    engine::ObjectRef<engine::Control> _details;
    engine::ObjectRef<engine::Label> _empty, _name, _facts, _rewards_caption, _amounts, _note, _error;
    engine::ObjectRef<engine::HFlowContainer> _tiles;
    engine::ObjectRef<engine::Button> _enter;
};

}  // namespace game

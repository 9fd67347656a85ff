#pragma once
// The notice board (node NoticeBoardWindow): the quests and the dungeons a board in the
// world offers, on two pages behind two tabs. The server opens it with `notice_board`;
// the window shows what the message lists, sends the player's accept or entry and shows
// the answer. The panel centres itself on each new opening, is dragged by its title bar
// and stays on screen; Escape and the close button hide it.
//
//   NoticeBoardWindow (full screen, pointer passes)
//     Panel: Column: TitleBar, Body (margin 10): Tabs (QuestsTab, DungeonsTab),
//       QuestsPage: List column | separator | Cards layer (grid of Quest_<id>) / Details layer
//       DungeonsPage: Levels and list column | separator | Cards layer (Card_<id>) / Details layer

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Value.h"
#include "engine/ui/Button.h"
#include "engine/ui/Control.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/HFlowContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/overlays/safe_area_title_drag.h"

namespace game {

class NoticeBoardWindow : public engine::Control {
public:
    using Value = engine::Value;
    // A level bracket [low, high], both included.
    using Bracket = std::pair<std::int64_t, std::int64_t>;

    static constexpr std::string_view NODE_NAME = "NoticeBoardWindow";
    static constexpr float WIDTH = 760.0f;
    static constexpr float BODY_HEIGHT = 400.0f;
    static constexpr float LEFT_WIDTH = 190.0f;
    static constexpr float CARD_HEIGHT = 96.0f;
    static constexpr float QUEST_CARD_HEIGHT = 60.0f;
    static constexpr std::int64_t BRACKET = 10;
    static constexpr int TAB_QUESTS = 0;
    static constexpr int TAB_DUNGEONS = 1;
    static constexpr engine::Color HEADER_COLOR{0.5f, 0.4f, 0.28f};
    static constexpr engine::Color NAME_COLOR{0.92f, 0.78f, 0.45f};
    static constexpr engine::Color MUTED_COLOR{0.7f, 0.66f, 0.56f, 0.82f};
    static constexpr engine::Color ERROR_COLOR{0.85f, 0.62f, 0.42f};
    static constexpr engine::Color CARD_BG{0.075f, 0.07f, 0.062f, 0.92f};
    static constexpr engine::Color CARD_BORDER{0.25f, 0.22f, 0.16f, 0.85f};
    static constexpr engine::Color CARD_HOVER_BORDER{0.78f, 0.63f, 0.29f};
    static constexpr engine::Color LOCKED_MODULATE{0.5f, 0.5f, 0.5f, 0.75f};
    static constexpr engine::Color SPENT_MODULATE{1.0f, 1.0f, 1.0f, 0.6f};
    // Levels a board speaks of are held to 1 ... MAX_LEVEL, so there are at most MAX_BRACKETS.
    static constexpr std::int64_t MAX_LEVEL = 999;
    static constexpr std::size_t MAX_BRACKETS = static_cast<std::size_t>((MAX_LEVEL - 1) / BRACKET + 1);
    // A board's quests, dungeons and locked names past these are not shown.
    static constexpr std::size_t MAX_QUESTS = 64;
    static constexpr std::size_t MAX_DUNGEONS = 64;
    static constexpr std::size_t MAX_LOCKED_NAMES = 10;

    NoticeBoardWindow();
    ~NoticeBoardWindow() override;

    // --- rules over the board's entries ---
    // A listing's levels: low = max(1, min_level), high = max(low, max_level), both held to 1 ... MAX_LEVEL.
    [[nodiscard]] static Bracket level_span(const Value& listing);
    // The brackets the listings touch, ascending, without repeats.
    [[nodiscard]] static std::vector<Bracket> brackets(const Value& listings);
    // With no bracket every listing passes; else one whose span overlaps it.
    [[nodiscard]] static bool passes(const Value& listing, const std::optional<Bracket>& bracket);
    // "∞" for an unlimited listing, else "left/limit".
    [[nodiscard]] static std::string entries_text(const Value& listing);
    [[nodiscard]] static std::string quest_level_text(const Value& quest);
    // A node name from a server id: letters, digits, '_' and '-' kept, the rest '_', at most 48.
    [[nodiscard]] static std::string node_id(const Value& id);

    // --- what the server and the player do ---
    void open(const Value& data);
    void apply_quest_result(const Value& result);
    void apply_dungeon_result(const Value& result);
    void show_tab(int tab);
    void select_quest(int index);
    void select_dungeon(int index);
    void set_bracket(std::optional<Bracket> bracket);
    void accept_pressed();
    void enter_pressed();
    void close();

    // --- state and parts, for tests and scripted scenes ---
    [[nodiscard]] int tab() const { return _tab; }
    [[nodiscard]] int quest_selected() const { return _quest_selected; }
    [[nodiscard]] int selected() const { return _selected; }
    [[nodiscard]] const std::optional<Bracket>& bracket() const { return _bracket; }
    [[nodiscard]] const Value& board() const { return _board; }
    [[nodiscard]] engine::PanelContainer* panel() const { return _panel.get(); }
    [[nodiscard]] PanelTitleBar* title_bar() const { return _title.get(); }
    [[nodiscard]] engine::Button* tab_button(int tab) const;
    [[nodiscard]] engine::Control* page(int tab) const;
    [[nodiscard]] engine::VBoxContainer* quest_list() const { return _quest_list.get(); }
    [[nodiscard]] engine::GridContainer* quest_cards() const { return _quest_cards.get(); }
    [[nodiscard]] engine::Control* quest_details() const { return _quest_details.get(); }
    [[nodiscard]] engine::Label* quest_empty() const { return _quest_empty.get(); }
    [[nodiscard]] engine::Label* quest_error() const { return _quest_error.get(); }
    [[nodiscard]] engine::Label* quest_level_label() const { return _quest_level.get(); }
    [[nodiscard]] engine::Button* accept_button() const { return _accept.get(); }
    [[nodiscard]] engine::VBoxContainer* bracket_list() const { return _bracket_list.get(); }
    [[nodiscard]] engine::VBoxContainer* dungeon_list() const { return _dungeon_list.get(); }
    [[nodiscard]] engine::GridContainer* dungeon_cards() const { return _dungeon_cards.get(); }
    [[nodiscard]] engine::Control* dungeon_details() const { return _dungeon_details.get(); }
    [[nodiscard]] engine::Label* dungeon_empty() const { return _dungeon_empty.get(); }
    [[nodiscard]] engine::Label* dungeon_error() const { return _dungeon_error.get(); }
    [[nodiscard]] engine::Label* dungeon_npc_label() const { return _dungeon_npc.get(); }
    [[nodiscard]] engine::Label* party_note_label() const { return _dungeon_note.get(); }
    [[nodiscard]] engine::Button* enter_button() const { return _enter.get(); }

    void _ready() override;
    void _input(engine::InputEvent& event) override;
    void _unhandled_input(engine::InputEvent& event) override;

private:
    void _build();
    engine::Control* _build_quests_page(engine::Control* parent);
    engine::Control* _build_dungeons_page(engine::Control* parent);
    void _apply_texts();
    void _draw();
    void _draw_quests();
    void _draw_dungeons();
    void _fill_quest_details();
    void _fill_dungeon_details();
    void _centre();
    [[nodiscard]] std::string _npc_line(const Value& listing) const;

    Value _board = Value::object();
    Value _quests = Value::array();
    Value _dungeons = Value::array();
    bool _in_party = false;
    bool _leader = false;
    int _quest_selected = -1;
    int _selected = -1;
    std::optional<Bracket> _bracket;
    int _tab = TAB_QUESTS;
    bool _connected = false;

    engine::ObjectRef<engine::PanelContainer> _panel;
    engine::ObjectRef<PanelTitleBar> _title;
    engine::ObjectRef<engine::Button> _tab_quests, _tab_dungeons;
    engine::ObjectRef<engine::Control> _quests_page, _dungeons_page;
    // The quests page.
    engine::ObjectRef<engine::Label> _quest_list_heading, _quest_cards_heading, _quest_empty;
    engine::ObjectRef<engine::VBoxContainer> _quest_list;
    engine::ObjectRef<engine::GridContainer> _quest_cards;
    engine::ObjectRef<engine::Control> _quest_card_layer, _quest_details;
    engine::ObjectRef<engine::Label> _quest_name, _quest_level, _quest_desc, _quest_error;
    engine::ObjectRef<engine::Button> _quest_back, _accept;
    // The dungeons page.
    engine::ObjectRef<engine::Label> _levels_heading, _dungeon_list_heading, _dungeon_cards_heading, _dungeon_empty;
    engine::ObjectRef<engine::VBoxContainer> _bracket_list, _dungeon_list;
    engine::ObjectRef<engine::GridContainer> _dungeon_cards;
    engine::ObjectRef<engine::Control> _dungeon_card_layer, _dungeon_details;
    engine::ObjectRef<engine::Label> _dungeon_name, _dungeon_facts, _dungeon_npc, _rewards_heading, _amounts,
        _dungeon_note, _dungeon_error;
    engine::ObjectRef<engine::HFlowContainer> _reward_tiles;
    engine::ObjectRef<engine::Button> _dungeon_back, _enter;
    SafeAreaTitleDrag _drag;
};

}  // namespace game

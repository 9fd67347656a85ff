#pragma once
// The bestiary page of the character window (Bestiary/VBox: Header, Scroll/EntryList): one
// card per monster kind of BestiaryState, the killed ones first by kills, each opening to its
// description, the knowledge toward the next tier, its drops and the statistics of the tiers
// its kills have reached (100, 500, 1000). A hidden page only marks itself stale; a kill while
// it is shown rebuilds that monster's card alone and moves the cards into order.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"
#include "engine/ui/VBoxContainer.h"

namespace engine {
class Label;
class PanelContainer;
}  // namespace engine

namespace game {

class BestiaryState;

class BestiaryTab : public engine::VBoxContainer {
public:
    using Value = engine::Value;
    static constexpr const char* NODE_NAME = "BestiaryTab";
    static constexpr std::int64_t TIER_ONE = 100, TIER_TWO = 500, TIER_THREE = 1000;
    struct Tier {
        std::int64_t kills;
        std::string_view title_key;
        std::vector<std::string_view> stats;
    };
    [[nodiscard]] static const std::array<Tier, 3>& tiers();

    BestiaryTab();
    void set_store(BestiaryState* store);

    // The whole list now (when shown) or at the next showing.
    void rebuild_all();
    void entry_changed(const std::string& monster_id);
    void toggle(const std::string& monster_id);

    // Monster ids in the order their cards stand.
    [[nodiscard]] std::vector<std::string> card_order() const;
    [[nodiscard]] std::vector<std::string> sorted_ids() const;
    [[nodiscard]] int builds() const { return _builds; }
    [[nodiscard]] int card_builds() const { return _card_builds; }
    [[nodiscard]] const std::string& expanded() const { return _expanded; }
    [[nodiscard]] engine::Label* header() const { return _header; }
    [[nodiscard]] engine::PanelContainer* card(const std::string& monster_id) const;
    // Every label text of a card's details, in order.
    [[nodiscard]] std::vector<std::string> detail_texts(const std::string& monster_id) const;

    [[nodiscard]] static std::string title_case(std::string_view id);
    [[nodiscard]] static std::string monster_name(std::string_view id);
    [[nodiscard]] static std::string stat_value(std::string_view stat, const Value& value);

    void _ready() override;

private:
    void _build_all();
    engine::PanelContainer* _build_card(const std::string& id, int index);
    void _details(engine::Control* content, const std::string& id, std::int64_t kills);
    void _write_header();
    void _reorder();
    [[nodiscard]] bool _shown() const;

    BestiaryState* _store = nullptr;
    engine::Label* _header = nullptr;
    engine::VBoxContainer* _list = nullptr;
    std::map<std::string, engine::PanelContainer*> _cards;
    std::string _expanded;
    bool _stale = true;
    int _builds = 0;
    int _card_builds = 0;
};

}  // namespace game

#pragma once
// The boss bar (node Control/BossHealthBar): the nearest living boss on the own
// character's floor within 10 tiles, its classified name and its health as a bar
// and numbers, at the top centre below the utility buttons (and below the
// location banner while that shows). It reads the game scene every frame, talks
// to nobody and lets every click through.
//   BossHealthBar (panel) / Content: Header (NameLabel, ValueLabel), HPFrame / HPBar

#include <cstdint>
#include <string>

#include "engine/core/ObjectRef.h"
#include "engine/ui/PanelContainer.h"
#include "src/ui/combat_view_links.h"

namespace engine {
class Label;
class ProgressBar;
}  // namespace engine

namespace game {

class Entity;
class Monster;

class BossHealthBar : public engine::PanelContainer {
public:
    static constexpr float TILE_SIZE = 32.0f;
    static constexpr double MAX_DISTANCE_TILES = 10.0;
    static constexpr double DISTANCE_EPSILON = 0.0001;
    static constexpr float WIDTH = 420.0f;

    BossHealthBar();

    // The boss to show of `monsters`: alive with health above 0, classified "boss", on the
    // character's floor, within 10 tiles; the nearest, a tie keeping `preferred`, then the
    // lower monster id, then the lower node id. One pass, nothing allocated.
    [[nodiscard]] static Monster* find_nearest_boss(const Entity* local_player, const CombatViewLinks::MonsterMap& monsters,
                                                    const Monster* preferred = nullptr);
    // "1250" for a whole number, else one decimal ("99.5").
    [[nodiscard]] static std::string _format_hp(double value);

    void refresh_from(const Entity* local_player, const CombatViewLinks::MonsterMap& monsters);
    [[nodiscard]] Monster* tracked_boss() const;
    [[nodiscard]] engine::Label* name_label() const { return _name; }
    [[nodiscard]] engine::Label* value_label() const { return _value; }
    [[nodiscard]] engine::ProgressBar* hp_bar() const { return _bar; }

    void _ready() override;
    void _process(double delta) override;
    void _apply_layout();

private:
    void _hide_bar();

    engine::ObjectRef<Monster> _tracked;
    engine::ObjectRef<engine::Node> _game;
    engine::Label* _name = nullptr;
    engine::Label* _value = nullptr;
    engine::ProgressBar* _bar = nullptr;
    bool _started = false;
};

}  // namespace game

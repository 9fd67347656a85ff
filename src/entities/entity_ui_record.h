#pragma once
// The overhead display of one entity as the world overlay keeps it: weak handles
// to the display's parts (null once a part is freed, never a dangling pointer)
// and the numbers the bars are drawn from. The overlay is its only writer; the
// entity holds it weakly in `ui_ref`, and condition drawings hang under `instance`.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/ObjectRef.h"

namespace engine {
class Control;
class Label;
class TextureProgressBar;
class TextureRect;
class VBoxContainer;
class Tween;
}  // namespace engine

namespace game {

struct EntityUIRecord {
    engine::ObjectRef<engine::Control> instance;
    engine::ObjectRef<engine::Label> name;
    std::string base_name;
    std::string guild_tag;
    engine::ObjectRef<engine::Label> guild_tag_label;
    engine::ObjectRef<engine::Label> party_name;
    engine::ObjectRef<engine::TextureProgressBar> hp;
    engine::ObjectRef<engine::TextureProgressBar> hp_ghost;
    engine::ObjectRef<engine::TextureProgressBar> shield;
    double true_max_hp = 1.0;
    double cur_hp = 0.0;
    double shield_value = 0.0;
    bool ghost_active = false;
    std::optional<double> ghost_value;
    std::shared_ptr<engine::Tween> ghost_tween;
    engine::ObjectRef<engine::TextureProgressBar> mana;
    bool mana_known = false;
    engine::ObjectRef<engine::TextureRect> badge;
    std::string type = "player";
    std::string behavior;
    bool boss = false;
    bool party = false;
    engine::ObjectRef<engine::TextureProgressBar> action_bar;
    engine::ObjectRef<engine::VBoxContainer> chat;
    double bars_top = 0.0;
    std::optional<double> energy;  // 0..1 after the first energy update
    std::int64_t shop_owner_id = 0;
    engine::ObjectRef<engine::Label> shop_sign;
};

}  // namespace game

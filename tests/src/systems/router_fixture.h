#pragma once
// The game scene against the stand-in world with a small skill catalog, for the
// router's skill, cast and missile handlers: events and snapshots go through the
// real socket, and what the effect host was asked for is read back from its record.

#include <string>
#include <vector>

#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/SpriteFrames.h"
#include "engine/render/Texture.h"
#include "src/effects/transient_vfx_host.h"
#include "src/stores/profession_catalog.h"
#include "src/stores/skill_catalog.h"
#include "src/systems/network_router.h"
#include "tests/src/systems/world_ui_fixture.h"

namespace testfixture {

class RouterFixture : public WorldUIFixture {
protected:
    void SetUp() override {
        WorldUIFixture::SetUp();
        if (HasFatalFailure()) return;
        skills = tree->add_autoload_new<game::SkillCatalog>("SkillCatalog");
        professions = tree->add_autoload_new<game::ProfessionCatalog>("ProfessionCatalog");
        const auto area = [](const char* id, const char* scope, int radius) {
            return Value{{"id", id}, {"effect_scope", scope}, {"effect_radius", radius}, {"effect_max_targets", 5}};
        };
        skills->apply_catalog(Value::array({
            area("frost_nova", "area_enemies", 2), area("meteor", "area_enemies", 40), area("flat", "none", 2),
            area("zero", "area_allies", 0), area("rain_of_arrows", "area_enemies", 3),
            {{"id", "aura"}, {"effect_kind", "toggle"}, {"display_name_key", "SKILL_SLASH_NAME"}},
            {{"id", "blessing"}}, {{"id", "arcane_ward"}}, {{"id", "dash"}},
            {{"id", "leap"}, {"animation", "attack"}},
        }));
        host = scene->effects();
        router = scene->network_router();
        ASSERT_NE(host, nullptr);
        ASSERT_NE(router, nullptr);
        // Another player beside the own character, and a monster.
        ASSERT_TRUE(players(Value::array({{{"id", 20}, {"name", "Bo"}, {"position", pos(12, 12)}}})));
        ASSERT_TRUE(monsters(Value::array({{{"id", 60}, {"monster_id", "wolf"}, {"position", pos(11, 14)}}})));
        for (game::Entity* e : {static_cast<game::Entity*>(other(20)), static_cast<game::Entity*>(monster(60)),
                                static_cast<game::Entity*>(reg->local_player())})
            give_poses(e);
        host->calls.clear();
    }

    // Stand-in pictures for every pose of the actions the router plays, so a played action shows.
    static void give_poses(game::Entity* entity) {
        engine::AnimatedSprite2D* sprite = entity ? entity->anim() : nullptr;
        if (!sprite) return;
        auto frames = std::make_shared<engine::SpriteFrames>();
        const auto picture = engine::Texture::create(engine::Image(4, 4));
        for (const char* kind : {"idle", "walk", "cast", "attack", "hurt"})
            for (const char* pose : {"up", "down", "left", "right"}) {
                const std::string name = std::string(kind) + "_" + pose;
                frames->add_animation(name);
                frames->set_animation_loop(name, false);
                frames->add_frame(name, picture);
            }
        sprite->set_sprite_frames(frames);
    }

    static Value event(const char* type, std::int64_t source, Value data, Value more = Value::object()) {
        Value e = {{"type", type}, {"source_id", source}, {"data", std::move(data)}};
        e.update(more);
        return e;
    }
    bool events(const Value& list) { return send_update({{"events", list}}); }
    // The arguments of every recorded call of that name, oldest first.
    [[nodiscard]] std::vector<std::string> calls(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& call : host->calls.calls())
            if (call.name == name) out.push_back(call.arg);
        return out;
    }
    [[nodiscard]] std::vector<std::string> call_names() const {
        std::vector<std::string> out;
        for (const auto& call : host->calls.calls()) out.push_back(call.name);
        return out;
    }
    [[nodiscard]] double bar_ratio(const game::Entity* entity) const {
        const game::EntityUIRecord* r = record(entity);
        if (!r) return -1.0;
        // Without a known mana the cast shows in the mana row.
        const engine::TextureProgressBar* bar = r->mana_known ? r->action_bar.get() : r->mana.get();
        return bar && bar->is_visible() ? bar->get_value() : -1.0;
    }

    game::SkillCatalog* skills = nullptr;
    game::ProfessionCatalog* professions = nullptr;
    game::TransientVFXHost* host = nullptr;
    game::NetworkRouter* router = nullptr;
};

}  // namespace testfixture

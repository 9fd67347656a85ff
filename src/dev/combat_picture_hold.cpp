/*
 * Freezes fight effects at chosen moments and presses hotbar skills for the combat scenarios.
 * `start` adds a `Holder` node to the root, which scans the effect host's children every frame and
 * compares each running effect's `elapsed` with the entry for its type in `HOLDS`. The first
 * effect of a kind to reach its moment has its processing stopped, and later ones of that kind run
 * on.
 */
#include "src/dev/combat_picture_hold.h"

#include <array>
#include <typeinfo>

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "src/effects/blade_whirl_vfx.h"
#include "src/effects/chain_spark_vfx.h"
#include "src/effects/cooldown_fail_vfx.h"
#include "src/effects/melee_attack_vfx.h"
#include "src/effects/monster_death_vfx.h"
#include "src/effects/transient_vfx_host.h"
#include "src/game/game_root.h"
#include "src/ui/handlers/skill_button.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_hotbar.h"

namespace game {

namespace {

// When each kind is held: by its clock, in seconds.
struct HoldAt {
    const std::type_info& kind;
    double seconds;      // absolute, or...
    bool share_of_life;  // ...a share of the effect's duration
};
const std::array<HoldAt, 5> HOLDS = {{
    {typeid(MeleeAttackVFX), CombatPictureHold::SWING_SHARE, true},
    {typeid(MonsterDeathVFX), CombatPictureHold::DISSOLVE_SECONDS, false},
    {typeid(BladeWhirlVFX), CombatPictureHold::WHIRL_SECONDS, false},
    {typeid(CooldownFailVFX), CombatPictureHold::PUFF_SECONDS, false},
    {typeid(ChainSparkVFX), CombatPictureHold::SPARK_SHARE, true},
}};

// Looks over the host's effects each frame until it holds one of each kind.
class Holder : public engine::Node {
public:
    explicit Holder(TransientVFXHost* host) : engine::Node("CombatPictureHold"), _host(host) { set_process(true); }
    void _process(double /*delta*/) override {
        TransientVFXHost* host = _host.get();
        // The host is kept as an `ObjectRef`, so once it is gone the reference reads null and the
        // holder switches itself off.
        if (!host) return set_process(false);
        for (const auto& child : host->children()) {
            auto* fx = dynamic_cast<EffectNode*>(child.get());
            if (!fx || !fx->is_processing()) continue;
            for (std::size_t k = 0; k < HOLDS.size(); ++k) {
                const HoldAt& hold = HOLDS[k];
                // `typeid` compares the exact dynamic type, so a class derived from a listed
                // effect would not match.
                if (_held[k] || typeid(*fx) != hold.kind) continue;
                // With a share of 0.5, a swing lasting 0.4 s is held from 0.2 s on; a whirl is
                // held from 0.36 s whatever its duration.
                if (fx->elapsed >= (hold.share_of_life ? hold.seconds * fx->duration : hold.seconds)) {
                    fx->set_process(false);
                    _held[k] = true;
                }
            }
        }
    }

private:
    engine::ObjectRef<TransientVFXHost> _host;
    std::array<bool, HOLDS.size()> _held{};
};

}  // namespace

void CombatPictureHold::start(GameRoot& root) {
    if (TransientVFXHost* host = root.effects()) root.add_new<Holder>(host);
}

void CombatPictureHold::press_skill(GameRoot& root, std::string_view skill_id) {
    engine::SceneTree* tree = root.get_tree();
    auto* hud = tree ? dynamic_cast<HUD*>(tree->get_first_node_in_group("hud")) : nullptr;
    if (!hud) return;
    HudHotbar& bar = hud->hotbar();
    for (int i = 0; i < HudHotbar::SLOT_COUNT; ++i)
        if (bar.skill_slots[i] == skill_id) {
            if (SkillButton* button = bar.slot_button(i)) button->pressed.emit();
            // The search ends at the first slot with this skill, even if that slot has no button.
            return;
        }
}

}  // namespace game

#include "src/dev/combat_picture_hold.h"

#include "engine/core/ObjectRef.h"
#include "src/effects/melee_attack_vfx.h"
#include "src/effects/monster_death_vfx.h"
#include "src/effects/transient_vfx_host.h"
#include "src/game/game_root.h"

namespace game {

namespace {

// Looks over the host's effects each frame until it holds one of each.
class Holder : public engine::Node {
public:
    explicit Holder(TransientVFXHost* host) : engine::Node("CombatPictureHold"), _host(host) { set_process(true); }
    void _process(double /*delta*/) override {
        TransientVFXHost* host = _host.get();
        if (!host || (_swing && _dissolve)) return set_process(false);
        for (const auto& child : host->children()) {
            if (auto* swing = dynamic_cast<MeleeAttackVFX*>(child.get());
                swing && !_swing && swing->elapsed >= CombatPictureHold::SWING_SHARE * swing->duration) {
                swing->set_process(false);
                _swing = true;
            }
            if (auto* dissolve = dynamic_cast<MonsterDeathVFX*>(child.get());
                dissolve && !_dissolve && dissolve->elapsed >= CombatPictureHold::DISSOLVE_SECONDS) {
                dissolve->set_process(false);
                _dissolve = true;
            }
        }
    }

private:
    engine::ObjectRef<TransientVFXHost> _host;
    bool _swing = false, _dissolve = false;
};

}  // namespace

void CombatPictureHold::start(GameRoot& root) {
    if (TransientVFXHost* host = root.effects()) root.add_new<Holder>(host);
}

}  // namespace game

/*
 * Connects listeners to the signals of the socket service and turns each emission they hear into a
 * name and a list of arguments, kept in one shared log. Tests build the recorder on a service,
 * feed that service an update, then compare the order of the names or the argument lists of one
 * signal. The log grows until it is cleared, so one recorder can follow several updates. Arguments
 * are copied as they arrive, but of the whole update only the address is kept.
 */
#pragma once
// Records every signal of the world update, its game events and its floating
// texts, in emission order, with its arguments as a list: cells as [x, y, z],
// pairs as [x, y], a missing cell as null.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "src/services/web_socket_service_new.h"

namespace game_socket_test {

using engine::Value;

struct SeenSignal {
    std::string name;
    Value args;
};

// The listeners capture `this` and the class does not disconnect them, so the recorder has to stay
// at its address as long as the service can emit. A copy would hold the log so far but receive
// nothing.
class WorldSignalRecorder {
public:
    // `with_batches`: also listen to `multi_hit_floating_text` (the service then
    // presents sequences as batches, not frame by frame).
    explicit WorldSignalRecorder(game::WebSocketServiceNew& ws, bool with_batches = true) {
        using I = std::int64_t;
        using S = const std::string&;
        using V = const Value&;
        // Value::array makes it explicit that a lone Value is wrapped in a list; bare braces
        // around one Value could be taken as a copy of it.
        ws.map_changed_received.connect([this](V m) { add("map_changed_received", Value::array({m})); });
        ws.world_update_received.connect([this](V u) {
            // The pointer is for comparing addresses, which shows whether listeners got the
            // caller's own object. It must not be followed once the update is gone.
            last_update = &u;
            add("world_update_received", Value::array());
        });
        // Only the tiles are kept from the update, or null if it has none.
        ws.tile_stacks_received.connect([this](V u) { add("tile_stacks_received", Value::array({u.value("tiles", Value())})); });
        ws.player_position_updated.connect([this](I id, V p) { add("player_position_updated", {id, p}); });
        ws.player_moved.connect([this](I id, game::WireCell c, I d) { add("player_moved", {id, cell(c), d}); });
        ws.player_faced.connect([this](I id, S f) { add("player_faced", {id, f}); });
        ws.player_outfit_updated.connect([this](I id, V o) { add("player_outfit_updated", {id, o}); });
        ws.player_stats_updated.connect([this](I id, V s) { add("player_stats_updated", {id, s}); });
        ws.player_shop_updated.connect([this](I id, V s) { add("player_shop_updated", {id, s}); });
        ws.game_event_received.connect([this](V e) { add("game_event_received", Value::array({e})); });
        ws.entity_removed.connect([this](I id, S t, S r) { add("entity_removed", {id, t, r}); });
        ws.player_despawned.connect([this](I id) { add("player_despawned", {id}); });
        ws.item_despawned.connect([this](I id) { add("item_despawned", {id}); });
        ws.entity_hurt.connect([this](I id) { add("entity_hurt", {id}); });
        ws.action_started.connect([this](I p, I d, game::WireCell c, I a) { add("action_started", {p, d, cell(c), a}); });
        ws.action_cancelled.connect([this](I p) { add("action_cancelled", {p}); });
        ws.projectile_fired.connect([this](S id, engine::Vector2i f, engine::Vector2i t, I z, I d) {
            add("projectile_fired", {id, pair(f), pair(t), z, d});
        });
        ws.monster_attacked.connect([this](I m, engine::Vector2i f, engine::Vector2i t) {
            add("monster_attacked", {m, pair(f), pair(t)});
        });
        ws.skill_used.connect([this](I s, S k, I c, I t) { add("skill_used", {s, k, c, t}); });
        ws.melee_attack_presented.connect([this](I s, I t, S kind, S fam, S def, S hand, I x, I y, I z) {
            add("melee_attack_presented", {s, t, kind, fam, def, hand, x, y, z});
        });
        ws.skill_multi_hit_resolved.connect(
            [this](I s, S k, I t, I q, I h) { add("skill_multi_hit_resolved", {s, k, t, q, h}); });
        ws.skill_chain_jump.connect([this](I s, engine::Vector2i f, engine::Vector2i t, I z, I d) {
            add("skill_chain_jump", {s, pair(f), pair(t), z, d});
        });
        ws.skill_aoe_used.connect([this](I s, S k, game::WireCell c) { add("skill_aoe_used", {s, k, cell(c)}); });
        ws.skill_cast_failed.connect([this](I s, S k, S r) { add("skill_cast_failed", {s, k, r}); });
        ws.skill_cast_started.connect([this](I s, I c, S k, I d, std::optional<game::WireCell> a, I r, I t) {
            add("skill_cast_started", {s, c, k, d, maybe(a), r, t});
        });
        ws.skill_cast_cancelled.connect([this](I s, I c, S k, S r, std::optional<game::WireCell> a) {
            add("skill_cast_cancelled", {s, c, k, r, maybe(a)});
        });
        ws.skill_cast_completed.connect([this](I s, I c, S k) { add("skill_cast_completed", {s, c, k}); });
        ws.mobility_relocated.connect([this](I s, S k, V r) { add("mobility_relocated", {s, k, r}); });
        // The order is target, text, colour, source, size, so a hit for 12 from 7 on 900 is
        // recorded as [900, "-12", "red", 7, 16].
        ws.floating_text.connect([this](I t, S text, S color, I s, I size) {
            add("floating_text", {t, text, color, s, size});
        });
        if (with_batches) {
            ws.multi_hit_floating_text.connect([this](I t, V frames, double delay, double interval) {
                add("multi_hit_floating_text", {t, frames, delay, interval});
            });
        }
    }

    [[nodiscard]] std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const SeenSignal& s : seen) out.push_back(s.name);
        return out;
    }
    // The signals of one name, in order.
    [[nodiscard]] std::vector<Value> of(const std::string& name) const {
        // Copies the argument lists, so the result survives clear(). A signal that was not seen
        // gives an empty vector, which a caller must rule out before indexing.
        std::vector<Value> out;
        for (const SeenSignal& s : seen)
            if (s.name == name) out.push_back(s.args);
        return out;
    }
    // Drops the log only; the connections and last_update stay.
    void clear() { seen.clear(); }

    std::vector<SeenSignal> seen;
    // Null until the first update.
    const Value* last_update = nullptr;

private:
    void add(std::string name, Value args) { seen.push_back({std::move(name), std::move(args)}); }
    static Value cell(game::WireCell c) { return {c.x, c.y, c.z}; }
    static Value pair(engine::Vector2i p) { return {p.x, p.y}; }
    static Value maybe(const std::optional<game::WireCell>& c) { return c ? cell(*c) : Value(); }
};

}  // namespace game_socket_test

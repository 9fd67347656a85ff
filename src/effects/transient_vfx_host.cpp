#include "src/effects/transient_vfx_host.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "src/effects/aoe_indicator_vfx.h"
#include "src/effects/entity_condition_link.h"
#include "src/effects/swift_foot_trail_link.h"

namespace game {

namespace {

std::string joined(std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty()) out += ':';
        out += part;
    }
    return out;
}

std::string n(std::int64_t value) { return std::to_string(value); }
std::string cell(WireCell c) { return n(c.x) + "," + n(c.y) + "," + n(c.z); }

}  // namespace

void TransientVFXHost::_draw_area(std::int64_t source, std::int64_t cast, const std::string& skill,
                                  const std::string& scope, int radius, int max_targets, WireCell center,
                                  std::int64_t duration_ms, std::int64_t remaining_ms) {
    // Shown until the cast lands: what is left of it, else its whole time.
    const std::int64_t left_ms = remaining_ms >= 0 ? std::min(remaining_ms, duration_ms) : duration_ms;
    if (left_ms <= 0) return;
    const double seconds = static_cast<double>(left_ms) / 1000.0;
    std::erase_if(_areas, [](const Area& area) { return !area.node.get(); });
    // Past the cap the oldest drawn area goes first.
    if (_areas.size() >= MAX_TELEGRAPHS) {
        if (engine::Node* oldest = _areas.front().node.get()) oldest->free();
        _areas.erase(_areas.begin());
    }
    auto marker = std::make_unique<AoEIndicatorVFX>();
    const engine::Vector2 at = EffectAnchoring::_aoe_center_world(center);
    if (!marker->configure_cast_countdown(source, cast, skill, at, static_cast<int>(center.z), scope, radius,
                                          max_targets, duration_ms, remaining_ms))
        return;
    AoEIndicatorVFX* drawn = _admit_built(std::move(marker));
    if (!drawn) return;  // only telegraphs hold the budget and this is none of them
    _areas.push_back({drawn, seconds, source, cast});
    set_process(true);
}

void TransientVFXHost::_drop_area_of(std::int64_t source) {
    std::vector<engine::ObjectRef<engine::Node>> dropped;
    std::erase_if(_areas, [&](const Area& area) {
        if (area.source != source) return false;
        dropped.push_back(area.node);
        return true;
    });
    for (const auto& ref : dropped)
        if (engine::Node* node = ref.get()) node->free();
}

void TransientVFXHost::_clear_areas() {
    const std::vector<Area> areas = std::move(_areas);
    _areas.clear();
    for (const Area& area : areas)
        if (engine::Node* node = area.node.get()) node->free();
}

engine::Node* TransientVFXHost::telegraph_area(std::int64_t source) const {
    for (const Area& area : _areas)
        if (area.source == source && source != 0) return area.node.get();
    return nullptr;
}

void TransientVFXHost::_process(double delta) {
    std::erase_if(_areas, [delta](Area& area) {
        area.seconds_left -= delta;
        engine::Node* node = area.node.get();
        if (node && area.seconds_left > 0.0) return false;
        if (node) node->queue_free();
        return true;
    });
    if (_areas.empty()) set_process(false);
}

void TransientVFXHost::spawn_support_cast(std::int64_t source, std::int64_t cast, const std::string& skill,
                                          std::int64_t target, engine::Node*, std::int64_t duration_ms,
                                          std::int64_t remaining_ms) {
    calls.add("spawn_support_cast", joined({n(source), n(cast), skill, n(target), n(duration_ms), n(remaining_ms)}));
}

void TransientVFXHost::spawn_resurrection_cast(std::int64_t source, std::int64_t cast, engine::Node*,
                                               std::int64_t target, engine::Node*, std::int64_t duration_ms,
                                               std::int64_t remaining_ms) {
    calls.add("spawn_resurrection_cast", joined({n(source), n(cast), n(target), n(duration_ms), n(remaining_ms)}));
}

bool TransientVFXHost::_set_telegraph(std::int64_t source, std::int64_t cast, const std::string& name, std::string arg,
                                      std::int64_t remaining_ms) {
    auto it = _telegraphs.find(source);
    if (it != _telegraphs.end() && it->second == cast) {
        // The live telegraph of this cast: only its timing follows.
        if (remaining_ms >= 0) {
            calls.add("resync_cast_telegraph", n(source) + ":" + n(cast) + ":" + n(remaining_ms));
            for (Area& area : _areas)
                if (area.source == source) area.seconds_left = static_cast<double>(remaining_ms) / 1000.0;
        }
        return false;
    }
    if (it == _telegraphs.end() && _telegraphs.size() >= MAX_TELEGRAPHS) _telegraphs.erase(_telegraphs.begin());
    _telegraphs[source] = cast;
    _drop_area_of(source);  // an older cast's area goes with its telegraph
    calls.add(name, std::move(arg));
    return true;
}

void TransientVFXHost::spawn_rain_of_arrows_cast_vfx(std::int64_t source, std::int64_t cast, WireCell center,
                                                     int radius, std::int64_t duration_ms, std::int64_t remaining_ms) {
    _set_telegraph(source, cast, "spawn_rain_of_arrows_cast_vfx",
                   joined({n(source), n(cast), cell(center), n(radius), n(duration_ms), n(remaining_ms)}), remaining_ms);
}

void TransientVFXHost::spawn_aoe_cast_telegraph(std::int64_t source, std::int64_t cast, const std::string& skill,
                                                const std::string& scope, int radius, int max_targets, WireCell center,
                                                std::int64_t duration_ms, std::int64_t remaining_ms) {
    if (!_set_telegraph(source, cast, "spawn_aoe_cast_telegraph",
                        joined({n(source), n(cast), skill, scope, n(radius), n(max_targets), cell(center), n(duration_ms),
                                n(remaining_ms)}),
                        remaining_ms)) {
        // The live countdown of this cast follows the server's clock.
        if (remaining_ms >= 0)
            if (auto* area = dynamic_cast<AoEIndicatorVFX*>(telegraph_area(source))) area->sync_cast_timing(duration_ms, remaining_ms);
        return;
    }
    _draw_area(source, cast, skill, scope, radius, max_targets, center, duration_ms, remaining_ms);
}

void TransientVFXHost::spawn_charge_cast_telegraph(std::int64_t source, std::int64_t cast, const std::string& skill,
                                                   WireCell from, WireCell to, std::int64_t duration_ms,
                                                   std::int64_t remaining_ms) {
    _set_telegraph(source, cast, "spawn_charge_cast_telegraph",
                   joined({n(source), n(cast), skill, cell(from), cell(to), n(duration_ms), n(remaining_ms)}),
                   remaining_ms);
}

bool TransientVFXHost::cancel_aoe_cast_telegraph(std::int64_t source, std::int64_t cast) {
    auto it = _telegraphs.find(source);
    if (it == _telegraphs.end() || it->second != cast) return false;
    _telegraphs.erase(it);
    _drop_area_of(source);
    calls.add("cancel_aoe_cast_telegraph", n(source) + ":" + n(cast));
    return true;
}

bool TransientVFXHost::finish_cast_vfx(std::int64_t source, std::int64_t cast, bool successful) {
    calls.add("finish_cast_vfx", joined({n(source), n(cast), successful ? "success" : "failure"}));
    return true;
}

std::int64_t TransientVFXHost::telegraph_cast(std::int64_t source) const {
    auto it = _telegraphs.find(source);
    return it == _telegraphs.end() ? 0 : it->second;
}

void TransientVFXHost::spawn_mobility(std::int64_t source, const std::string& skill, const Value& relocation,
                                      engine::Node*) {
    calls.add("spawn_mobility", joined({n(source), skill, relocation.dump()}));
}

}  // namespace game

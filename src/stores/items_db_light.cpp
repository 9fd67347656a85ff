// ItemsDB: timed light items. The server owns the charge; the client counts a
// lit item down between messages only to pick its picture and its text.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Clock.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/render/AtlasTexture.h"
#include "src/stores/items_db.h"

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {

// Static because light_source returns a reference, which must outlive the call.
const Value& null_value() {
    static const Value null;
    return null;
}

}  // namespace

const Value& ItemsDB::light_source(std::string_view def_id) const {
    const Value& source = val::get(get_def(def_id), "light_source");
    return source.is_object() ? source : null_value();
}

Value ItemsDB::light_states(std::string_view def_id) const {
    const Value& states = val::get(light_source(def_id), "states");
    return states.is_array() ? states : Value::array();
}

bool ItemsDB::has_light_states(std::string_view def_id) const {
    const Value& states = val::get(light_source(def_id), "states");
    return states.is_array() && !states.empty();
}

bool ItemsDB::is_bonfire(std::string_view def_id) const { return val::get_bool(light_source(def_id), "bonfire"); }

// The lower bound of 1 matters: light_icon divides the strip's width by this size.
int ItemsDB::light_frame_size(std::string_view def_id) const {
    const std::int64_t size = val::get_int(light_source(def_id), "frame_size", DEFAULT_LIGHT_FRAME_SIZE);
    return static_cast<int>(std::clamp<std::int64_t>(size, 1, 4096));
}

std::int64_t ItemsDB::light_total_ms(std::string_view def_id) const {
    std::int64_t total = 0;
    for (const Value& state : light_states(def_id)) total += val::get_int(state, "duration_ms");
    return total;
}

// Picks the state by remaining time. State 0 is the fresh one, and the last stands for unlit or
// burnt out. With four states whose middle two last 60000 and 30000 ms, a lit item shows state 2
// up to 30000 ms left, state 1 up to 90000, and state 0 above that.
Value ItemsDB::light_state_for(std::string_view def_id, std::int64_t remaining_ms, bool lit) const {
    const Value states = light_states(def_id);
    if (states.empty()) return Value::object();
    const std::size_t last = states.size() - 1;
    if (!lit || remaining_ms <= 0) return states[last];
    // The middle states cover the end of the charge, counted back from when it runs out.
    std::int64_t tail = 0;
    // The decrement happens after the test, so i runs from last - 1 down to 1. With one or two
    // states the body never runs and state 0 is returned.
    for (std::size_t i = last; i-- > 1;) {
        tail += val::get_int(states[i], "duration_ms");
        if (remaining_ms <= tail) return states[i];
    }
    return states[0];
}

// An item with no remaining_ms counts as full. For a lit one, the time since the message arrived
// is taken off: 60000 ms received at tick 5000 and read at tick 8000 leaves 57000. Without a
// positive receive time the stored value stands, and the result never drops below zero.
std::int64_t ItemsDB::charge_left_ms(std::string_view def_id, const Value& item) const {
    if (!val::has(item, "remaining_ms")) return light_total_ms(def_id);
    std::int64_t left = val::get_int(item, "remaining_ms");
    if (val::get_bool(item, "active")) {
        const std::int64_t received = val::get_int(item, "received_msec");
        if (received > 0) left -= static_cast<std::int64_t>(engine::Clock::ticks_msec()) - received;
    }
    return std::max<std::int64_t>(left, 0);
}

std::string ItemsDB::light_state_id(std::string_view def_id, const Value& item) const {
    if (!has_light_states(def_id)) return "";
    // A copy, which keeps the id reference below valid until the text is returned.
    const Value state = light_state_for(def_id, charge_left_ms(def_id, item), val::get_bool(item, "active"));
    const Value& id = val::get(state, "id");
    if (id.is_string()) return id.get<std::string>();
    return id.is_null() ? "" : id.dump();
}

engine::TextureRef ItemsDB::icon_for(std::string_view def_id, const Value& item) {
    return get_icon(def_id, light_state_id(def_id, item));
}

bool ItemsDB::is_fully_charged(std::string_view def_id, std::int64_t remaining_ms) const {
    const std::int64_t total = light_total_ms(def_id);
    // A kind with no timed states totals 0 and is never reported as full.
    return total > 0 && remaining_ms >= total;
}

std::string ItemsDB::format_charge(std::int64_t remaining_ms) {
    const std::int64_t ms = std::max<std::int64_t>(remaining_ms, 0);
    // Rounds up, so 1 ms still shows as one second and zero appears only when the charge is gone.
    // 59001 ms becomes 60 seconds and prints as 1:00; 90500 ms prints as 1:31.
    const std::int64_t seconds = (ms + 999) / 1000;
    if (seconds >= 60) {
        char text[32];
        std::snprintf(text, sizeof(text), "%lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
        return text;
    }
    return engine::TextFormat::fill(engine::tr("ITEM_CHARGE_SECONDS"), {{"seconds", seconds}});
}

// Returns the one picture shared by all items of this kind in this state, creating it on first
// use. The kind must have at least one state, as the last one is the default for an unmatched id.
engine::TextureRef ItemsDB::light_icon(std::string_view def_id, std::string_view state_id) {
    const Value states = light_states(def_id);
    // Points into the local states array, so that copy must live as long as picked is used.
    const Value* picked = &states[states.size() - 1];
    for (const Value& state : states) {
        if (val::get(state, "id").is_string() && state["id"].get<std::string>() == state_id) {
            picked = &state;
            break;
        }
    }
    const std::string picked_id = val::get_string(*picked, "id");
    // Keyed by the state picked, not the one asked for, so unknown ids share the last state's
    // entry instead of adding their own.
    const std::string key = std::string(def_id) + "|" + picked_id;
    if (auto it = _animations.find(key); it != _animations.end()) return it->second.picture;

    const engine::TextureRef strip = plain_icon(def_id);
    if (!strip) return nullptr;
    const int size = light_frame_size(def_id);
    // Frames the strip does not have are clamped to its last one.
    const int strip_frames = std::max(1, strip->get_width() / size);
    // A 128 pixel strip with 32 pixel frames has frames 0 to 3. A state from 2 to 9 is cut to 2 to
    // 3, which gives a count of 2 and a first region at x = 64.
    const int from = static_cast<int>(std::clamp<std::int64_t>(val::get_int(*picked, "from"), 0, strip_frames - 1));
    const int to = static_cast<int>(
        std::clamp<std::int64_t>(val::get_int(*picked, "to", from), 0, strip_frames - 1));
    LightAnimation animation;
    animation.first = from;
    animation.count = std::max(1, to - from + 1);
    animation.fps = val::get_float(*picked, "fps");
    animation.frame_size = size;
    animation.picture = engine::AtlasTexture::create(
        strip, engine::Rect2(static_cast<float>(from * size), 0.0f, static_cast<float>(size), static_cast<float>(size)));
    // Taken before the move below, which empties animation.picture.
    engine::TextureRef picture = animation.picture;
    _animations.emplace(key, std::move(animation));
    // Frames advance only in _process, so it is switched on once there is a picture to animate.
    set_process(true);
    return picture;
}

void ItemsDB::_process(double delta) {
    for (auto& [key, animation] : _animations) {
        // Still pictures are skipped, which also keeps the division below away from a zero rate.
        if (animation.fps <= 0.0 || animation.count <= 1) continue;
        animation.elapsed += delta;
        const double frame_time = 1.0 / animation.fps;
        if (animation.elapsed < frame_time) continue;
        // At most one frame per callback: a long frame slows the animation rather than skipping.
        animation.elapsed = std::fmod(animation.elapsed, frame_time);
        animation.index = (animation.index + 1) % animation.count;
        const float size = static_cast<float>(animation.frame_size);
        // Moves the region of the shared picture in place, so every holder of it shows the new
        // frame without asking for the icon again.
        animation.picture->set_region(
            engine::Rect2(static_cast<float>(animation.first + animation.index) * size, 0.0f, size, size));
    }
}

}  // namespace game

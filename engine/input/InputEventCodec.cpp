/*
 * Converts events to binding records and back, and uses the records to compare bindings.
 * to_value() picks the fields by the event's dynamic type and writes only what identifies a
 * binding, leaving out press state and position. from_value() checks each number before casting it
 * to an enum or index, and reports a refusal through fail() as a null pointer plus a reason.
 */
#include "engine/input/InputEventCodec.h"

#include "engine/input/InputEventKey.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseWheel.h"
#include "engine/input/InputEventScreenTouch.h"

namespace engine {

namespace {
using Direction = InputEventMouseWheel::Direction;
constexpr std::pair<Direction, const char*> WHEEL_NAMES[] = {
    {Direction::UP, "up"}, {Direction::DOWN, "down"}, {Direction::LEFT, "left"}, {Direction::RIGHT, "right"}};

void put_modifiers(Value& out, const InputEventWithModifiers& e) {
    out["shift"] = e.shift();
    out["ctrl"] = e.ctrl();
    out["alt"] = e.alt();
    out["meta"] = e.meta();
}

void get_modifiers(const Value& in, InputEventWithModifiers& e) {
    e.set_modifier(MOD_SHIFT, val::get_bool(in, "shift"));
    e.set_modifier(MOD_CTRL, val::get_bool(in, "ctrl"));
    e.set_modifier(MOD_ALT, val::get_bool(in, "alt"));
    e.set_modifier(MOD_META, val::get_bool(in, "meta"));
}

// Codes are unsigned 32-bit on the wire; anything else is refused rather than wrapped.
bool read_code(const Value& in, const char* key, std::uint32_t& out) {
    // Read as 64 bits so that 4294967296 is still seen as too large before the cast. On refusal
    // `out` keeps its old value.
    std::int64_t n = val::get_int(in, key, 0);
    if (n < 0 || n > 0xFFFFFFFFll) return false;
    out = static_cast<std::uint32_t>(n);
    return true;
}

std::unique_ptr<InputEvent> fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return nullptr;
}
}  // namespace

Value InputEventCodec::to_value(const InputEvent& event) {
    Value out = Value::object();
    if (auto* key = dynamic_cast<const InputEventKey*>(&event)) {
        // Neither `pressed`, `echo` nor `unicode` is written, so the press and the release of a
        // key give the same record.
        out["type"] = "key";
        out["keycode"] = static_cast<std::uint32_t>(key->keycode);
        out["physical_keycode"] = static_cast<std::uint32_t>(key->physical_keycode);
        put_modifiers(out, *key);
        out["location"] = static_cast<int>(key->location);
    } else if (auto* button = dynamic_cast<const InputEventMouseButton*>(&event)) {
        out["type"] = "mouse_button";
        out["button"] = static_cast<int>(button->button);
        put_modifiers(out, *button);
    } else if (auto* wheel = dynamic_cast<const InputEventMouseWheel*>(&event)) {
        out["type"] = "mouse_wheel";
        out["direction"] = "";
        for (const auto& [dir, name] : WHEEL_NAMES)
            if (dir == wheel->direction()) out["direction"] = name;
        put_modifiers(out, *wheel);
    } else if (auto* touch = dynamic_cast<const InputEventScreenTouch*>(&event)) {
        out["type"] = "touch";
        out["index"] = touch->index;
    } else {
        // A null value marks a kind that cannot be bound; InputMap::action_add_event() and
        // same_binding() both test for it.
        return Value();
    }
    return out;
}

std::unique_ptr<InputEvent> InputEventCodec::from_value(const Value& record, std::string* error) {
    if (!record.is_object()) return fail(error, "not a record");
    std::string type = val::get_string(record, "type", "key");
    if (type == "key") {
        auto key = std::make_unique<InputEventKey>();
        std::uint32_t keycode = 0, physical = 0;
        if (!read_code(record, "keycode", keycode) || !read_code(record, "physical_keycode", physical))
            return fail(error, "key code out of range");
        // One code is enough: a binding may name the label, the position or both, but a record
        // with neither could match no key.
        if (keycode == 0 && physical == 0) return fail(error, "key binding without a key");
        key->keycode = static_cast<Key>(keycode);
        key->physical_keycode = static_cast<Key>(physical);
        std::int64_t location = val::get_int(record, "location", 0);
        // Any number other than 1 or 2 falls back to UNSPECIFIED, which matches either side,
        // instead of refusing the record.
        key->location = location == 1 ? KeyLocation::LEFT : location == 2 ? KeyLocation::RIGHT : KeyLocation::UNSPECIFIED;
        get_modifiers(record, *key);
        key->pressed = true;
        return key;
    }
    if (type == "mouse_button") {
        std::int64_t button = val::get_int(record, "button", 0);
        // A missing button reads as 0 and is refused here as well, before the cast to MouseButton.
        if (button < 1 || button > 5) return fail(error, "unknown mouse button");
        auto event = std::make_unique<InputEventMouseButton>(static_cast<MouseButton>(button), true);
        get_modifiers(record, *event);
        return event;
    }
    if (type == "mouse_wheel") {
        std::string direction = val::get_string(record, "direction");
        // The record keeps no scroll amount, so a unit step stands for the direction. direction()
        // maps it back to the same name: {-1, 0} gives LEFT, written as "left".
        Vector2 delta;
        if (direction == "up") delta = {0, 1};
        else if (direction == "down") delta = {0, -1};
        else if (direction == "left") delta = {-1, 0};
        else if (direction == "right") delta = {1, 0};
        else return fail(error, "unknown wheel direction");
        auto event = std::make_unique<InputEventMouseWheel>(delta);
        get_modifiers(record, *event);
        return event;
    }
    if (type == "touch") {
        std::int64_t index = val::get_int(record, "index", 0);
        // -1 is let through because a binding with a negative index matches any finger.
        if (index < -1 || index > 63) return fail(error, "touch index out of range");
        return std::make_unique<InputEventScreenTouch>(static_cast<int>(index), true);
    }
    return fail(error, "unknown event type");
}

bool InputEventCodec::same_binding(const InputEvent& a, const InputEvent& b) {
    Value va = to_value(a);
    // Two unbindable events would both give null and compare equal, so null is ruled out first.
    // All written fields count: Ctrl+S differs from S, and a key bound by label differs from the
    // same key bound by position.
    return !va.is_null() && va == to_value(b);
}

}  // namespace engine

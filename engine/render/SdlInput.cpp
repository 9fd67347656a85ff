/*
 * Turns one SDL event at a time into an engine input event, or null where there is nothing to pass
 * on. translate_sdl_event switches on the event's type and uses table and range lookups for keys,
 * buttons and modifiers. A key is looked up twice, by the character the layout gives it and by its
 * place on the keyboard, and either result is enough for an event. Mouse positions leave here
 * multiplied by the caller's scale, finger positions as SDL gave them.
 */
#include "engine/render/SdlInput.h"

#include <utility>

#include "engine/input/InputEventKey.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/input/InputEventMouseWheel.h"
#include "engine/input/InputEventScreenDrag.h"
#include "engine/input/InputEventScreenTouch.h"
#include "engine/input/InputEventText.h"

namespace engine {
namespace {

// Keys that are not characters, as SDL keycodes and as layout-free scancodes.
struct NamedKey {
    SDL_Keycode keycode;
    SDL_Scancode scancode;
    Key key;
};
// One row serves both lookups, so a key gives the same Key by keycode and by scancode. Left and
// right Shift, Ctrl, Alt and GUI share one Key; location_of tells them apart.
constexpr NamedKey NAMED_KEYS[] = {
    {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, Key::ESCAPE}, {SDLK_TAB, SDL_SCANCODE_TAB, Key::TAB},
    {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, Key::BACKSPACE}, {SDLK_RETURN, SDL_SCANCODE_RETURN, Key::ENTER},
    {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, Key::KP_ENTER}, {SDLK_INSERT, SDL_SCANCODE_INSERT, Key::INSERT},
    {SDLK_DELETE, SDL_SCANCODE_DELETE, Key::DELETE}, {SDLK_PAUSE, SDL_SCANCODE_PAUSE, Key::PAUSE},
    {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, Key::PRINT}, {SDLK_HOME, SDL_SCANCODE_HOME, Key::HOME},
    {SDLK_END, SDL_SCANCODE_END, Key::END}, {SDLK_LEFT, SDL_SCANCODE_LEFT, Key::LEFT},
    {SDLK_UP, SDL_SCANCODE_UP, Key::UP}, {SDLK_RIGHT, SDL_SCANCODE_RIGHT, Key::RIGHT},
    {SDLK_DOWN, SDL_SCANCODE_DOWN, Key::DOWN}, {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, Key::PAGE_UP},
    {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, Key::PAGE_DOWN}, {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, Key::SHIFT},
    {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, Key::SHIFT}, {SDLK_LCTRL, SDL_SCANCODE_LCTRL, Key::CTRL},
    {SDLK_RCTRL, SDL_SCANCODE_RCTRL, Key::CTRL}, {SDLK_LGUI, SDL_SCANCODE_LGUI, Key::META},
    {SDLK_RGUI, SDL_SCANCODE_RGUI, Key::META}, {SDLK_LALT, SDL_SCANCODE_LALT, Key::ALT},
    {SDLK_RALT, SDL_SCANCODE_RALT, Key::ALT}, {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, Key::CAPS_LOCK},
    {SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, Key::NUM_LOCK},
    {SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, Key::SCROLL_LOCK}, {SDLK_MENU, SDL_SCANCODE_MENU, Key::MENU},
    {SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, Key::MENU},
    {SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, Key::KP_MULTIPLY},
    {SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, Key::KP_DIVIDE},
    {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, Key::KP_SUBTRACT}, {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, Key::KP_ADD},
    {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, Key::KP_PERIOD}, {SDLK_SPACE, SDL_SCANCODE_SPACE, Key::SPACE},
};

// US-layout characters of the scancodes that are not letters, digits or named keys.
constexpr std::pair<SDL_Scancode, Key> PUNCTUATION_SCANCODES[] = {
    {SDL_SCANCODE_APOSTROPHE, Key::APOSTROPHE}, {SDL_SCANCODE_COMMA, Key::COMMA},
    {SDL_SCANCODE_MINUS, Key::MINUS}, {SDL_SCANCODE_PERIOD, Key::PERIOD}, {SDL_SCANCODE_SLASH, Key::SLASH},
    {SDL_SCANCODE_SEMICOLON, Key::SEMICOLON}, {SDL_SCANCODE_EQUALS, Key::EQUAL},
    {SDL_SCANCODE_LEFTBRACKET, Key::BRACKET_LEFT}, {SDL_SCANCODE_BACKSLASH, Key::BACKSLASH},
    {SDL_SCANCODE_RIGHTBRACKET, Key::BRACKET_RIGHT}, {SDL_SCANCODE_GRAVE, Key::QUOTE_LEFT},
};

// Right only where SDL's codes and Key's values both run without gaps in the same order, so
// callers check the SDL range first. SDLK_c is 2 past SDLK_a, giving Key::A + 2.
Key offset(Key base, int by) { return static_cast<Key>(static_cast<std::uint32_t>(base) + by); }

KeyLocation location_of(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_LALT: case SDL_SCANCODE_LGUI:
            return KeyLocation::LEFT;
        case SDL_SCANCODE_RSHIFT: case SDL_SCANCODE_RCTRL: case SDL_SCANCODE_RALT: case SDL_SCANCODE_RGUI:
            return KeyLocation::RIGHT;
        default: return KeyLocation::UNSPECIFIED;
    }
}

MouseButton button_of(Uint8 sdl_button) {
    switch (sdl_button) {
        case SDL_BUTTON_LEFT: return MouseButton::LEFT;
        case SDL_BUTTON_RIGHT: return MouseButton::RIGHT;
        case SDL_BUTTON_MIDDLE: return MouseButton::MIDDLE;
        case SDL_BUTTON_X1: return MouseButton::BACK;
        case SDL_BUTTON_X2: return MouseButton::FORWARD;
        default: return MouseButton::NONE;
    }
}

// Rebuilds SDL's held-button bits in the engine's numbering: the MouseButton with value n gets bit
// n - 1. SDL's own bits follow its order (left, middle, right, X1, X2), which MouseButton need not
// share.
std::uint32_t button_mask_of(Uint32 sdl_state) {
    std::uint32_t mask = 0;
    for (Uint8 b = SDL_BUTTON_LEFT; b <= SDL_BUTTON_X2; ++b)
        if (sdl_state & SDL_BUTTON(b)) {
            const MouseButton button = button_of(b);
            if (button != MouseButton::NONE) mask |= 1u << (static_cast<unsigned>(button) - 1);
        }
    return mask;
}

}  // namespace

// Ranges come first, then named keys, then plain ASCII. F1 to F12 and F13 to F24 are separate
// because SDL leaves a gap between them, and keypad 0 because SDL puts it after 9. A '#' (35)
// passes through as Key 35, while é (233) gives NONE and the event then rests on its scancode.
Key key_from_sdl_keycode(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) return offset(Key::A, code - SDLK_a);
    if (code >= SDLK_0 && code <= SDLK_9) return offset(Key::KEY_0, code - SDLK_0);
    if (code >= SDLK_F1 && code <= SDLK_F12) return offset(Key::F1, code - SDLK_F1);
    if (code >= SDLK_F13 && code <= SDLK_F24) return offset(Key::F13, code - SDLK_F13);
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9) return offset(Key::KP_1, code - SDLK_KP_1);
    if (code == SDLK_KP_0) return Key::KP_0;
    for (const NamedKey& k : NAMED_KEYS)
        if (k.keycode == code) return k.key;
    // Other printable characters keep their code (layout-dependent punctuation).
    if (code > 32 && code < 127) return static_cast<Key>(code);
    return Key::NONE;
}

Key key_from_sdl_scancode(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return offset(Key::A, code - SDL_SCANCODE_A);
    // SDL's scancodes run from 1 to 9 and then 0, unlike its keycodes, so 0 cannot start the range
    // and is tested apart.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return offset(Key::KEY_1, code - SDL_SCANCODE_1);
    if (code == SDL_SCANCODE_0) return Key::KEY_0;
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) return offset(Key::F1, code - SDL_SCANCODE_F1);
    if (code >= SDL_SCANCODE_F13 && code <= SDL_SCANCODE_F24) return offset(Key::F13, code - SDL_SCANCODE_F13);
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9) return offset(Key::KP_1, code - SDL_SCANCODE_KP_1);
    if (code == SDL_SCANCODE_KP_0) return Key::KP_0;
    for (const NamedKey& k : NAMED_KEYS)
        if (k.scancode == code) return k.key;
    // Positions are named by the US layout: the key to the right of L gives SEMICOLON even where
    // the user's layout has another character there.
    for (const auto& [scancode, key] : PUNCTUATION_SCANCODES)
        if (scancode == code) return key;
    return Key::NONE;
}

// Each KMOD mask covers the left and right key together, so either one sets the bit. Caps Lock and
// Num Lock are in SDL's mask too but are not carried over.
std::uint8_t modifiers_from_sdl(Uint16 mod) {
    std::uint8_t out = MOD_NONE;
    if (mod & KMOD_SHIFT) out |= MOD_SHIFT;
    if (mod & KMOD_CTRL) out |= MOD_CTRL;
    if (mod & KMOD_ALT) out |= MOD_ALT;
    if (mod & KMOD_GUI) out |= MOD_META;
    return out;
}

std::unique_ptr<InputEvent> translate_sdl_event(const SDL_Event& event, Vector2 scale) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            auto key = std::make_unique<InputEventKey>();
            key->keycode = key_from_sdl_keycode(event.key.keysym.sym);
            key->physical_keycode = key_from_sdl_scancode(event.key.keysym.scancode);
            key->location = location_of(event.key.keysym.scancode);
            key->pressed = event.type == SDL_KEYDOWN;
            key->echo = event.key.repeat != 0;
            key->modifiers = modifiers_from_sdl(event.key.keysym.mod);
            const SDL_Keycode sym = event.key.keysym.sym;
            // sym is the key's character without Shift: Shift+A still stores 'a' (97). Text as
            // typed comes through SDL_TEXTINPUT.
            if (sym >= 32 && sym < 127) key->unicode = static_cast<char32_t>(sym);
            // Dropped only when both lookups fail: where the layout's character has no Key, the
            // physical code alone keeps the event.
            if (key->keycode == Key::NONE && key->physical_keycode == Key::NONE) return nullptr;
            return key;
        }
        case SDL_TEXTINPUT:
            // SDL hands UTF-8 already; an empty or cut-short buffer gives no event.
            if (event.text.text[0] == '\0') return nullptr;
            return std::make_unique<InputEventText>(std::string(event.text.text, strnlen(event.text.text, sizeof event.text.text)));
        case SDL_MOUSEMOTION: {
            // SDL can also report a finger as a made-up mouse; letting both through would deliver
            // one movement twice.
            if (event.motion.which == SDL_TOUCH_MOUSEID) return nullptr;  // touch arrives as touch
            auto motion = std::make_unique<InputEventMouseMotion>();
            motion->position = Vector2{float(event.motion.x), float(event.motion.y)} * scale;
            motion->relative = Vector2{float(event.motion.xrel), float(event.motion.yrel)} * scale;
            motion->button_mask = button_mask_of(event.motion.state);
            // The motion event carries no modifiers, so these are the ones SDL holds at the time
            // of translation.
            motion->modifiers = modifiers_from_sdl(static_cast<Uint16>(SDL_GetModState()));
            return motion;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) return nullptr;
            const MouseButton button = button_of(event.button.button);
            if (button == MouseButton::NONE) return nullptr;
            auto press = std::make_unique<InputEventMouseButton>(button, event.type == SDL_MOUSEBUTTONDOWN,
                                                                 Vector2{float(event.button.x), float(event.button.y)} * scale);
            // clicks counts on through a quick series, so the second press is a double click,
            // while the first, the third and all releases are not.
            press->double_click = press->pressed && event.button.clicks == 2;
            press->modifiers = modifiers_from_sdl(static_cast<Uint16>(SDL_GetModState()));
            return press;
        }
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) return nullptr;
            // SDL reports a flipped wheel with its signs reversed; the factor undoes that, so a
            // flipped y of -1 becomes 1.
            const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            auto wheel = std::make_unique<InputEventMouseWheel>(
                Vector2{float(event.wheel.x) * flip, float(event.wheel.y) * flip}, Vector2{float(mx), float(my)} * scale);
            wheel->modifiers = modifiers_from_sdl(static_cast<Uint16>(SDL_GetModState()));
            return wheel;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP: {
            // Finger positions stay 0..1 of the window here; the window scales them to the view.
            auto touch = std::make_unique<InputEventScreenTouch>(static_cast<int>(event.tfinger.fingerId),
                                                                 event.type == SDL_FINGERDOWN,
                                                                 Vector2{event.tfinger.x, event.tfinger.y});
            touch->device = 1;
            return touch;
        }
        case SDL_FINGERMOTION: {
            auto drag = std::make_unique<InputEventScreenDrag>();
            // Converted as in the touch events above, so a drag can be matched to the press that
            // began it.
            drag->index = static_cast<int>(event.tfinger.fingerId);
            drag->position = {event.tfinger.x, event.tfinger.y};
            // The movement is a fraction of the window too, so whoever scales the position must
            // scale this with it.
            drag->relative = {event.tfinger.dx, event.tfinger.dy};
            drag->device = 1;
            return drag;
        }
        default: return nullptr;
    }
}

}  // namespace engine

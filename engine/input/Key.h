#pragma once
// Key, modifier and mouse button codes of the input layer. A printable key's
// code is its character (letters upper case: A is 65); other keys sit above
// SPECIAL. These numbers are stored by the game server with the player's
// bindings, so they must never be renumbered.

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

enum class Key : std::uint32_t {
    NONE = 0,
    SPACE = 32, APOSTROPHE = 39, COMMA = 44, MINUS = 45, PERIOD = 46, SLASH = 47,
    KEY_0 = 48, KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9,
    SEMICOLON = 59, EQUAL = 61,
    A = 65, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    BRACKET_LEFT = 91, BACKSLASH = 92, BRACKET_RIGHT = 93, QUOTE_LEFT = 96,

    SPECIAL = 0x1000000,
    ESCAPE, TAB, BACKSPACE, ENTER, KP_ENTER, INSERT, DELETE, PAUSE, PRINT, HOME, END,
    LEFT, UP, RIGHT, DOWN, PAGE_UP, PAGE_DOWN,
    SHIFT, CTRL, META, ALT, CAPS_LOCK, NUM_LOCK, SCROLL_LOCK, MENU,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    F13, F14, F15, F16, F17, F18, F19, F20, F21, F22, F23, F24,
    KP_0, KP_1, KP_2, KP_3, KP_4, KP_5, KP_6, KP_7, KP_8, KP_9,
    KP_MULTIPLY, KP_DIVIDE, KP_SUBTRACT, KP_ADD, KP_PERIOD,
};

// Which of two twin keys (left or right Shift, ...) is meant.
enum class KeyLocation : std::uint8_t { UNSPECIFIED = 0, LEFT = 1, RIGHT = 2 };

// Held modifiers as a bit set.
enum KeyModifier : std::uint8_t {
    MOD_NONE = 0,
    MOD_SHIFT = 1u << 0,
    MOD_CTRL = 1u << 1,
    MOD_ALT = 1u << 2,
    MOD_META = 1u << 3,
};

enum class MouseButton : std::uint8_t { NONE = 0, LEFT = 1, RIGHT = 2, MIDDLE = 3, BACK = 4, FORWARD = 5 };

// "A", "Escape", "F5", "Kp 7", ...; a code without a name is written as its
// number. key_from_name accepts the same names (any case) and answers NONE
// for an unknown one.
[[nodiscard]] std::string key_name(Key key);
[[nodiscard]] Key key_from_name(std::string_view name);
[[nodiscard]] std::string mouse_button_name(MouseButton button);
// The modifier a modifier key itself sets (Shift -> MOD_SHIFT), else MOD_NONE.
[[nodiscard]] KeyModifier modifier_of_key(Key key);

}  // namespace engine

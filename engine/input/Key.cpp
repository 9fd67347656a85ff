#include "engine/input/Key.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <utility>

namespace engine {

namespace {
using KeyEntry = std::pair<Key, std::string_view>;
constexpr std::array<KeyEntry, 40> NAMED_KEYS = {{
    {Key::SPACE, "Space"},         {Key::ESCAPE, "Escape"},       {Key::TAB, "Tab"},
    {Key::BACKSPACE, "Backspace"}, {Key::ENTER, "Enter"},         {Key::KP_ENTER, "Kp Enter"},
    {Key::INSERT, "Insert"},       {Key::DELETE, "Delete"},       {Key::PAUSE, "Pause"},
    {Key::PRINT, "Print"},         {Key::HOME, "Home"},           {Key::END, "End"},
    {Key::LEFT, "Left"},           {Key::UP, "Up"},               {Key::RIGHT, "Right"},
    {Key::DOWN, "Down"},           {Key::PAGE_UP, "PageUp"},      {Key::PAGE_DOWN, "PageDown"},
    {Key::SHIFT, "Shift"},         {Key::CTRL, "Ctrl"},           {Key::META, "Meta"},
    {Key::ALT, "Alt"},             {Key::CAPS_LOCK, "CapsLock"},  {Key::NUM_LOCK, "NumLock"},
    {Key::SCROLL_LOCK, "ScrollLock"}, {Key::MENU, "Menu"},        {Key::KP_MULTIPLY, "Kp Multiply"},
    {Key::KP_DIVIDE, "Kp Divide"}, {Key::KP_SUBTRACT, "Kp Subtract"}, {Key::KP_ADD, "Kp Add"},
    {Key::KP_PERIOD, "Kp Period"}, {Key::APOSTROPHE, "Apostrophe"}, {Key::COMMA, "Comma"},
    {Key::MINUS, "Minus"},         {Key::PERIOD, "Period"},       {Key::SLASH, "Slash"},
    {Key::SEMICOLON, "Semicolon"}, {Key::EQUAL, "Equal"},         {Key::BACKSLASH, "Backslash"},
    {Key::QUOTE_LEFT, "QuoteLeft"},
}};

std::uint32_t code(Key k) { return static_cast<std::uint32_t>(k); }

bool same_text(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

std::string key_name(Key key) {
    for (const auto& [k, name] : NAMED_KEYS)
        if (k == key) return std::string(name);
    std::uint32_t c = code(key);
    if (c >= code(Key::F1) && c <= code(Key::F24)) return "F" + std::to_string(c - code(Key::F1) + 1);
    if (c >= code(Key::KP_0) && c <= code(Key::KP_9)) return "Kp " + std::to_string(c - code(Key::KP_0));
    if (c > 32 && c < 127) return std::string(1, static_cast<char>(c));
    if (key == Key::NONE) return "None";
    return std::to_string(c);
}

Key key_from_name(std::string_view name) {
    for (const auto& [k, entry] : NAMED_KEYS)
        if (same_text(entry, name)) return k;
    if (name.size() == 1 && name[0] > 32 && name[0] < 127)
        return static_cast<Key>(std::toupper(static_cast<unsigned char>(name[0])));
    // "Kp 0".."Kp 9" and "F1".."F24": a prefix, then a number in [lowest, highest].
    auto numbered = [&](std::string_view prefix, Key first, std::uint32_t lowest, std::uint32_t highest) -> Key {
        if (name.size() <= prefix.size() || !same_text(name.substr(0, prefix.size()), prefix)) return Key::NONE;
        std::uint32_t n = 0;
        auto rest = name.substr(prefix.size());
        auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
        if (ec != std::errc() || ptr != rest.data() + rest.size() || n < lowest || n > highest) return Key::NONE;
        return static_cast<Key>(code(first) + n - lowest);
    };
    if (Key k = numbered("Kp ", Key::KP_0, 0, 9); k != Key::NONE) return k;
    return numbered("F", Key::F1, 1, 24);
}

std::string mouse_button_name(MouseButton button) {
    switch (button) {
        case MouseButton::LEFT: return "Left Mouse Button";
        case MouseButton::RIGHT: return "Right Mouse Button";
        case MouseButton::MIDDLE: return "Middle Mouse Button";
        case MouseButton::BACK: return "Back Mouse Button";
        case MouseButton::FORWARD: return "Forward Mouse Button";
        default: return "No Mouse Button";
    }
}

KeyModifier modifier_of_key(Key key) {
    switch (key) {
        case Key::SHIFT: return MOD_SHIFT;
        case Key::CTRL: return MOD_CTRL;
        case Key::ALT: return MOD_ALT;
        case Key::META: return MOD_META;
        default: return MOD_NONE;
    }
}

}  // namespace engine

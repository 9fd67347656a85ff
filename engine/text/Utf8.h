#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

inline constexpr char32_t REPLACEMENT = 0xFFFD;

// Decodes the character at `pos` and moves `pos` past it. Malformed or overlong bytes, surrogates and
// values past U+10FFFF decode as U+FFFD one byte at a time, so decoding never stalls or skips text.
[[nodiscard]] char32_t decode(std::string_view text, std::size_t& pos);
void append(std::string& out, char32_t code_point);
[[nodiscard]] std::string encode(char32_t code_point);

// Marks, variation selectors and joiners draw with the character before them.
[[nodiscard]] bool is_combining(char32_t c);
[[nodiscard]] bool is_space(char32_t c);
// Scripts written without spaces, where a line may break between any two characters.
[[nodiscard]] bool breaks_anywhere(char32_t c);

}  // namespace engine::utf8

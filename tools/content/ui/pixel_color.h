#pragma once
// Colours of the interface art written as 0xRRGGBB, as the palettes are listed.

#include <cstdint>

#include "engine/core/Color.h"

namespace ui_art {

[[nodiscard]] inline engine::Color rgb(std::uint32_t v, int alpha = 255) {
    return engine::Color::from_rgba8(static_cast<int>((v >> 16) & 0xff), static_cast<int>((v >> 8) & 0xff),
                                     static_cast<int>(v & 0xff), alpha);
}

}  // namespace ui_art

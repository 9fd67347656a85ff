#pragma once
// What the measuring tools share before they sample: which renderer draws (a run without one
// is refused; a software rasteriser is measured but named as such), and a main loop with no
// frame-rate cap and no vertical sync.

#include <string>
#include <string_view>

namespace engine {
class SceneTree;
}

namespace tools {

struct RendererFacts {
    std::string renderer;  // GL_RENDERER, or "recording" with no renderer at all (--headless)
    std::string adapter;   // GL_VENDOR
    bool drawing = false;  // false only for the recording renderer
    bool software = false; // a software rasteriser: GPU times and vsync mean nothing there

    [[nodiscard]] static RendererFacts of(const engine::SceneTree& tree);
    [[nodiscard]] static bool is_software(std::string_view renderer);
};

inline constexpr std::string_view NOT_MEASURED = "not measured";

// Removes the frame-rate cap and switches vertical sync off where a window exists. Gives
// "disabled", or NOT_MEASURED when nothing could be switched (no window, or software drawing).
[[nodiscard]] std::string unlock_frame_rate(const RendererFacts& facts);

// Whether a place filter, lower-cased, is part of a place label ("" keeps every place).
[[nodiscard]] bool place_filter_keeps(std::string_view label, std::string_view filter);

// The engine's version text and the trimmed packaged data/VERSION (empty when unreadable).
[[nodiscard]] std::string engine_text();
[[nodiscard]] std::string packaged_revision();

}  // namespace tools

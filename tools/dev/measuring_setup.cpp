/*
 * Gathers what a measuring tool needs to know or set before it samples. RendererFacts::of() reads
 * the renderer from the root viewport, and unlock_frame_rate() uses those facts to decide what to
 * report. The remaining functions are independent helpers for filtering places and for naming the
 * engine and the packaged data.
 */
#include "tools/dev/measuring_setup.h"

#include <algorithm>
#include <cctype>

#include "engine/core/SceneTree.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/platform/WindowControl.h"
#include "engine/render/Viewport.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "tools/dev/dev_tool.h"

namespace tools {

RendererFacts RendererFacts::of(const engine::SceneTree& tree) {
    RendererFacts facts;
    const auto* root = dynamic_cast<const engine::Viewport*>(tree.get_root_view());
    if (root) {
        facts.renderer = root->get_render_info().renderer_name;
        facts.adapter = root->get_render_info().adapter_name;
    }
    facts.drawing = ToolRun::draws_pictures(facts.renderer);
    // The name is tested only when something draws, so software never holds without drawing.
    facts.software = facts.drawing && is_software(facts.renderer);
    return facts;
}

bool RendererFacts::is_software(std::string_view renderer) {
    std::string lower(renderer);
    // The character goes through unsigned char because std::tolower is undefined for negative
    // values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const std::string_view word : {"llvmpipe", "softpipe", "swrast", "software", "lavapipe", "swiftshader"})
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

std::string unlock_frame_rate(const RendererFacts& facts) {
    engine::WindowControl* window = nullptr;
    if (game::Global* global = game::Global::get()) window = global->window();
    if (!window) return std::string(NOT_MEASURED);
    // Both switches are made under software drawing as well; only the returned text differs there.
    window->set_max_fps(0);
    window->set_vsync(false);
    return facts.software ? std::string(NOT_MEASURED) : "disabled";
}

bool place_filter_keeps(std::string_view label, std::string_view filter) {
    std::string lower(filter);
    // Only the filter is lower-cased: "CAVE" keeps the label "cave 2", while the label is compared
    // as it stands.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return label.find(lower) != std::string_view::npos;
}

std::string engine_text() { return std::string(game::Log::ENGINE_VERSION); }

std::string packaged_revision() {
    const auto path = engine::Paths::data_path("data/VERSION");
    if (!path) return {};
    const std::string text = engine::Files::read_text(*path).value_or(std::string());
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    // Cannot fail here, since a non-blank character was found above. For " ab1\n" first is 1 and
    // last is 3, which gives the three characters "ab1".
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace tools

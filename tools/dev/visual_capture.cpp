/*
 * Puts a registered scene into a SubViewport of the requested size, fills it with sample data and
 * saves the drawn result as a PNG. `run` does the setup and returns pending; `resume` then counts
 * down frames and writes the picture. `_request` and `_viewport` carry the work between them, so
 * `resume` needs a `run` that got through its setup.
 */
#include "tools/dev/visual_capture.h"

#include <cerrno>
#include <memory>

#include "engine/core/SceneTree.h"
#include "engine/core/Timer.h"
#include "engine/render/SubViewport.h"
#include "src/dev/review/visual_sample_data.h"
#include "src/ui/components/window_frame.h"

namespace tools {

using game::VisualFixture;

void VisualCapture::hold_still(engine::Node& node) {
    node.set_process(false);
    node.set_physics_process(false);
    node.set_process_input(false);
    node.set_process_unhandled_input(false);
    if (auto* timer = dynamic_cast<engine::Timer*>(&node)) timer->stop();
    for (int i = 0; i < node.get_child_count(); ++i) hold_still(*node.get_child(i));
}

int VisualCapture::run(ToolRun& run) {
    const auto request = VisualFixture::parse(run.args);
    if (!request) {
        run.err(VisualFixture::USAGE);
        return TOOL_USAGE;
    }
    _request = *request;
    // The registry is asked first, so an unregistered name ends with this tool's own message and
    // status 3.
    std::unique_ptr<engine::Node> scene =
        run.tree.has_scene(_request.scene) ? run.tree.instantiate(_request.scene) : nullptr;
    if (!scene) {
        run.err("Cannot load scene: " + _request.scene);
        return 3;
    }
    auto view = std::make_unique<engine::SubViewport>("VisualCaptureView");
    view->set_size(_request.size);
    view->set_transparent_background(false);
    view->set_update_mode(engine::SubViewport::UpdateMode::ALWAYS);
    _viewport = static_cast<engine::SubViewport*>(run.tree.get_root()->add_child(std::move(view)));

    const VisualFixture::Scene kind = VisualFixture::scene_of(_request.scene);
    engine::Node* shown = _viewport->add_child(std::move(scene));
    // Reaches only nodes present now; nodes that seeding adds later are not stilled by this call.
    if (!VisualFixture::keeps_behaviour(kind, _request.output)) hold_still(*shown);
    // A window scene that starts closed is still captured as laid out.
    if (auto* item = dynamic_cast<engine::CanvasItem*>(shown)) item->set_visible(true);
    std::vector<std::string> missing;
    for (const VisualFixture::Case sample : VisualFixture::cases(kind, _request.output))
        game::VisualSampleData::seed(sample, *shown, _request.size, _request.output, &missing);
    // A missing path is reported but does not stop the capture or change its status.
    for (const std::string& path : missing) run.err("visual_capture: no " + path + " in " + _request.scene);

    if (kind == VisualFixture::Scene::HUD) {
        // The HUD as the player sees it: inside the game's own frame.
        auto* frame = static_cast<game::WindowFrame*>(_viewport->add_child(std::make_unique<game::WindowFrame>()));
        hold_still(*frame);
        frame->show();
        for (const char* part : {"GameTopBar", "GameFrame"})
            if (auto* item = dynamic_cast<engine::CanvasItem*>(frame->find_child(part))) item->set_visible(true);
    }
    return TOOL_PENDING;
}

int VisualCapture::resume(ToolRun& run, double) {
    // With SETTLE_FRAMES at 2, the first call lowers the count to 1 and waits; the second reaches
    // 0 and saves.
    if (--_frames_left > 0) return TOOL_PENDING;
    engine::SubViewport* view = _viewport.get();
    // Cleared so that the number printed below does not come from an earlier call. If the save
    // fails without setting it, 1 is printed.
    errno = 0;
    if (!view || !view->get_image().save_png(_request.output)) {
        run.err("Cannot save capture: " + _request.output + " (error " + std::to_string(errno ? errno : 1) + ")");
        return 4;
    }
    run.out("Saved visual capture: " + _request.output);
    return TOOL_DONE;
}

}  // namespace tools

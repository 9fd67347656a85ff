/*
 * Draws an area telegraph and a white control square into an offscreen view, then measures both
 * regions of the resulting picture and saves it as a PNG. run() builds the scene and returns
 * pending; resume() is then called until enough frames have passed and gives the final status. The
 * view handle, the output path and the frame countdown carry the state between them.
 */
#include "tools/dev/aoe_render_probe.h"

#include <cerrno>
#include <filesystem>
#include <memory>

#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/render/Node2D.h"
#include "engine/render/SubViewport.h"
#include "src/dev/review/region_stats.h"
#include "src/effects/aoe_indicator_vfx.h"

namespace tools {

namespace {

// The white square that tells a view drawing nothing at all from a telegraph that does not draw.
class ControlSquare : public engine::Node2D {
public:
    ControlSquare() : engine::Node2D("ControlSquare") {}
    void _draw() override {
        // The square fills the same region that resume() measures, so changing the constant moves
        // both together.
        const engine::Rect2i r = AoeRenderProbe::CONTROL_REGION;
        draw_rect({static_cast<float>(r.position.x), static_cast<float>(r.position.y), static_cast<float>(r.size.x),
                   static_cast<float>(r.size.y)},
                  engine::Color{1, 1, 1, 1});
    }
};

}  // namespace

int AoeRenderProbe::run(ToolRun& run) {
    if (run.args.size() > 1 || (run.args.size() == 1 && !std::filesystem::path(run.args[0]).is_absolute())) {
        run.err("Usage: aoe_render_probe -- [absolute-output.png]");
        return TOOL_USAGE;
    }
    _output = run.args.empty() ? (engine::Paths::user_data_dir() / DEFAULT_FILE).string() : run.args[0];

    auto view = std::make_unique<engine::SubViewport>("AoeProbeView");
    view->set_size(VIEW_SIZE);
    // Pixels that no node draws stay transparent, so the measured regions show only what was
    // drawn.
    view->set_transparent_background(true);
    // The picture is read some frames later, so the view has to keep redrawing until then.
    view->set_update_mode(engine::SubViewport::UpdateMode::ALWAYS);
    // The tree takes ownership of the view; the member is only a handle, which resume() checks
    // before use.
    _viewport = static_cast<engine::SubViewport*>(run.tree.get_root()->add_child(std::move(view)));
    auto* holder = _viewport->add_new<engine::Node2D>("Telegraphs");
    auto* telegraph = holder->add_new<game::AoEIndicatorVFX>();
    if (!telegraph->configure_cast_countdown(-1, 1, "rain_of_arrows", {128.0f, 128.0f}, 0, "area_enemies", 2, 8, 3000)) {
        run.err("hostile AoE countdown configuration failed");
        return REFUSED;
    }
    _viewport->add_new<ControlSquare>();
    return TOOL_PENDING;
}

int AoeRenderProbe::resume(ToolRun& run, double) {
    // The count drops before the test, so a start value of 3 would give two pending calls and
    // measure on the third.
    if (--_frames_left > 0) return TOOL_PENDING;
    engine::SubViewport* view = _viewport.get();
    if (!view) return run.fail("AOE_RENDER_PROBE", "the view went away");
    const engine::Image picture = view->get_image();
    const game::RegionStats indicator = game::RegionStats::of(picture, INDICATOR_REGION);
    const game::RegionStats control = game::RegionStats::of(picture, CONTROL_REGION);
    // Both measurements are printed before saving, so they are still reported when the file cannot
    // be written.
    run.out("indicator=" + indicator.to_json());
    run.out("control=" + control.to_json());
    // Clearing errno keeps an older error out of the message; if saving fails without setting it,
    // 1 is printed.
    errno = 0;
    if (!picture.save_png(_output)) {
        run.err("Unable to save " + _output + ": " + std::to_string(errno ? errno : 1));
        return NOT_SAVED;
    }
    return game::RegionStats::probe_status(indicator, control);
}

}  // namespace tools

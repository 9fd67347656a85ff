#pragma once
// The frame of the review tools that photograph the saved organic map against the server's
// export of it: they refuse a run that draws nothing, need the map's packaged folder, read the
// export and its digest, wait for the map's streaming to settle before each picture, and
// write their manifests with sorted keys and one tab per level.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/ObjectRef.h"
#include "engine/core/Value.h"
#include "src/dev/review/map_export.h"
#include "tools/dev/world_capture_base.h"

namespace engine {
class AnimatedSprite2D;
class Camera2D;
}  // namespace engine

namespace tools {

class SavedMapCapture : public WorldCaptureBase {
public:
    // For a map that never settles, not a slow machine: a checked build beside a full test run took 35 s.
    static constexpr double STREAMING_TIMEOUT_S = 90.0;
    static constexpr double CALENDAR_DAY = 0.0;

    // Runs `_run` without the base's argument rule: these tools check their own.
    [[nodiscard]] int run(ToolRun& run) override;

protected:
    // One "TAG FAIL: message" line and status 1; later steps are dropped.
    void _fail(const std::string& message);
    // False (after failing "A real GPU renderer is required; " + why) for a run without a renderer.
    [[nodiscard]] bool _require_renderer(std::string_view why = "headless output is not visual proof");
    // The map's folder when its name is a map id naming a folder under data/maps; else none
    // (after failing with `missing` + "data/maps/" + the name).
    [[nodiscard]] std::optional<std::filesystem::path> _require_map_folder(
        std::string_view missing = "Saved map folder is missing: ");
    // The export as a JSON object of the saved map (with its 32-cell chunks when asked), its
    // digest in `_export_sha256`; else fails with `wrong`, or with the export's own fault.
    [[nodiscard]] std::optional<game::MapExport> _read_export(const std::string& wrong, bool whole_chunks);
    // Whether the export's digest is still the one read.
    [[nodiscard]] bool _export_unchanged() const;
    // Runs `next` once the map has nothing queued to build or unload, its atmosphere nothing to
    // rebuild, and the review actor
    // wears its outfit; fails when that takes longer than 30 s.
    void _after_streaming(const std::string& what, std::function<void()> next);
    // Rain, snow, storm and lightning all 0 with the motion frozen at 123 s.
    void _calm_weather();
    [[nodiscard]] engine::Camera2D* _camera() const;
    // Writes the manifest with sorted keys and one tab per level; false when it cannot.
    [[nodiscard]] bool _write_manifest(const std::string& file, const engine::Value& manifest) const;
    // Writes `text` as the file `file` of the output folder; false when it cannot.
    [[nodiscard]] bool _write_output(const std::string& file, const std::string& text) const;

    bool _failed = false;
    std::string _map_name{game::MapExport::MAP_NAME};
    std::string _export_path;
    std::string _export_sha256;
    engine::ObjectRef<engine::AnimatedSprite2D> _actor_sprite;

private:
    void _poll_streaming(const std::string& what, std::function<void()> next, std::uint64_t started_usec);
};

}  // namespace tools

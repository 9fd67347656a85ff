/*
 * Gives the saved-map tools their run entry, their checks before a picture is taken and their wait
 * for a settled map. The checks report through _fail, which ends the run, so a caller that gets
 * false or nothing back can simply return. The export's digest is kept from the first read and can
 * be compared with the file again later. The wait is a queued step that queues itself again, a
 * frame at a time, until the map, its atmosphere and the actor's outfit are ready, and then calls
 * the continuation.
 */
#include "tools/dev/saved_map_capture.h"

#include <filesystem>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/Paths.h"
#include "engine/io/Sha256.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/Camera2D.h"
#include "engine/render/Node2D.h"
#include "engine/render/Viewport.h"
#include "src/map/game_map.h"
#include "src/map/map_atmosphere.h"
#include "tools/dev/map_names.h"
#include "tools/dev/review_actor.h"
#include "tools/dev/sorted_json.h"

namespace tools {

namespace fs = std::filesystem;
using engine::Value;

int SavedMapCapture::run(ToolRun& run) {
    _run_state = &run;
    _run();
    if (_failed) return TOOL_FAILED;
    return resume(run, 0.0);
}

void SavedMapCapture::_fail(const std::string& message) {
    // The first failure wins: a later call neither prints a second line nor ends the run again
    // with another status.
    if (_failed) return;
    _failed = true;
    _finish_now(_run_state->fail(_tag(), message));
}

bool SavedMapCapture::_require_renderer(std::string_view why) {
    if (ToolRun::draws_pictures(_run_state->renderer_name())) return true;
    _fail("A real GPU renderer is required; " + std::string(why));
    return false;
}

std::optional<fs::path> SavedMapCapture::_require_map_folder(std::string_view missing) {
    const auto maps = engine::Paths::data_path("data/maps");
    // The tests run from left to right, so *maps is read only when the data folder was found.
    const auto folder = is_map_id(_map_name) && maps ? confined(*maps, _map_name) : std::nullopt;
    std::error_code error;
    if (folder && fs::is_directory(*folder, error)) return folder;
    _fail(std::string(missing) + "data/maps/" + _map_name);
    return std::nullopt;
}

std::optional<game::MapExport> SavedMapCapture::_read_export(const std::string& wrong, bool whole_chunks) {
    const auto path = engine::Paths::data_path(std::string(game::MapExport::PATH));
    // The digest is of the very bytes read, so the checks and the recorded digest agree.
    const auto text = path ? engine::Files::read_text(*path) : std::nullopt;
    const auto json = text ? engine::Json::parse(*text) : std::nullopt;
    // A missing file, broken JSON and a map that is not the saved one all end in the caller's
    // message; a fault met while reading the map is reported in the export's own words from `why`.
    if (!json || !game::MapExport::is_saved(*json, whole_chunks)) {
        _fail(wrong);
        return std::nullopt;
    }
    std::string why;
    auto map = game::MapExport::read(*json, &why);
    if (!map) {
        _fail(why);
        return std::nullopt;
    }
    _export_path = path->string();
    _export_sha256 = engine::Sha256::hex_of_text(*text);
    return map;
}

bool SavedMapCapture::_export_unchanged() const { return engine::Sha256::hex_of_file(_export_path) == _export_sha256; }

void SavedMapCapture::_after_streaming(const std::string& what, std::function<void()> next) {
    // The time limit runs from this call, not from the first poll, and at least one frame passes
    // before the map is looked at.
    const std::uint64_t started = engine::Clock::ticks_usec();
    _wait_frames(1);
    _then([this, what, next = std::move(next), started]() mutable { _poll_streaming(what, std::move(next), started); });
}

void SavedMapCapture::_poll_streaming(const std::string& what, std::function<void()> next, std::uint64_t started_usec) {
    const game::GameMap* map = _map.get();
    const game::MapAtmosphere* atmosphere = map ? map->atmosphere() : nullptr;
    const bool streaming = map && (map->streaming_backlog() > 0 || (atmosphere && atmosphere->is_rebuild_pending()));
    // dress() is asked only once the map is quiet, because || stops at the first true. It returns
    // true for a null sprite, so a tool without an actor waits for the map alone.
    if (streaming || !ReviewActor::dress(_actor_sprite.get())) {
        // The limit is tested only while something is still pending: a map found settled at 91 s
        // goes on to `next`, one still busy then fails.
        if (static_cast<double>(engine::Clock::ticks_usec() - started_usec) / 1e6 > STREAMING_TIMEOUT_S)
            return _fail(streaming ? "The map was still streaming after " + std::to_string(static_cast<int>(STREAMING_TIMEOUT_S)) + " s: " + what
                                   : "The review player's outfit did not load within " + std::to_string(static_cast<int>(STREAMING_TIMEOUT_S)) + " s: " + what);
        _wait_frames(1);
        // Each poll moves `next` into the step that follows it; `mutable` is needed because moving
        // out of a capture changes the lambda.
        _then([this, what, next = std::move(next), started_usec]() mutable {
            _poll_streaming(what, std::move(next), started_usec);
        });
        return;
    }
    next();
}

void SavedMapCapture::_calm_weather() {
    game::GameMap* map = _map.get();
    game::MapAtmosphere* atmosphere = map ? map->atmosphere() : nullptr;
    if (!atmosphere) return;
    atmosphere->preview_weather = {
        {"animation_time", 123.0}, {"lightning", 0.0}, {"rain", 0.0}, {"snow", 0.0}, {"storm", 0.0}};
    atmosphere->_process(0.0);
}

engine::Camera2D* SavedMapCapture::_camera() const {
    // Null without a scene, without a child of that name, or when that child is not a Camera2D.
    return _scene ? dynamic_cast<engine::Camera2D*>(_scene->find_child("Camera", false)) : nullptr;
}

bool SavedMapCapture::_write_manifest(const std::string& file, const Value& manifest) const {
    return _write_output(file, sorted_json(manifest, 1) + "\n");
}

bool SavedMapCapture::_write_output(const std::string& file, const std::string& text) const {
    // write_atomic hands back a value that tests true on failure, so the negation makes true mean
    // written.
    return !engine::Files::write_atomic(fs::path(_out) / file, text);
}

}  // namespace tools

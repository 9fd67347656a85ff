// Streaming diagnostics of one map: the window and chunk lines, each chunk's cost by
// stage, slow steps, the streaming batch and the first frames after a chunk is
// attached. Lines are written only while their debug category is on.

#include <cstdio>

#include "engine/core/SceneTree.h"
#include "engine/render/Viewport.h"
#include "engine/tile/TileMapLayer.h"
#include "src/map/debug_text.h"
#include "src/map/game_map.h"
#include "src/core/log.h"

namespace game {

namespace {

// Asked before any text is formatted, so a disabled category costs no string building; without a
// log every category counts as off.
bool category_on(std::string_view category) {
    const Log* log = Log::get();
    return log && log->on(category);
}

void report(std::string_view category, std::string_view event, const std::string& text) {
    if (Log* log = Log::get()) log->debug(category, event, {{"report", text}});
}

std::uint64_t frame_now() {
    const engine::SceneTree* tree = engine::SceneTree::current();
    return tree ? tree->get_frame() : 0;
}

std::uint64_t draw_calls_now() {
    const engine::SceneTree* tree = engine::SceneTree::current();
    const auto* view = tree ? dynamic_cast<const engine::Viewport*>(tree->get_root_view()) : nullptr;
    return view ? view->get_render_stats().draw_calls : 0;
}

std::size_t node_count_now() {
    const engine::SceneTree* tree = engine::SceneTree::current();
    return tree ? tree->get_node_count() : 0;
}

std::string describe_step(int stage, const std::string& key) {
    return std::string(GameMap::STAGE_NAMES[static_cast<std::size_t>(stage)]) + " on " + key;
}

// Both conditions are needed for a line: the step used up the budget and the "map" category is on.
void report_if_slow(const std::string& what, std::int64_t spent_us) {
    if (spent_us < GameMap::STREAM_BUDGET_US || !category_on("map")) return;
    report("map", "chunk_step_slow",
           debug_text("[Chunks] SLOW %s: %.1f ms (budget %.1f ms)", what.c_str(),
                      static_cast<double>(spent_us) / 1000.0, static_cast<double>(GameMap::STREAM_BUDGET_US) / 1000.0));
}

}  // namespace

void GameMap::_note_window_line(bool immediate, engine::Vector2i tile) const {
    if (!category_on("map")) return;
    report("map", "chunk_window",
           debug_text("[Chunks] window -> chunk %d,%d floor %d, prefetch reach (%d,%d), at tile %d,%d%s", _window.x,
                      _window.y, _window.z, _window_reach.x, _window_reach.y, tile.x, tile.y,
                      immediate ? " [immediate]" : ""));
}

// Walks all loaded chunks to count them, hence the category check first. An entry without a node
// is a void chunk: it counts as loaded but has nothing to show.
void GameMap::_note_chunk_line(bool attached, const std::string& key, std::string_view how) const {
    if (!category_on("map")) return;
    int built = 0;
    int empty = 0;
    for (const auto& [k, loaded] : loaded_chunk_scenes) (loaded.node ? built : empty) += 1;
    report("map", "chunk_state",
           debug_text("[Chunks] %s chunk %s (%.*s) | in memory: %d built + %d void | building: %zu, unloading: %zu",
                      attached ? "+" : "-", key.c_str(), static_cast<int>(how.size()), how.data(), built, empty,
                      _pending_order.size(), _unload_queue.size()));
}

// Books one stage step twice: under its chunk, only while "map" is on, and in the batch totals
// regardless of the category.
void GameMap::_note_step(const std::string& key, int stage, std::int64_t spent_us) {
    if (category_on("map")) {
        auto [it, fresh] = _chunk_cost.try_emplace(key);
        ChunkCost& cost = it->second;
        // Only the first step of a chunk stamps the frame, which later gives the number of frames
        // the chunk took.
        if (fresh) cost.frame = frame_now();
        cost.stages[static_cast<std::size_t>(stage)] += spent_us;
        // Kept apart from the time, so a stage that ran but measured 0 us is still listed in the
        // cost line.
        cost.stepped[static_cast<std::size_t>(stage)] = true;
        ++cost.steps;
        cost.total += spent_us;
    }
    _batch.us += spent_us;
    // The empty-name test lets the first step become the worst even at 0 us, so the batch line has
    // a step to name.
    if (spent_us > _batch.worst || _batch.worst_what.empty()) {
        _batch.worst = spent_us;
        _batch.worst_what = describe_step(stage, key);
    }
    // The budget is tested here as well so that the description is built only for a slow step, not
    // for every one.
    if (spent_us >= STREAM_BUDGET_US) report_if_slow(describe_step(stage, key), spent_us);
}

// Unloading adds to the batch's total time but does not compete for its worst step and has no
// per-chunk cost.
void GameMap::_note_unload(const std::string& key, std::int64_t spent_us) {
    _batch.us += spent_us;
    if (spent_us >= STREAM_BUDGET_US) report_if_slow("unload " + key, spent_us);
}

// Writes the cost line gathered by _note_step and forgets the chunk. There is no entry if the
// chunk was never stepped while "map" was on.
void GameMap::_note_chunk_left_queue(const std::string& key) {
    const auto it = _chunk_cost.find(key);
    if (it == _chunk_cost.end()) return;
    const ChunkCost& cost = it->second;
    std::string stages;
    for (std::size_t i = 0; i < STAGE_NAMES.size(); ++i) {
        if (!cost.stepped[i]) continue;
        if (!stages.empty()) stages += ' ';
        stages += std::string(STAGE_NAMES[i]) + debug_text(" %.1f", static_cast<double>(cost.stages[i]) / 1000.0);
    }
    // The frame count includes both ends: first stepped in frame 100 and finished in frame 102
    // makes 3 frames.
    if (category_on("map"))
        report("map", "chunk_cost",
               debug_text("[Chunks] chunk %s cost %.1f ms over %d steps / %llu frames | %s", key.c_str(),
                          static_cast<double>(cost.total) / 1000.0, cost.steps,
                          static_cast<unsigned long long>(frame_now() - cost.frame + 1), stages.c_str()));
    // Runs even when the category has been switched off meanwhile, so entries do not pile up and a
    // chunk loaded again starts from zero.
    _chunk_cost.erase(it);
}

// Counts the chunk for the open batch, then starts a draw watch if none is running. One chunk is
// watched at a time; those attached during a watch are counted but not sampled.
void GameMap::_note_attach(const std::string& key, double attach_ms, ChunkNode* node) {
    if (_batch.open) ++_batch.chunks;
    if (_draw_watch.active || !category_on("draw")) return;
    DrawWatch watch;
    watch.active = true;
    watch.key = key;
    watch.left = DRAW_WATCH_FRAMES;
    watch.attach_ms = attach_ms;
    for (const auto& child : node->children())
        if (const auto* layer = dynamic_cast<const engine::TileMapLayer*>(child.get())) {
            ++watch.layers;
            watch.cells += layer->get_cell_count();
        }
    // Node and draw call counts taken here are the "before" half of the line that
    // _sample_draw_watch writes.
    watch.nodes = node_count_now();
    watch.draws = draw_calls_now();
    _draw_watch = std::move(watch);
}

// Takes one frame time per call and reports on the call that brings the countdown to zero: a watch
// started with 3 frames left writes its line on the third call.
void GameMap::_sample_draw_watch(double delta) {
    if (!_draw_watch.active) return;
    _draw_watch.ms.push_back(delta * 1000.0);
    if (--_draw_watch.left > 0) return;
    std::string frames;
    for (const double ms : _draw_watch.ms) {
        if (!frames.empty()) frames += ", ";
        frames += debug_text("%.1f", ms);
    }
    report("draw", "chunk_draw",
           debug_text(
               "[Draw] chunk %s: attach %.2f ms, frames %s | %d layers, %zu cells | nodes %zu -> %zu, draw calls "
               "%llu -> %llu",
               _draw_watch.key.c_str(), _draw_watch.attach_ms, frames.c_str(), _draw_watch.layers, _draw_watch.cells,
               _draw_watch.nodes, node_count_now(), static_cast<unsigned long long>(_draw_watch.draws),
               static_cast<unsigned long long>(draw_calls_now())));
    // Clears the active flag, which lets the next attached chunk be watched.
    _draw_watch = DrawWatch{};
}

// Calling it again while a batch is open keeps the running totals. Opening starts from a fresh
// batch, which also discards step times booked while none was open.
void GameMap::_open_batch() {
    if (_batch.open) return;
    _batch = Batch{};
    _batch.open = true;
    _batch.frame = frame_now();
}

// A batch that attached no chunk, for example one that only unloaded, closes without a line.
void GameMap::_close_batch() {
    if (!_batch.open) return;
    if (_batch.chunks > 0 && category_on("map"))
        report(
            "map", "chunk_batch",
            debug_text("[Chunks] batch done: %d chunks over %llu frames, %.1f ms of stage work, worst step %s %.1f ms",
                       _batch.chunks, static_cast<unsigned long long>(frame_now() - _batch.frame + 1),
                       static_cast<double>(_batch.us) / 1000.0, _batch.worst_what.c_str(),
                       static_cast<double>(_batch.worst) / 1000.0));
    _batch = Batch{};
}

}  // namespace game

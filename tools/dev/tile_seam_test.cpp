/*
 * Draws the same pixels once through a tile map and once as a single sprite, then measures how far
 * the two pictures differ. _run loads the fixtures and queues all further work as steps, ending
 * with _finish_run. The steps pass their results on through members: _render fills _samples or
 * _motion_picture, and the step queued right after it reads them before a later picture overwrites
 * them. Failures add up in _failures, which decides the exit code once the metrics are written.
 */
#include "tools/dev/tile_seam_test.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/core/SceneTree.h"
#include "engine/io/Json.h"
#include "engine/io/Paths.h"
#include "engine/render/CanvasLayer.h"
#include "engine/render/Node2D.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Sprite2D.h"
#include "engine/render/SubViewport.h"
#include "engine/render/Texture.h"
#include "engine/tile/TileMapLayer.h"
#include "engine/tile/TileSet.h"
#include "engine/tile/TileSetAtlasSource.h"
#include "engine/ui/ColorRect.h"
#include "tools/dev/map_names.h"

namespace tools {

namespace fs = std::filesystem;
using engine::Image;
using engine::Vector2;
using engine::Vector2i;

namespace {

// 13312 world pixels on both axes, kept as a double because it is multiplied by a fractional zoom
// before _render narrows the result to float.
constexpr double CHUNK_ORIGIN = 13 * 32 * 32;  // chunk (13, 13): the art lies far from the world's origin
constexpr int BLOCK_CELL = 22;                 // the block's first cell within the chunk
constexpr double VIEW_ANCHOR = 96.0;           // where world pixel 13312 + 704 + 16 lands at any zoom

// Must pick the same sheet tile as monolithic_of does for each cell, or the two pictures would
// differ in content and not just at the seams. A repeating fixture uses its one origin tile for
// all 16 cells.
Vector2i block_tile(const TileSeamTest::Fixture& fixture, int x, int y) {
    return fixture.repeat ? fixture.origin : fixture.origin + Vector2i{x, y};
}

// Mean difference of red, green and blue on a 0 to 255 scale; alpha is ignored. One channel off by
// a single level gives about 0.33, two such channels about 0.67, so the 0.5 threshold in compare
// lets the first pass and counts the second.
double pixel_error(const engine::Color& a, const engine::Color& b) {
    return (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b)) / 3.0 * 255.0;
}

std::string format_offset(double offset) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", offset);
    return text;
}

}  // namespace

int TileSeamTest::run(ToolRun& run) {
    std::string why;
    // The argument count is tested first, so args[0] is read only when it exists.
    if (run.args.size() != 1 || !make_output_folder(run.args[0], &why)) {
        run.err("Usage: test_tile_seams -- <absolute-output-directory>");
        return TOOL_USAGE;
    }
    return WorldCaptureBase::run(run);
}

// The origin is counted in tiles, not pixels. Bounds are checked on the last tile used: origin
// (30, 0) without repeat ends at tile (33, 3), so the sheet must be at least 1088 by 128 pixels,
// while a repeated (2, 2) needs only 96 by 96.
std::optional<Image> TileSeamTest::monolithic_of(const Image& sheet, Vector2i origin, bool repeat) {
    const Vector2i last = repeat ? origin : origin + Vector2i{3, 3};
    if (origin.x < 0 || origin.y < 0 || (last.x + 1) * TILE > sheet.get_width() || (last.y + 1) * TILE > sheet.get_height())
        return std::nullopt;
    const Image rgba = sheet.converted(Image::Format::RGBA8);
    Image block(ART_SIZE, ART_SIZE, Image::Format::RGBA8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const Vector2i tile = repeat ? origin : origin + Vector2i{x, y};
            block.blit_rect(rgba, {tile.x * TILE, tile.y * TILE, TILE, TILE}, {x * TILE, y * TILE});
        }
    return block;
}

// Finds the block on screen with the same arithmetic as the layer offset in _render, so the two
// must change together. At zoom 1.5 and phase 0.5 the block starts at 96 - 24 + 0.5 = 72.5 and is
// 192 pixels wide, and a margin of 3 pixels keeps its outer border, where art meets background,
// out of the numbers.
TileSeamTest::Metrics TileSeamTest::compare(const Image& reference, const Image& tiled, Case c) {
    const double origin = VIEW_ANCHOR - 16.0 * c.scale + c.phase;
    const int size = static_cast<int>(std::ceil(ART_SIZE * c.scale));
    const int margin = static_cast<int>(std::ceil(2.0 * c.scale));
    const int start = static_cast<int>(std::floor(origin));
    Metrics m;
    double seam_sum = 0.0, interior_sum = 0.0;
    int seam_count = 0, interior_count = 0;
    for (int y = margin; y < size - margin; ++y)
        for (int x = margin; x < size - margin; ++x) {
            const int px = start + x, py = start + y;
            // Pixels outside either picture are skipped and count towards neither average.
            if (px < 0 || py < 0 || px >= reference.get_width() || py >= reference.get_height() ||
                px >= tiled.get_width() || py >= tiled.get_height())
                continue;
            const double error = pixel_error(reference.get_pixel(px, py), tiled.get_pixel(px, py));
            m.max_rgb_mae_255 = std::max(m.max_rgb_mae_255, error);
            if (error > 0.5) ++m.changed_pixels;
            // Maps a screen pixel's centre back to its position inside a tile, in world pixels
            // from 0 up to 32.
            auto local = [&](int p) {
                const double v = std::fmod((p + 0.5 - origin) / c.scale, static_cast<double>(TILE));
                return v < 0.0 ? v + TILE : v;
            };
            const double lx = local(px), ly = local(py);
            // A pixel belongs to a seam when its centre lies within one world pixel of a tile edge
            // on either axis. With the block at 72.5 and zoom 1.5, column 119 maps to 31.33 and
            // counts as seam, while column 118 maps to 30.67 and is interior.
            if (std::min({lx, TILE - lx, ly, TILE - ly}) <= 1.0) {
                seam_sum += error;
                ++seam_count;
            } else {
                interior_sum += error;
                ++interior_count;
            }
        }
    // The floor of 1 on the divisor makes an average over no pixels 0 instead of a division by
    // zero.
    m.seam_mae_255 = seam_sum / std::max(seam_count, 1);
    m.interior_mae_255 = interior_sum / std::max(interior_count, 1);
    return m;
}

// Scans column by column, so the first match is the leftmost one. At zoom 4 and phase 0 the
// unmoved sprite should start at 96 - 16 * 4 = 32 and cover 32 pixels, and a full world pixel of
// motion shifts it to 36, well inside the window. The colour limits leave slack around the fill
// set in _test_motion and exclude the dark background.
int TileSeamTest::sprite_edge(const Image& picture) {
    for (int x = 24; x <= 79; ++x)
        for (int y = 24; y <= 71; ++y) {
            if (x >= picture.get_width() || y >= picture.get_height()) continue;
            const engine::Color p = picture.get_pixel(x, y);
            if (p.r > 0.9f && p.b > 0.7f && p.g < 0.2f) return x;
        }
    return VIEW_SIZE;
}

void TileSeamTest::_record(engine::Value record, bool print) {
    if (print) _run_state->out(engine::Json::stringify(record));
    _results.push_back(std::move(record));
}

// The queued steps keep a reference to the fixture and the raw pointer into, so both must outlive
// this call; callers pass members only. The case and flags are captured by value. motion shifts
// only the single sprite and has no effect on a tiled picture.
void TileSeamTest::_render(const Fixture& fixture, Case c, bool snap_vertices, bool smooth, bool tiled, double motion,
                           Image* into) {
    _then([this, &fixture, c, snap_vertices, smooth, tiled, motion] {
        _make_viewport({VIEW_SIZE, VIEW_SIZE});
        engine::SubViewport* view = _viewport.get();
        view->set_snap_2d_vertices_to_pixel(snap_vertices);
        auto* background = view->add_new<engine::ColorRect>("Background");
        background->set_color(engine::Color::from_rgba8(BG >> 16, (BG >> 8) & 0xff, BG & 0xff));
        background->set_size({static_cast<float>(VIEW_SIZE), static_cast<float>(VIEW_SIZE)});
        auto* world = view->add_new<engine::CanvasLayer>("World");
        world->set_layer(1);
        const float s = static_cast<float>(c.scale);
        world->set_scale({s, s});
        // Stands in for a camera: it cancels the large world position so that the block lands near
        // the view's corner. At zoom 1.5 and phase 0.5 the offset is 96 - 14032 * 1.5 + 0.5 =
        // -20951.5, which puts the block's left edge, world pixel 14016, at 72.5.
        const float at = static_cast<float>(VIEW_ANCHOR - (CHUNK_ORIGIN + BLOCK_CELL * TILE + 16) * c.scale + c.phase);
        world->set_offset({at, at});
        auto* chunk = world->add_new<engine::Node2D>("Chunk");
        chunk->set_position({static_cast<float>(CHUNK_ORIGIN), static_cast<float>(CHUNK_ORIGIN)});
        if (tiled) {
            auto source = std::make_unique<engine::TileSetAtlasSource>();
            source->set_texture(engine::Texture::create(fixture.sheet));
            source->set_texture_region_size({TILE, TILE});
            source->set_use_texture_padding(true);  // every tile bordered by its own edge pixels
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    if (!source->has_tile(block_tile(fixture, x, y))) source->create_tile(block_tile(fixture, x, y));
            auto tiles = std::make_shared<engine::TileSet>();
            tiles->set_tile_size({TILE, TILE});
            tiles->add_source(std::move(source), 0);
            auto* layer = chunk->add_new<engine::TileMapLayer>("Tiles");
            layer->set_tile_set(tiles);
            layer->set_texture_filter(engine::TextureFilter::NEAREST);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) layer->set_cell({BLOCK_CELL + x, BLOCK_CELL + y}, 0, block_tile(fixture, x, y));
            layer->update_internals();
        } else {
            auto* sprite = chunk->add_new<engine::Sprite2D>("Block");
            sprite->set_centered(false);
            sprite->set_texture_filter(engine::TextureFilter::NEAREST);
            sprite->set_texture(engine::Texture::create(fixture.monolithic));
            sprite->set_position({static_cast<float>(BLOCK_CELL * TILE + motion), static_cast<float>(BLOCK_CELL * TILE)});
        }
        if (smooth) {
            auto* over = view->add_new<engine::CanvasLayer>("Smoothing");
            over->set_layer(2);
            std::shared_ptr<engine::Shader> shader;
            if (const auto path = engine::Paths::data_path(SMOOTHING)) shader = engine::Shader::load(path->string());
            // An empty fragment body takes over when the shader file is not found or does not
            // load.
            if (!shader) shader = engine::Shader::from_source("world_smoothing", "void fragment() {}\n");
            auto material = engine::ShaderMaterial::create(std::move(shader));
            material->set_shader_parameter("world_pixel_scale", Vector2{s, s});
            auto* surface = over->add_new<engine::ColorRect>("Surface");
            surface->set_size({static_cast<float>(VIEW_SIZE), static_cast<float>(VIEW_SIZE)});
            surface->set_material(material);
        }
    });
    _wait_frames(2);
    // The picture is read before the view is freed, and the pointer is cleared so that the next
    // picture starts with a new view.
    _then_frame([this, into] {
        if (engine::SubViewport* view = _viewport.get()) {
            *into = view->get_image();
            view->queue_free();
        }
        _viewport = nullptr;
    });
    _wait_frames(1);
}

// Slots 0 and 1 hold the unsnapped pair, 2 and 3 the snapped one, with the single sprite first and
// the tile map second. The comparison is queued directly behind its two pictures because the next
// case reuses the slots.
void TileSeamTest::_compare_step(const Fixture& fixture, Case c, bool smooth, bool snap_vertices) {
    const std::size_t slot = snap_vertices ? 2 : 0;
    _render(fixture, c, snap_vertices, smooth, false, 0.0, &_samples[slot]);
    _render(fixture, c, snap_vertices, smooth, true, 0.0, &_samples[slot + 1]);
    _then([this, &fixture, c, smooth, snap_vertices, slot] {
        const Metrics m = compare(_samples[slot], _samples[slot + 1], c);
        engine::Value record{{"changed_pixels", m.changed_pixels},   {"fixture", fixture.name},
                             {"interior_mae_255", m.interior_mae_255}, {"max_rgb_mae_255", m.max_rgb_mae_255},
                             {"phase", c.phase},                      {"scale", c.scale},
                             {"seam_mae_255", m.seam_mae_255},        {"smooth", smooth},
                             {"snap_vertices", snap_vertices}};
        // Only the snapped pair can fail the run; unsnapped differences are recorded as
        // measurements. The message is built before the record is moved away.
        if (snap_vertices && m.changed_pixels != 0) {
            ++_failures;
            _run_state->err("Tile seams differ from the monolithic reference: " + engine::Json::stringify(record));
        }
        _record(std::move(record), true);
    });
}

// Uses one flat-coloured 8 by 8 sprite and no sheet, since only the untiled path is drawn. At zoom
// 4 each quarter world pixel equals one screen pixel, so the five offsets should give five
// consecutive columns.
void TileSeamTest::_test_motion() {
    _motion.name = "motion";
    _motion.monolithic = Image(8, 8, Image::Format::RGBA8);
    _motion.monolithic.fill({1.0f, 0.1f, 0.8f, 1.0f});
    for (const bool smooth : {false, true}) {
        // Reset as a queued step, so it takes effect between the two passes and not while they are
        // being queued.
        _then([this] { _previous_edge = -1; });
        for (const double offset : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            _render(_motion, {4.0, 0.0}, true, smooth, false, offset, &_motion_picture);
            _then([this, smooth, offset] {
                const int edge = sprite_edge(_motion_picture);
                // The first offset of a pass has no predecessor, so only the sprite's presence is
                // checked. A sprite that is not found stores 520 as the previous edge, which makes
                // the following step fail too.
                if (edge == VIEW_SIZE || (_previous_edge >= 0 && edge - _previous_edge != 1)) {
                    ++_failures;
                    _run_state->err(std::string("Sprite must move one screen pixel per 0.25 world pixels at 4x (smooth=") +
                                    (smooth ? "true" : "false") + " phase=" + format_offset(offset) +
                                    " previous=" + std::to_string(_previous_edge) + " current=" + std::to_string(edge) +
                                    ")");
                }
                _previous_edge = edge;
                _record({{"fixture", "motion"}, {"screen_x", edge}, {"smooth", smooth}, {"world_offset", offset}}, false);
            });
        }
    }
}

void TileSeamTest::_run() {
    const struct {
        const char* name;
        const char* texture;
        Vector2i origin;
        bool repeat;
    } fixtures[] = {{"grass", "assets/map_layers/grounds/green_grass1.png", {2, 2}, true},
                    {"trees", "assets/map_layers/objects/drzewa1.png", {30, 0}, false}};
    // All fixtures are loaded before any step is queued: steps hold references into _fixtures, and
    // a later push_back could move its elements. A missing sheet ends the run here.
    for (const auto& f : fixtures) {
        Fixture fixture{f.name, f.texture, f.origin, f.repeat, {}, {}};
        const auto path = engine::Paths::data_path(f.texture);
        std::optional<Image> sheet = path ? Image::load(path->string()) : std::nullopt;
        std::optional<Image> block = sheet ? monolithic_of(*sheet, f.origin, f.repeat) : std::nullopt;
        if (!block) {
            _finish_now(_run_state->fail(TAG, std::string("sheet missing or too small for ") + f.name + ": " + f.texture));
            return;
        }
        fixture.sheet = sheet->converted(Image::Format::RGBA8);
        fixture.monolithic = std::move(*block);
        _fixtures.push_back(std::move(fixture));
    }
    for (const Fixture& fixture : _fixtures)
        for (std::size_t i = 0; i < CASES.size(); ++i)
            for (const bool smooth : {false, true}) {
                _compare_step(fixture, CASES[i], smooth, false);
                _compare_step(fixture, CASES[i], smooth, true);
                // Only the first case, zoom 1.5, gets a contact sheet, which makes four files for
                // two fixtures with and without smoothing.
                if (i != 0) continue;
                _then([this, &fixture, smooth] {
                    // Lays out the four slots in a 1040 by 1040 picture: unsnapped above snapped,
                    // single sprite left of tile map. It is queued after both comparisons, when
                    // all four slots belong to this case.
                    Image sheet(2 * VIEW_SIZE, 2 * VIEW_SIZE, Image::Format::RGBA8);
                    for (std::size_t s = 0; s < _samples.size(); ++s) {
                        if (_samples[s].is_empty()) continue;
                        const Image rgba = _samples[s].converted(Image::Format::RGBA8);
                        sheet.blit_rect(rgba, {0, 0, rgba.get_width(), rgba.get_height()},
                                        {static_cast<int>(s % 2) * VIEW_SIZE, static_cast<int>(s / 2) * VIEW_SIZE});
                    }
                    const std::string path = (fs::path(_out) / (fixture.name + "-" + (smooth ? "smooth" : "nearest") +
                                                                "-before-after.png")).string();
                    if (!sheet.save_png(path)) _finish_now(_run_state->fail(TAG, "cannot write " + path));
                });
            }
    _test_motion();
    _then([this] { _finish_run(); });
}

// Runs as the last step, so _results is complete: 24 comparisons and 10 motion steps give cases=34
// in the summary. Failed checks still get their metrics written before the exit code reports them.
void TileSeamTest::_finish_run() {
    const fs::path path = fs::path(_out) / "metrics.json";
    if (engine::Json::write_file(path, {{"cases", _results}, {"failures", _failures}}, 2)) {
        _finish_now(_run_state->fail(TAG, "cannot write " + path.string()));
        return;
    }
    _run_state->out("TILE_SEAMS_DONE cases=" + std::to_string(_results.size()) + " failures=" + std::to_string(_failures) +
                    " output=" + _out);
    _finish_now(_failures == 0 ? TOOL_DONE : TOOL_FAILED);
}

}  // namespace tools

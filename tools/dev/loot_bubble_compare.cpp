/*
 * Checks the request, then queues the building of a map, the placing of one line of items per
 * requested row, and one pose with its picture for each output frame. Placing fills the lists of
 * items and labels, and posing walks those lists, so it has to come later. A pose is worked out
 * from a given time and not from the running clock, which makes the pictures independent of how
 * long saving takes.
 */
#include "tools/dev/loot_bubble_compare.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/io/Paths.h"
#include "engine/render/CanvasLayer.h"
#include "engine/render/Image.h"
#include "engine/render/SubViewport.h"
#include "engine/render/Texture.h"
#include "engine/ui/Label.h"
#include "engine/ui/StyleBoxFlat.h"
#include "src/entities/world_item.h"
#include "src/stores/items_db.h"
#include "tools/dev/map_names.h"

namespace tools {

namespace fs = std::filesystem;
using game::LootSheet;
using game::WorldItem;

namespace {

// The candidate strip of a rarity read from disk; none when it cannot be read.
engine::TextureRef strip(const std::string& folder, std::string_view rarity, bool front) {
    const auto picture = engine::Image::load((fs::path(folder) / LootSheet::strip_name(rarity, front)).string());
    return picture ? engine::Texture::create(*picture) : nullptr;
}

// Comes without text or size, which _pose fills in; the caller hands the label to a parent that
// then owns it.
std::unique_ptr<engine::Label> row_label() {
    auto label = std::make_unique<engine::Label>("RowLabel");
    label->set_texture_filter(engine::TextureFilter::NEAREST);
    label->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    label->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    label->add_theme_font_size_override("font_size", 11);
    label->add_theme_color_override("font_color", {1.0f, 0.9f, 0.6f, 1.0f});
    label->add_theme_color_override("font_outline_color", {0.0f, 0.0f, 0.0f, 1.0f});
    label->add_theme_constant_override("outline_size", 4);
    auto panel = std::make_shared<engine::StyleBoxFlat>();
    panel->set_bg_color({0.15f, 0.1f, 0.05f, 0.95f});
    panel->set_border_color({0.85f, 0.7f, 0.35f, 1.0f});
    panel->set_border_width_all(1);
    panel->set_corner_radius_all(3);
    panel->set_content_margin(engine::SIDE_LEFT, 6);
    panel->set_content_margin(engine::SIDE_RIGHT, 6);
    panel->set_content_margin(engine::SIDE_TOP, 2);
    panel->set_content_margin(engine::SIDE_BOTTOM, 2);
    label->add_theme_stylebox_override("normal", panel);
    return label;
}

}  // namespace

// The output folder is made only for a request that parsed, and the map is checked before anything
// is built. The steps queued by _run start with the resume call.
int LootBubbleCompare::run(ToolRun& run) {
    _run_state = &run;
    const auto request = LootSheet::parse(run.args);
    std::string why;
    const auto folder = request ? make_output_folder(request->output, &why) : std::nullopt;
    if (!request || !folder) {
        run.err(LootSheet::USAGE);
        return TOOL_USAGE;
    }
    _request = *request;
    _out = folder->string();
    const auto maps = engine::Paths::data_path("data/maps");
    // The name must pass as a map id and stay inside data/maps before it is used as a folder.
    if (!is_map_id(_request.map) || !maps || !confined(*maps, _request.map) || !fs::is_directory(*confined(*maps, _request.map)))
        return run.fail(TAG, "no map folder data/maps/" + _request.map);
    _run();
    return resume(run, 0.0);
}

void LootBubbleCompare::_run() {
    // For this run only: the saved settings keep their language.
    engine::TranslationServer::get().set_locale("pl");
    const int rows = static_cast<int>(_request.rows.size());
    _make_viewport({LootSheet::SHEET_WIDTH, LootSheet::sheet_height(rows)});
    _build_world({_request.map, _request.focus, LootSheet::ZOOM, std::string(SHEET_TITLE)});
    _wait(0.6);
    _then([this] {
        // Without a chunk the items would stand on nothing, so the run fails here instead of
        // saving such a picture.
        if (!_has_chunks()) {
            _finish_now(_run_state->fail(TAG, "no chunk of " + _request.map + " was built around the focus"));
            return;
        }
        _set_hour(12.0);
        // Hides the map's own sprites so that they don't mix with the compared items, which hang
        // directly under World and stay visible.
        if (auto* objects = dynamic_cast<engine::CanvasItem*>(_scene->get_node("World/SpriteObjects")))
            objects->set_visible(false);
        _place_items();
    });
    _wait(0.3);
    if (_request.frames == 0) {
        _then([this] { _pose(FIRST_POSE_S); });
        _save_picture((fs::path(_out) / (std::string(SHEET_TITLE) + ".png")).string());
    } else {
        _then([this] {
            // Made as a queued step, so it happens before the first frame is written and a failure
            // ends the run.
            std::error_code failed;
            fs::create_directories(fs::path(_out) / "frames", failed);
            if (failed) _finish_now(_run_state->fail(TAG, "cannot make " + (fs::path(_out) / "frames").string()));
        });
        for (int frame = 0; frame < _request.frames; ++frame) {
            _then([this, frame] { _pose(frame / LootSheet::FPS); });
            char name[32];
            // Padding keeps the names in order when sorted: frame 7 becomes frame-007.png.
            std::snprintf(name, sizeof name, "frame-%03d.png", frame);
            _save_picture((fs::path(_out) / "frames" / name).string());
        }
    }
    _finish(TOOL_DONE);
}

// Builds the grid of rows and items and swaps in candidate strips where a row asks for them. The
// nodes belong to World and to the label layer; the lists hold references only, which _pose tests
// before use.
void LootBubbleCompare::_place_items() {
    engine::Node* world = _scene->get_node("World");
    auto* labels = _viewport->add_new<engine::CanvasLayer>("Labels");
    // A layer of their own keeps the labels out of the world's zoom; they follow UI_SCALE instead.
    labels->set_layer(5);
    labels->set_scale({static_cast<float>(LootSheet::UI_SCALE), static_cast<float>(LootSheet::UI_SCALE)});
    const int rows = static_cast<int>(_request.rows.size());
    for (int r = 0; r < rows; ++r) {
        const LootSheet::RowKind& kind = _request.rows[static_cast<std::size_t>(r)];
        for (int i = 0; i < static_cast<int>(LootSheet::ITEMS.size()); ++i) {
            const LootSheet::Item& entry = LootSheet::ITEMS[static_cast<std::size_t>(i)];
            const std::int64_t id = LootSheet::ground_id(r, i);
            auto* item = static_cast<WorldItem*>(world->add_child(std::make_unique<WorldItem>(id)));
            item->setup(id, std::string(entry.def_id), LootSheet::item_cell(_request.focus, r, i, rows), 0, 1, true);
            // No scatter, so the columns line up from row to row.
            item->set_scatter_offset({});
            // Neighbours start 0.9 apart in phase (0, 0.9, 1.8), the same in every row, so a
            // column compares like with like.
            item->set_float_time(0.9 * i);
            item->_apply_grid();
            if (!kind.game)
                for (const bool front : {false, true}) {
                    engine::Sprite2D* bubble = front ? item->bubble_front() : item->bubble_back();
                    if (!bubble) continue;
                    bubble->set_texture(strip(kind.folder, entry.rarity, front));
                    if (kind.hd) {
                        // Undoes the fourfold size: 128 strip pixels cover 32 again, smoothed
                        // because they are shrunk.
                        bubble->set_scale({0.25f, 0.25f});
                        bubble->set_texture_filter(engine::TextureFilter::LINEAR);
                    }
                }
            _items.emplace_back(item);
            if (i == LootSheet::LABELLED_ITEM) {
                auto* label = static_cast<engine::Label*>(labels->add_child(row_label()));
                _labels.push_back({label, item});
            }
        }
    }
}

// Sets every item and label for time t, measured from the start of the animation. Nothing is added
// to the previous pose, so a repeated t gives the same picture once the items have stopped
// processing. A negative t would give a negative bubble frame.
void LootBubbleCompare::_pose(double t) {
    const int frame = static_cast<int>(std::floor(t * WorldItem::BUBBLE_FPS)) % WorldItem::BUBBLE_FRAMES;
    for (const auto& ref : _items) {
        WorldItem* item = ref.get();
        if (!item) continue;
        const double phase = item->float_time() + t * WorldItem::FLOAT_SPEED;
        const auto offset = static_cast<float>(std::sin(phase) * WorldItem::FLOAT_AMPLITUDE);
        // One offset for both axes moves the item along a diagonal around its base position.
        item->set_position(item->base_pos() + engine::Vector2{offset, offset});
        // The size swings between 0.92 and 1.08 of its base, twice for each float cycle.
        if (engine::Sprite2D* shown = item->sprite())
            shown->set_scale(item->base_sprite_scale() * static_cast<float>(1.0 + std::sin(2.0 * phase) * 0.08));
        for (engine::Sprite2D* bubble : {item->bubble_back(), item->bubble_front()})
            if (bubble) bubble->set_frame(frame);
        item->set_process(false);  // from the first pose on, every frame starts from the same phase
    }
    // The middle of the focus cell, with cells 32 wide: cell 40 gives 40 * 32 + 16 = 1296.
    const engine::Vector2 camera{_focus.x * 32.0f + 16.0f, _focus.y * 32.0f + 16.0f};
    const engine::Vector2 half{LootSheet::SHEET_WIDTH / 2.0f,
                               LootSheet::sheet_height(static_cast<int>(_request.rows.size())) / 2.0f};
    const game::ItemsDB* items = game::ItemsDB::get();
    for (const RowLabel& row : _labels) {
        engine::Label* label = row.label.get();
        const WorldItem* item = row.item.get();
        if (!label || !item) continue;
        // Without the item database the raw definition id is shown.
        label->set_text(items ? items->get_display_name(item->def_id) : item->def_id);
        // Must follow the text, since the width measured here centres the label below.
        label->set_size(label->get_combined_minimum_size());
        // World distance from the camera, zoomed and moved to the sheet's middle; dividing by
        // UI_SCALE then cancels the layer's own scaling.
        const engine::Vector2 screen = (item->get_position() - camera) * static_cast<float>(LootSheet::ZOOM) + half;
        const engine::Vector2 at = screen / static_cast<float>(LootSheet::UI_SCALE);
        label->set_position({at.x - label->get_size().x / 2.0f, at.y - 28.0f});
    }
}

// Queues two steps: a frame passes first, so that the pose just set is drawn before the image is
// read. A lost view or a failed write ends the run.
void LootBubbleCompare::_save_picture(const std::string& path) {
    _wait_frames(1);
    _then_frame([this, path] {
        engine::SubViewport* view = _viewport.get();
        if (!view || !view->get_image().save_png(path)) _finish_now(_run_state->fail(TAG, "cannot write " + path));
    });
}

}  // namespace tools

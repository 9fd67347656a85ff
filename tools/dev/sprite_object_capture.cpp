/*
 * Sets a tree, a wall and two campfires in a small scene and checks how the sprite-object layer
 * orders, shadows, animates and lights them, then moves a character among them. The catalogue is
 * primed before the scene is built, and the objects are added in a queued step two frames ahead of
 * the first checks. The checks go through _expect, which prints a line and counts failures without
 * stopping, and _summary turns the count into the exit status. Pictures are an extra: without a
 * path, or with a renderer that draws nothing, they are left out and the checks still count.
 */
#include "tools/dev/sprite_object_capture.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/Node2D.h"
#include "engine/render/Sprite2D.h"
#include "engine/render/SpriteFrames.h"
#include "engine/render/SubViewport.h"
#include "engine/render/Texture.h"
#include "engine/ui/ColorRect.h"
#include "src/effects/daynight_cycle.h"
#include "src/map/tile_light.h"
#include "src/effects/world_lighting.h"
#include "src/entities/entity.h"
#include "src/map/sprite_object_layer.h"
#include "src/stores/monster_appearance_db.h"
#include "src/world/sprite_object_db.h"

namespace tools {

using engine::Image;
using engine::Vector2;
using engine::Vector2i;

namespace {

constexpr std::string_view TAG = "SPRITE_OBJECTS";
// Side of one object picture in pixels: two 32-pixel cells, to match the size of 2 by 2 in the
// fixtures.
constexpr int BLOCK = 64;

// A fixed noon for the shadows, so no clock is needed: the sun's vector, opacity and
// softness and a white ambient stay the same every frame.
class NoonStub : public game::DayNightCycle {
protected:
    game::DayNightSample _sample_current_uncached() override {
        // Starts from the cycle's own noon and overwrites four fields, so the remaining ones keep
        // their noon values.
        game::DayNightSample sample = game::DayNightCycle::sample_at_hour(12.0);
        sample.shadow_vector = {0.6f, 0.45f};
        sample.shadow_opacity = 0.3;
        sample.shadow_softness = 0.5;
        sample.ambient = engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
        return sample;
    }
};

std::string format(const char* pattern, double value) {
    char text[64];
    // snprintf stops at 63 characters and the closing zero, so a longer text is cut short and does
    // not run past the buffer.
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string size_text(Vector2 v) {
    char text[64];
    // %g drops trailing zeros, so a size of 64.0 by 64.0 reads "64, 64".
    std::snprintf(text, sizeof text, "%g, %g", v.x, v.y);
    return text;
}

std::string pair_text(Vector2 v) { return "(" + size_text(v) + ")"; }

std::string list_text(const std::vector<std::string>& names) {
    std::string out = "[";
    for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + names[i];
    return out + "]";
}

engine::Value fixture(std::int32_t id, const char* kind, const char* pl, const char* en, const char* category,
                      bool blocks, bool fade, const char* stance) {
    engine::Value collision = engine::Value::array();
    // A blocking object blocks one cell, [1, 1], the same cell as its anchor; a list left empty
    // blocks none.
    if (blocks) collision.push_back(engine::Value::array({1, 1}));
    return {{"id", id},
            {"size", engine::Value::array({2, 2})},
            {"anchor", engine::Value::array({1, 1})},
            {"subcategory", ""},
            {"kind", kind},
            {"names", {{"pl", pl}, {"en", en}}},
            {"category", category},
            {"collision", std::move(collision)},
            {"fade", fade},
            {"stance", stance}};
}

}  // namespace

engine::Value SpriteObjectCapture::fixture_definitions() {
    engine::Value defs = engine::Value::array();
    defs.push_back(fixture(TREE_ID, "tree", "drzewo", "tree", "Drzewa", true, true, "upright"));
    defs.push_back(fixture(WALL_ID, "other", "ściana", "wall", "Budynki", true, false, "upright"));
    defs.push_back(fixture(FIRE_ID, "other", "ognisko", "campfire", "Ogniska", false, false, "ground"));
    engine::Value lit = fixture(FIRE_ANIM_ID, "other", "Ognisko palące się", "Lit campfire", "Ogniska", false, false,
                                "upright");
    // The burning fire is upright, unlike the cold one, so its missing shadow tests this switch
    // and not the stance.
    lit["shadow"] = false;
    // Seven frames at 5 a second make a loop of 1.4 s. _check_animation expects the same 7, so the
    // two must change together.
    lit["frames"] = 7;
    lit["fps"] = 5.0;
    lit["random_start"] = true;
    // Energy, flicker and cell are checked again in _check_animation, where cell (0, 0) becomes an
    // offset from the object's node.
    lit["light"] = {{"energy", 1.2}, {"color", "#ffb765"}, {"reach", 3}, {"flicker", true},
                    {"cell", engine::Value::array({0, 0})}};
    defs.push_back(std::move(lit));
    return defs;
}

Image SpriteObjectCapture::block_of(const Image& sheet, Vector2i block) {
    // A sheet smaller than one block in either direction is returned whole. Otherwise block (0, 1)
    // means the 64 by 64 pixels that start at (0, 64).
    if (sheet.get_width() < BLOCK || sheet.get_height() < BLOCK) return sheet;
    Image out(BLOCK, BLOCK, Image::Format::RGBA8);
    out.blit_rect(sheet.converted(Image::Format::RGBA8), {block.x * BLOCK, block.y * BLOCK, BLOCK, BLOCK}, {0, 0});
    return out;
}

int SpriteObjectCapture::index_of(const std::vector<std::string>& order, std::string_view needle) {
    // The first name that contains the text wins, so a caller needs a text that fits just one of
    // the drawn nodes.
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i].find(needle) != std::string::npos) return static_cast<int>(i);
    return -1;
}

std::string SpriteObjectCapture::picture_path(const std::string& path, int index) {
    const std::filesystem::path p(path);
    const std::string extension = p.extension().string();  // with its dot; empty without one
    // Cuts off exactly the extension, so dots in folder names do no harm: /out.d/a.png with index
    // 2 becomes /out.d/a_2.png.
    const std::string stem = extension.empty() ? path : path.substr(0, path.size() - extension.size());
    return stem + "_" + std::to_string(index) + "." + (extension.empty() ? "" : extension.substr(1));
}

int SpriteObjectCapture::run(ToolRun& run) {
    _run_state = &run;
    if (!run.args.empty()) {
        const std::string& word = run.args[0];
        const std::filesystem::path path(word);
        // The picture path must be absolute and end in lower-case .png, and a file called just
        // ".png" is refused because the index needs a name to follow. With no argument the checks
        // run and no picture is saved.
        if (!path.is_absolute() || path.extension() != ".png" || path.filename() == ".png") {
            run.err("Usage: sprite_object_capture [-- </absolute/picture.png>]");
            return TOOL_USAGE;
        }
        _picture = word;
    }
    _run();
    return resume(run, 0.0);
}

void SpriteObjectCapture::_run() {
    // The catalogue has to know the four ids before objects with those ids are added. When this or
    // the scene fails, the run has already been ended and nothing more is queued.
    if (!_prime_catalogue()) return;
    _build_world();
    // _layer is still empty when _build_world gave up for want of the character's look.
    if (!_layer) return;
    _then([this] {
        // A flat list with three numbers for each object, its id and then its cell's x and y: four
        // objects, twelve numbers.
        const std::int32_t objects[] = {TREE_ID,      TREE_CELL.x,      TREE_CELL.y,     WALL_ID,
                                        WALL_CELL.x,  WALL_CELL.y,      FIRE_ID,         FIRE_CELL.x,
                                        FIRE_CELL.y,  FIRE_ANIM_ID,     FIRE_ANIM_CELL.x, FIRE_ANIM_CELL.y};
        // The last argument is a time one second from now, in microseconds.
        if (game::SpriteObjectLayer* layer = _layer.get())
            layer->add_objects("0,0,0", nullptr, 0, 0, 0, objects, 0, engine::Clock::ticks_usec() + 1'000'000);
    });
    _wait_frames(2);
    _then([this] {
        _check_object_order();
        _check_shadows();
        _check_animation();
    });
    // The number chooses the check in the switch of _shot and also goes into the picture's file
    // name.
    _shot("postać na południe od ściany", {11, 12}, 1);
    _shot("postać na północ od ściany", {11, 10}, 2);
    _shot("postać stoi na ognisku", FIRE_CELL, 3);
    _shot("postać pod koroną drzewa", {12, 9}, 4);
    _then([this] { _summary(); });
}

bool SpriteObjectCapture::_prime_catalogue() {
    // The cast gives null both when no such node is there and when it is of another type, so one
    // message serves for both.
    auto* db = dynamic_cast<game::SpriteObjectDB*>(_run_state->tree.get_autoload(game::SpriteObjectDB::NODE_NAME));
    if (!db) {
        _finish_now(_run_state->fail(TAG, "the map-object catalogue (SpriteObjectDB) is not running"));
        return false;
    }
    struct Source {
        std::int32_t id;
        const char* sheet;
        Vector2i block;
        bool whole;
    };
    // The burning fire keeps its whole strip, which is to be cut into 7 frames later, so its block
    // goes unused; the others take one 64-pixel block of their sheet.
    const Source sources[] = {{TREE_ID, TREE_SHEET, {0, 1}, false},
                              {WALL_ID, WALL_SHEET, {0, 1}, false},
                              {FIRE_ID, FIRE_SHEET, {0, 0}, false},
                              {FIRE_ANIM_ID, FIRE_ANIM_SHEET, {0, 0}, true}};
    std::unordered_map<std::int32_t, std::shared_ptr<const engine::Texture2D>> pictures;
    for (const Source& source : sources) {
        const auto path = engine::Paths::data_path(source.sheet);
        std::optional<Image> sheet = path ? Image::load(path->string()) : std::nullopt;
        // No path, a failed load and an empty image are treated alike and end the run with the
        // sheet's name.
        if (!sheet || sheet->is_empty()) {
            _finish_now(_run_state->fail(TAG, std::string("cannot load the sheet ") + source.sheet));
            return false;
        }
        pictures[source.id] = engine::Texture::create(source.whole ? sheet->converted(Image::Format::RGBA8)
                                                                   : block_of(*sheet, source.block));
    }
    // Handed over after all four sheets have loaded, so a missing sheet leaves the catalogue as it
    // was.
    db->prime(fixture_definitions(), pictures);
    return true;
}

void SpriteObjectCapture::_build_world() {
    const auto body = game::MonsterAppearanceDB::load_animation_set(BODY_FRAMES);
    const engine::TextureRef first = body ? body->get_frame_texture("idle_down", 0) : nullptr;
    // Tested before anything is built: returning here leaves _layer empty, which is how _run
    // learns of it.
    if (!first) {
        _finish_now(_run_state->fail(TAG, std::string("the look ") + BODY_FRAMES + " has no \"idle_down\" picture"));
        return;
    }
    _make_viewport(VIEW_SIZE);
    engine::SubViewport* view = _viewport.get();
    auto* ground = view->add_new<engine::ColorRect>("Ground");
    ground->set_color({0.29f, 0.44f, 0.24f, 1.0f});
    ground->set_size(VIEW_SIZE.to_float());
    // Below the floor's lowest band, where objects lying on the ground are drawn.
    ground->set_z_index(-2 * game::SpriteObjectLayer::FLOOR_Z_BAND);
    auto* camera = view->add_new<engine::Node2D>("Camera");
    // 8 * 32 = 256, so a cell appears at its distance from (8, 8) times 32: cell (11, 12) has its
    // corner at (96, 128) in the picture.
    camera->set_position({-256.0f, -256.0f});  // world cell (8, 8) at the picture's top-left corner
    auto* players = camera->add_new<engine::Node2D>("Players");
    auto* layer = camera->add_new<game::SpriteObjectLayer>();
    layer->set_name(std::string(game::SpriteObjectLayer::NODE_NAME));
    // The character hangs under Players, not under the layer, so the layer must be told where to
    // find the actors it sorts among its objects.
    layer->set_actor_sources({players});
    _layer = layer;
    auto lighting = std::make_unique<game::WorldLighting>();
    auto* noon = lighting->add_new<NoonStub>();
    // Set before add_child puts the lighting into the scene, so the fixed noon is in place from
    // its first frame there.
    lighting->cycle = noon;
    _shadows = static_cast<game::WorldLighting*>(camera->add_child(std::move(lighting)));

    auto actor = std::make_unique<game::Entity>(ACTOR_NAME);
    auto* sprite = actor->add_new<engine::AnimatedSprite2D>(std::string(game::Entity::ANIM_NODE));
    sprite->set_sprite_frames(body);
    sprite->set_animation("idle_down");  // shown, not played
    // For a 64-pixel frame the offset below is 32 - 32 - 16 = -16 on each axis: centred, it spans
    // -48 to 16 about the cell's middle and ends at the cell's edge. A 32-pixel frame gets 0 and
    // fills the cell.
    sprite->set_centered(true);
    // The frame's bottom-right corner on the bottom-right corner of the character's cell.
    sprite->set_offset(Vector2{32.0f, 32.0f} - first->get_size() / 2.0f - Vector2{16.0f, 16.0f});
    // The Players node takes ownership here; _actor is just a reference to it, which is why
    // _place_actor tests for null.
    _actor = static_cast<game::Entity*>(players->add_child(std::move(actor)));
    _place_actor({11, 12});
    layer->set_local_player(_actor.get());
}

void SpriteObjectCapture::_place_actor(Vector2i cell) {
    game::Entity* actor = _actor.get();
    if (!actor) return;
    // The position is the middle of the cell: (11, 12) gives (11 * 32 + 16, 12 * 32 + 16) = (368,
    // 400).
    actor->set_position((cell * CELL).to_float() + Vector2{16.0f, 16.0f});
    // Cell and floor are set along with the position, so the entity's own idea of where it stands
    // agrees with where it is drawn.
    actor->target_grid = cell;
    actor->current_z = 0;
}

std::vector<std::string> SpriteObjectCapture::_order() const {
    std::vector<std::string> names;
    // Without a layer the list is empty and the order checks fail. A null node is kept as an empty
    // name, so the positions of the others do not shift.
    if (const game::SpriteObjectLayer* layer = _layer.get())
        for (const engine::Node* node : layer->drawing_order()) names.push_back(node ? node->get_name() : "");
    return names;
}

void SpriteObjectCapture::_expect(bool condition, const std::string& what) {
    _run_state->out(std::string("  ") + (condition ? "OK  " : "ŹLE ") + "  " + what);
    if (!condition) ++_failures;
}

engine::Node* SpriteObjectCapture::_prop(std::int32_t id, Vector2i cell) const {
    // Finds an object by the name the layer derives from its id and cell; null when the layer or
    // the object is gone, which the checks must allow for.
    const game::SpriteObjectLayer* layer = _layer.get();
    return layer ? layer->find_child(game::SpriteObjectLayer::object_name(id, cell), true) : nullptr;
}

namespace {

// A before B: both drawn, A earlier. An object missing from the order fails the check.
bool before(const std::vector<std::string>& order, std::string_view a, std::string_view b) {
    // A missing name gives -1, which is less than any real index, so without the tests for >= 0 an
    // absent A would pass as drawn first.
    const int ia = SpriteObjectCapture::index_of(order, a), ib = SpriteObjectCapture::index_of(order, b);
    return ia >= 0 && ib >= 0 && ia < ib;
}

// Names are matched as parts of a text, so ids whose digits begin alike, such as 12 and 123, would
// be confused: "obj_12" is also found in "obj_123".
std::string needle(std::int32_t id) { return "obj_" + std::to_string(id); }

}  // namespace

void SpriteObjectCapture::_check_object_order() {
    const std::vector<std::string> order = _order();
    _run_state->out("Kolejność samych obiektów: " + list_text(order));
    // The objects were added as tree, wall, fire, and these two checks ask for fire, wall, tree,
    // so drawing them in the order they were added would fail.
    _expect(before(order, needle(FIRE_ID), needle(WALL_ID)), "ognisko (leżące na ziemi) jest pod wszystkim, co stoi");
    _expect(before(order, needle(WALL_ID), needle(TREE_ID)), "drzewo zasłania ścianę — ściana go nie tnie (przekątna)");
}

void SpriteObjectCapture::_check_shadows() {
    const std::string proxy_name(game::WorldLighting::PROXY_NAME);
    const engine::Node* tree = _prop(TREE_ID, TREE_CELL);
    // A shadow shows itself as a direct child with the proxy name; for the tree it must also be a
    // Sprite2D, so that its layer can be read below.
    const auto* proxy = tree ? dynamic_cast<const engine::Sprite2D*>(tree->find_child(proxy_name, false)) : nullptr;
    _expect(proxy != nullptr, "drzewo rzuca cień");
    const engine::Node* fire = _prop(FIRE_ID, FIRE_CELL);
    // The fire itself must be there too, or one that was never placed would pass as casting no
    // shadow.
    _expect(fire && !fire->find_child(proxy_name, false), "ognisko (leżące na ziemi) nie rzuca cienia");
    // Compared for equality, so a proxy that is visible on further layers as well fails.
    _expect(proxy && proxy->get_visibility_layer() == game::WorldLighting::HEIGHT_LAYER,
            "cień drzewa idzie przez bufor wysokości");
}

void SpriteObjectCapture::_check_animation() {
    const std::string proxy_name(game::WorldLighting::PROXY_NAME);
    const auto* lit = dynamic_cast<const engine::AnimatedSprite2D*>(_prop(FIRE_ANIM_ID, FIRE_ANIM_CELL));
    _expect(lit != nullptr, "płonące ognisko jest węzłem animowanego obrazka");
    // The remaining checks all read this node, so its absence counts as one failure and ends the
    // method.
    if (!lit) return;
    const std::string animation(engine::SpriteFrames::DEFAULT_ANIMATION);
    const auto frames = lit->get_sprite_frames();
    _expect(frames && frames->get_frame_count(animation) == 7, "pasek pociął się na 7 klatek");
    _expect(lit->is_playing(), "animacja gra");
    const engine::TextureRef frame0 = frames ? frames->get_frame_texture(animation, 0) : nullptr;
    const Vector2 size = frame0 ? frame0->get_size() : Vector2{};
    // One frame is 64 by 64 pixels; seven laid end to end would measure 448 one way, so an uncut
    // strip fails here.
    _expect(frame0 && size == Vector2{64.0f, 64.0f},
            "rysuje jedną klatkę (" + (frame0 ? size_text(size) : std::string("brak obrazka")) + ")");
    _expect(!lit->find_child(proxy_name, false), "ognisko z wyłączonym cieniem go nie rzuca");
    const auto* light = dynamic_cast<const game::TileLight*>(lit->find_child("SpriteObjectLight", false));
    _expect(light != nullptr, "ognisko ma światło");
    if (light) {
        // The middle of cell (0, 0) lies at (16, 16) in the 64 by 64 picture, which is (-16, -16)
        // from the picture's own middle at (32, 32).
        _expect(light->get_position() == Vector2{-16.0f, -16.0f},
                "światło stoi na swojej kratce, nie na kotwicy " + pair_text(light->get_position()));
        // 1.2 has no exact binary form, so the energy is compared to within a thousandth.
        _expect(std::abs(light->energy() - 1.2) < 1e-3 && light->flicker(), "jasność i migotanie doszły do węzła");
    }
    // The layer keeps a rectangle of its own for the object, which could still cover the whole
    // strip when the drawn frame is right.
    const game::PlacedObject* placed = _layer ? _layer->placed(lit) : nullptr;
    _expect(placed && placed->rect.size == Vector2{64.0f, 64.0f},
            "warstwa liczy obiekt na jedną klatkę, nie na cały pasek");
}

void SpriteObjectCapture::_shot(const std::string& title, Vector2i cell, int index) {
    _then([this, cell] { _place_actor(cell); });
    // The order is read two frames after the move, which gives the layer time to sort the
    // character into its new place.
    _wait_frames(2);
    _then([this, title, cell, index] {
        const std::vector<std::string> order = _order();
        _run_state->out("");
        _run_state->out(title + " — " + list_text(order));
        switch (index) {
            case 1: _expect(before(order, needle(WALL_ID), ACTOR_NAME), "postać wiersz niżej zasłania ścianę"); break;
            case 2: _expect(before(order, ACTOR_NAME, needle(WALL_ID)), "ściana wiersz niżej zasłania postać"); break;
            case 3: _expect(before(order, needle(FIRE_ID), ACTOR_NAME), "postać stoi NA ognisku, nie za nim"); break;
            // Index 4, the character under the crown; a number other than 1 to 3 would end up here
            // as well.
            default:
                _expect(before(order, ACTOR_NAME, needle(TREE_ID)), "korona zasłania postać, która pod nią weszła");
        }
    });
    if (index == 4) {
        // The crown gets twelve more frames to fade, and the check asks only for an alpha below
        // 0.99: a fade that has begun, not one that has ended.
        _wait_frames(12);
        _then([this] {
            const auto* crown = dynamic_cast<const engine::Sprite2D*>(_prop(TREE_ID, TREE_CELL));
            // A missing tree is printed as alpha -1.00. That value alone would pass the test below
            // 0.99, so the pointer is tested too.
            const double alpha = crown ? crown->get_modulate().a : -1.0;
            _expect(crown && alpha < 0.99, format("korona przenika (alfa %.2f)", alpha));
        });
    }
    // The checks above are already queued at this point, so a run without a picture path loses
    // nothing but the pictures.
    if (_picture.empty()) return;
    _then([this, index] {
        engine::SubViewport* view = _viewport.get();
        // The image is asked for only when the renderer really draws; otherwise the empty Image
        // leads to the message and not to a failure.
        const bool drawn = view && _run_state->renderer_name() != ToolRun::RECORDING_RENDERER;
        const Image picture = drawn ? view->get_image() : Image();
        if (picture.is_empty()) {
            _run_state->out("  (bez zrzutu: ten renderer nic nie narysował — uruchom bez --headless)");
            return;
        }
        const std::string path = picture_path(_picture, index);
        if (picture.save_png(path)) _run_state->out("  zrzut: " + path);
    });
}

void SpriteObjectCapture::_summary() {
    _run_state->out("");
    // Queued last, so the count covers the object checks and all four shots; a single failure is
    // enough for the failed status.
    if (_failures > 0) {
        _run_state->out("NIE ZGADZA SIĘ: " + std::to_string(_failures) + " sprawdzeń");
        _finish_now(TOOL_FAILED);
    } else {
        _run_state->out("Wszystko się zgadza.");
        _finish_now(TOOL_DONE);
    }
}

}  // namespace tools

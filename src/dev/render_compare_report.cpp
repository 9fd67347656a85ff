// The screenshot (key P): the window's picture under the user data folder's "reports",
// beside a text report of the drawing order.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <unordered_map>

#include "engine/core/Clock.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Viewport.h"
#include "engine/render/ViewportTexture.h"
#include "engine/ui/ColorRect.h"
#include "src/core/log.h"
#include "src/dev/render_compare_scene.h"
#include "src/entities/entity.h"

namespace game::render_compare {

using engine::Vector2i;
using R = RenderCompareRules;

namespace {


// Pixels to cells: (192, 256) becomes (6, 8).
Vector2i cut(engine::Vector2 v) { return {static_cast<int>(v.x / 32.0f), static_cast<int>(v.y / 32.0f)}; }

// A window draws its frame straight to the screen unless something reads the screen; one
// invisible item that does makes the frame go through the view's own picture for one frame.
std::shared_ptr<engine::ShaderMaterial> screen_reader() {
    // Built on the first call and shared by later materials. Multiplying by 0.0 leaves nothing
    // visible, yet the shader still reads the screen.
    static const auto shader = std::shared_ptr<const engine::Shader>(engine::Shader::from_source(
        "render_compare_shot", "void fragment() { COLOR = texture(SCREEN_TEXTURE, SCREEN_UV) * 0.0; }"));
    return engine::ShaderMaterial::create(shader);
}

}  // namespace

// Lists the children of _props from first to last, so a row's number is the node's index there.
// Only the character and placed objects get a row; monsters are passed over but still use up a
// number. Before _props exists, only the heading lines are returned.
std::vector<std::string> RenderCompare::report_lines() const {
    char line[256];
    std::vector<std::string> lines;
    const std::string body = _player.outfit_body ? "gracz" : "cyklop";
    lines.push_back("postać: kratka " + R::cell_text(_player.grid) + ", sortowana z " + R::cell_text(_character_cell()) +
                    ", ciało: " + body);
    lines.push_back(std::string("reguła kolejności: ") + (_resolve ? "po kratkach" : "goły y-sort"));
    lines.emplace_back();
    lines.emplace_back("kolejność rysowania (od spodu), kratka = prawa dolna kratka obrazka:");
    // Each drawn node's object at once: the plot may hold tens of thousands of them.
    std::unordered_map<const engine::Node*, const PlacedObject*> object_of;
    object_of.reserve(_objects.size());
    for (const PlacedObject& object : _objects) object_of.emplace(object.sprite, &object);
    for (int i = 0; _props && i < _props->get_child_count(); ++i) {
        const engine::Node* child = _props->get_child(i);
        if (child == _entity) {
            std::snprintf(line, sizeof line, "  %2d  >>> POSTAĆ <<<  kratka %s", i, R::cell_text(_character_cell()).c_str());
            lines.emplace_back(line);
            continue;
        }
        if (const auto found = object_of.find(child); found != object_of.end()) {
            const PlacedObject& object = *found->second;
            std::string name = object.name;
            // Padded by characters, not bytes: the names carry Polish letters.
            std::size_t chars = 0;
            // Counts the bytes that begin a UTF-8 character, skipping continuation bytes of the
            // form 10xxxxxx. "róg" is 4 bytes but 3 characters, so it gets 11 spaces; a printf
            // width would count bytes and misalign the column.
            for (unsigned char c : name) chars += (c & 0xC0) != 0x80;
            if (chars < 14) name.append(14 - chars, ' ');
            const Vector2i first = cut(object.rect.position);
            // The rectangle's end lies just past the picture, hence one cell less. A 64 × 64
            // picture at (192, 256) ends at (256, 320), which gives (8, 10) and so the last cell
            // (7, 9).
            const Vector2i last = cut(object.rect.end()) - Vector2i{1, 1};
            std::snprintf(line, sizeof line, "  %2d  %s kratka %s  obrazek zajmuje kratki %s..%s", i, name.c_str(),
                          R::cell_text(object.cell).c_str(), R::cell_text(first).c_str(), R::cell_text(last).c_str());
            lines.emplace_back(line);
        }
    }
    return lines;
}

// Creates the folder, saves the picture and writes the report beside it. The result tells only
// about the folder and the picture: if the text file can't be opened, the call still returns true.
// png_path must end in a four-character extension such as ".png".
bool RenderCompare::write_shot(const engine::Image& picture, const std::string& png_path) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(png_path).parent_path(), ec);
    if (ec || !picture.save_png(png_path)) {
        if (Log* log = Log::get()) log->warn("render_compare_screenshot_failed", {{"file", png_path}});
        return false;
    }
    _last_shot = std::filesystem::absolute(png_path, ec).string();
    // Swaps the last four characters: "a.png" becomes "a.txt".
    std::string report_path = png_path.substr(0, png_path.size() - 4) + ".txt";
    if (std::ofstream out(report_path, std::ios::binary); out) {
        const auto lines = report_lines();
        // The break goes before each line but the first, so the file does not end with an empty
        // line.
        for (std::size_t i = 0; i < lines.size(); ++i) out << (i ? "\n" : "") << lines[i];
    }
    if (Log* log = Log::get()) log->info("render_compare_screenshot", {{"file", _last_shot}});
    return true;
}

// Only prepares the shot: the picture exists once the next frame is drawn, so saving happens in
// the callback. Without a root viewport nothing is done.
void RenderCompare::_save_shot() {
    engine::SceneTree* tree = get_tree();
    auto* view = tree ? dynamic_cast<engine::Viewport*>(tree->get_root_view()) : nullptr;
    if (!view) return;
    char name[64];
    // Named by the engine's millisecond clock, so shots taken at different milliseconds of a run
    // don't overwrite each other.
    std::snprintf(name, sizeof name, "render_compare_%lld.png", static_cast<long long>(engine::Clock::ticks_msec()));
    const std::string path = (engine::Paths::user_data_dir() / std::string(REPORTS_FOLDER) / name).string();
    auto* reader = add_new<engine::ColorRect>("ShotReader", engine::Color{0, 0, 0, 0});
    reader->set_size({1.0f, 1.0f});
    reader->set_material(screen_reader());
    // The callback runs later, when the scene, the item or the view may already be gone. It holds
    // these references instead of bare pointers and checks each before use.
    engine::ObjectRef<RenderCompare> self(this);
    engine::ObjectRef<engine::ColorRect> reader_ref(reader);
    engine::ObjectRef<engine::Viewport> view_ref(view);
    // Connected for one shot, so a single key press does not save each later frame as well.
    view->frame_post_draw.connect(
        [self, reader_ref, view_ref, path] {
            RenderCompare* scene = self.get();
            engine::Viewport* drawn = view_ref.get();
            // Removed before the early returns below, so a failed shot does not leave the reader
            // in the scene.
            if (engine::ColorRect* item = reader_ref.get()) item->queue_free();
            if (!scene || !drawn || !drawn->get_texture()) return;
            const engine::Image picture = drawn->get_texture()->get_image();
            if (picture.is_empty()) return;
            scene->write_shot(picture, path);
        },
        engine::CONNECT_ONE_SHOT);
}

}  // namespace game::render_compare

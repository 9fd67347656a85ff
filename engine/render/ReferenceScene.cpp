/*
 * Builds a small node tree whose picture depends only on the constants here and the two options.
 * Sprites share cells of one generated atlas, while shapes, text and the overlay band are drawn by
 * callbacks held in nodes. Building only sets up the tree: the callbacks run later, when a draw
 * list is collected, so whatever they use must outlive the build call. Items with equal z are
 * drawn in tree order, so moving an add_new call can change the picture.
 */
#include "engine/render/ReferenceScene.h"

#include <functional>
#include <numbers>

#include "engine/render/AtlasTexture.h"
#include "engine/render/CanvasLayer.h"
#include "engine/render/Node2D.h"
#include "engine/render/Polygon2D.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Sprite2D.h"
#include "engine/render/SubViewport.h"

namespace engine {
namespace {

// Runs a stored callback as the node's drawing and passes itself as the canvas item, so the
// commands land on this node. The callback runs after the builder has returned, so it must capture
// by value.
class Painter : public Node2D {
public:
    Painter(std::string name, std::function<void(CanvasItem&)> paint) : Node2D(std::move(name)), _paint(std::move(paint)) {}
    void _draw() override { _paint(*this); }

private:
    std::function<void(CanvasItem&)> _paint;
};

// Four 8x8 cells: a checker, a ring, a cross and a frame for the nine-slice.
std::shared_ptr<Texture> make_atlas() {
    Image image(32, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            image.set_pixel(x, y, ((x / 2 + y / 2) % 2) ? Color{0.9f, 0.2f, 0.2f, 1} : Color{1, 1, 1, 1});
            // 3.5 is the middle of an 8-pixel cell, and r is a squared distance. Pixel (1, 3)
            // gives 6.25 + 0.25 = 6.5 and is green; (3, 3) gives 0.5 and (0, 0) gives 24.5, so
            // both stay clear.
            const float dx = x - 3.5f, dy = y - 3.5f, r = dx * dx + dy * dy;
            image.set_pixel(8 + x, y, r < 14 && r > 4 ? Color{0.2f, 0.8f, 0.3f, 1} : Color{0, 0, 0, 0});
            image.set_pixel(16 + x, y, (x == 3 || x == 4 || y == 3 || y == 4) ? Color{0.2f, 0.4f, 1, 1} : Color{0, 0, 0, 0});
            // The border is 2 pixels wide on each side, which the nine-patch margins below must
            // match.
            const bool border = x < 2 || y < 2 || x > 5 || y > 5;
            image.set_pixel(24 + x, y, border ? Color{0.95f, 0.85f, 0.4f, 1} : Color{0.3f, 0.25f, 0.1f, 1});
        }
    }
    return Texture::create(std::move(image));
}

}  // namespace

std::unique_ptr<Node> build_reference_scene(const ReferenceSceneOptions& options) {
    auto root = std::make_unique<Node2D>("ReferenceScene");
    const auto atlas = make_atlas();
    // Captures by reference, so it may only be called inside this function. Cell 2 is the region
    // starting at x = 16.
    auto cell = [&](int i) { return AtlasTexture::create(atlas, {float(i) * 8, 0, 8, 8}); };

    // Background: a vertex-coloured quad.
    auto* back = root->add_new<Polygon2D>("Background");
    back->set_polygon({{0, 0}, {160, 0}, {160, 96}, {0, 96}});
    // One colour per corner, in the same order as the polygon's points.
    back->set_vertex_colors({{0.1f, 0.1f, 0.2f, 1}, {0.2f, 0.1f, 0.3f, 1}, {0.1f, 0.2f, 0.2f, 1}, {0.05f, 0.05f, 0.1f, 1}});
    back->set_z_index(-10);

    // Sprites from one atlas, nearest filtering, one of them flipped and scaled.
    for (int i = 0; i < 3; ++i) {
        auto* sprite = root->add_new<Sprite2D>("Sprite" + std::to_string(i));
        sprite->set_texture(cell(i));
        // An 8-pixel cell at scale 2 is 16 wide, so centres at 12, 32 and 52 leave gaps of 4
        // pixels.
        sprite->set_position({12.0f + 20.0f * i, 12});
        sprite->set_scale({2, 2});
        sprite->set_texture_filter(TextureFilter::NEAREST);
        if (i == 2) sprite->set_flip_h(true);
    }

    // The captured pointer keeps the atlas alive for the nine-patch made inside the callback.
    root->add_new<Painter>("Shapes", [atlas](CanvasItem& c) {
        c.draw_circle({84, 14}, 9, {1, 0.6f, 0.1f, 1}, true, -1, true);
        c.draw_circle({106, 14}, 8, {0.4f, 0.9f, 1, 1}, false, 2.0f, true);
        c.draw_arc({128, 14}, 8, 0, std::numbers::pi_v<float> * 1.5f, 12, {1, 1, 1, 1}, 3.0f, true);
        c.draw_line({142, 4}, {156, 24}, {1, 0.3f, 0.6f, 1}, 0.85f, true);
        c.draw_rect({4, 30, 30, 18}, {1, 1, 1, 1}, false, 1.0f);
        const std::vector<Vector2> zig{{40, 46}, {48, 32}, {56, 46}, {64, 32}, {72, 46}};
        c.draw_polyline(zig, {0.9f, 0.9f, 0.3f, 1}, 3.0f, true);
        // A concave arrow.
        const std::vector<Vector2> arrow{{80, 30}, {98, 39}, {80, 48}, {85, 39}};
        // The last point, (85, 39), lies inside the triangle of the other three, so a plain fan
        // from the first point would fill the notch.
        c.draw_colored_polygon(arrow, {0.6f, 0.3f, 1, 1});
        CmdNinePatch patch;
        patch.texture = AtlasTexture::create(atlas, {24, 0, 8, 8});
        patch.rect = {104, 30, 52, 18};
        // With 2-pixel margins the 4x4 middle of the cell has to cover 48x14 of the 52x18
        // rectangle.
        patch.margin_left = patch.margin_top = patch.margin_right = patch.margin_bottom = 2;
        c.draw_nine_patch(patch);
    });

    if (options.font) {
        // A local copy lets the callback share ownership of the font instead of referring to the
        // caller's options.
        auto font = options.font;
        root->add_new<Painter>("Text", [font](CanvasItem& c) {
            c.draw_string(font, {4, 64}, "Render 2D", HorizontalAlignment::LEFT, -1, 12, {1, 1, 1, 1});
            c.draw_string(font, {4, 84}, "centre", HorizontalAlignment::CENTER, 72, 11, {0.7f, 1, 0.7f, 1});
        });
    }

    if (!options.shader_dir.empty()) {
        // When loading gives null, the whole sprite is left out, not drawn without its material.
        if (auto shader = Shader::load(options.shader_dir + "/reference_stripes.glsl")) {
            auto material = ShaderMaterial::create(shader);
            material->set_shader_parameter("stripe_color", Color{0.1f, 0.7f, 0.9f, 1});
            material->set_shader_parameter("stripes", 4.0f);
            auto* striped = root->add_new<Sprite2D>("Striped");
            striped->set_texture(cell(0));
            striped->set_centered(false);
            striped->set_position({84, 56});
            striped->set_scale({4, 4});
            striped->set_texture_filter(TextureFilter::NEAREST);
            striped->set_material(material);
        }
    }

    // An off-screen view drawn once, shown by a sprite.
    auto* view = root->add_new<SubViewport>("Inset");
    view->set_size({24, 24});
    view->set_transparent_background(true);
    view->set_update_mode(SubViewport::UpdateMode::ONCE);
    view->add_new<Painter>("InsetShapes", [](CanvasItem& c) {
        c.draw_rect({0, 0, 24, 24}, {0.2f, 0.2f, 0.2f, 0.6f});
        c.draw_circle({12, 12}, 8, {1, 1, 0, 1});
    });
    auto* inset = root->add_new<Sprite2D>("InsetShown");
    // The texture has no picture yet; the renderer draws off-screen views before the root, so the
    // sprite can show it in the same frame.
    inset->set_texture(view->get_texture());
    inset->set_centered(false);
    inset->set_position({124, 60});

    // A layer above everything: a translucent band.
    auto* layer = root->add_new<CanvasLayer>("Overlay");
    // The default canvas is layer 0, so layer 1 is drawn after it whatever the z indices there.
    layer->set_layer(1);
    layer->add_new<Painter>("Band", [](CanvasItem& c) { c.draw_rect({0, 90, 160, 6}, {1, 1, 1, 0.35f}); });
    return root;
}

}  // namespace engine

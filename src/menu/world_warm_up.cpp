#include "src/menu/world_warm_up.h"

#include <string>

#include "engine/io/Paths.h"
#include "engine/render/Shader.h"

namespace game {
namespace {

using engine::Image;
using engine::TextureFilter;
using engine::WarmUpLook;
using engine::WarmUpTexture;

// Sides by kind: a power of two (2) or not (3); the stand-ins keep only that.
constexpr engine::Vector2i SIDES[] = {{2, 2}, {2, 3}, {3, 2}, {3, 3}};
constexpr TextureFilter FILTERS[] = {TextureFilter::NEAREST, TextureFilter::LINEAR};
const WarmUpTexture VIEW_PICTURE{Image::Format::RGBA8, {3, 3}};  // the views' targets

// The world's own programs: the file, its textures (none: a plain colour) and what else it meets.
struct ShaderLooks {
    const char* file;
    bool textured;
    std::vector<engine::Vector2i> sides;
    TextureFilter filter;
    std::vector<bool> lit;
    std::vector<std::pair<std::string, WarmUpTexture>> samplers;
    bool in_window = true;  // false: drawn only in a view's own picture (the shadow chain)
};

std::vector<ShaderLooks> world_shaders() {
    const WarmUpTexture noise{Image::Format::L8, {2, 2}};
    const WarmUpTexture cells{Image::Format::L8, {3, 3}};  // a region's cells, any size
    return {
        // Objects and characters into the height picture of the shadows: a character's frame
        // waiting for its copy on the objects' page draws from its own sheet, of any sides.
        {"shaders/height_proxy.glsl", true, {{2, 2}, {2, 3}, {3, 2}, {3, 3}}, TextureFilter::NEAREST, {false}, {}, false},
        // Without its reach grid (the first frames, the white texture) and with it.
        {"shaders/world_shadow.glsl", false, {}, TextureFilter::LINEAR, {false}, {{"height_tex", VIEW_PICTURE}}, false},
        {"shaders/world_shadow.glsl", false, {}, TextureFilter::LINEAR, {false},
         {{"height_tex", VIEW_PICTURE}, {"reach_tex", VIEW_PICTURE}}, false},
        {"shaders/shadow_resolve.glsl", false, {}, TextureFilter::LINEAR, {false},
         {{"height_tex", VIEW_PICTURE}, {"sun_tex", VIEW_PICTURE}}, false},
        {"shaders/shadow_composite.glsl", true, {{3, 3}}, TextureFilter::LINEAR, {false}, {{"height_tex", VIEW_PICTURE}}},
        {"shaders/outfit_tint.glsl", true, {{2, 2}, {2, 3}}, TextureFilter::NEAREST, {false, true}, {}},
        {"shaders/cloud_shadows.glsl", false, {}, TextureFilter::LINEAR, {false, true},
         {{"noise_texture", noise}, {"coverage_texture", {Image::Format::L8, {3, 3}}}}},
        {"shaders/cloud_shadows.glsl", false, {}, TextureFilter::LINEAR, {false, true},
         {{"noise_texture", noise}, {"coverage_texture", noise}}},
        // Fog over its cells, and rain or snow where the map has weather: drawn in the world's
        // first frames, a program and a look each that the entry would otherwise build then.
        {"shaders/fog.glsl", false, {}, TextureFilter::LINEAR, {false, true},
         {{"noise_texture", noise}, {"variation_texture", noise}, {"coverage_texture", cells}}},
        {"shaders/area_weather.glsl", false, {}, TextureFilter::LINEAR, {false},
         {{"coverage_texture", cells}, {"shelter_texture", cells}}},
        {"shaders/area_weather.glsl", false, {}, TextureFilter::LINEAR, {false},
         {{"coverage_texture", cells}, {"shelter_texture", {Image::Format::LA8, {3, 3}}}}},
        {"shaders/area_weather.glsl", false, {}, TextureFilter::LINEAR, {false},
         {{"coverage_texture", noise}, {"shelter_texture", noise}}},
    };
}

}  // namespace

std::vector<WarmUpLook> world_warm_up_looks() {
    std::vector<WarmUpLook> looks;
    // The world's own programs first: the costliest to build, and no menu draws with them.
    for (const ShaderLooks& entry : world_shaders()) {
        const auto path = engine::Paths::data_path(entry.file);
        std::shared_ptr<const engine::Shader> shader = path ? engine::Shader::load(path->string()) : nullptr;
        if (!shader) continue;
        const std::vector<engine::Vector2i> sides = entry.textured ? entry.sides : std::vector<engine::Vector2i>{{1, 1}};
        for (const bool lit : entry.lit)
            for (const engine::Vector2i side : sides) {
                WarmUpLook look;
                look.shader = shader;
                look.textured = entry.textured;
                look.texture = {Image::Format::RGBA8, side};
                look.filter = entry.filter;
                look.blend = shader->get_default_blend();
                look.lit = lit;
                look.samplers = entry.samplers;
                look.in_window = entry.in_window;
                looks.push_back(look);
            }
    }
    // The default program: pictures of every kind of side, both filters, lit and not; the
    // glyph pages in their one-channel formats.
    for (const bool lit : {false, true})
        for (const TextureFilter filter : FILTERS) {
            WarmUpLook plain;
            plain.textured = false;
            plain.filter = filter;
            plain.lit = lit;
            looks.push_back(plain);
            for (const engine::Vector2i sides : SIDES) {
                WarmUpLook look = plain;
                look.textured = true;
                look.texture = {Image::Format::RGBA8, sides};
                looks.push_back(look);
            }
        }
    // The lights' own pictures into the float light maps, in each way a light blends.
    for (const engine::BlendMode blend : {engine::BlendMode::ADD, engine::BlendMode::MIX, engine::BlendMode::SUB})
        for (const engine::Vector2i sides : {engine::Vector2i{2, 2}, engine::Vector2i{3, 3}}) {
            WarmUpLook look;
            look.texture = {Image::Format::RGBA8, sides};
            look.blend = blend;
            look.into_light_map = true;
            looks.push_back(look);
        }
    for (const Image::Format format : {Image::Format::L8, Image::Format::LA8})
        for (const TextureFilter filter : FILTERS) {
            WarmUpLook look;
            look.texture = {format, {2, 2}};
            look.filter = filter;
            looks.push_back(look);
        }
    // Draws over several pages as the HUD, the overlay and the chat make them, their pages in
    // the order the batcher puts them (glyph pages, then pictures of other sides, then
    // pictures of sides of a power of two): a glyph page, the bars' atlas and a view's picture,
    // the interface and colour glyph pages. A picture with one side a power of two and the other not is a kind of its own to the
    // driver (a HUD picture on the interface page beside its text).
    const WarmUpTexture glyphs{Image::Format::LA8, {2, 2}}, odd{Image::Format::RGBA8, {3, 3}},
        even{Image::Format::RGBA8, {2, 2}}, wide{Image::Format::RGBA8, {2, 3}}, tall{Image::Format::RGBA8, {3, 2}};
    const std::vector<std::vector<WarmUpTexture>> page_sets = {
        {odd, even},          {even, even},       {wide, even},              {tall, even},
        {glyphs, even, even}, {odd, even, even},  {even, even, even},        {glyphs, even, even, even},
        {glyphs, odd, even, even}, {odd, even, even, even},
        // The overhead displays' bars and badges first (their atlas is a picture of one side a
        // power of two), with the glyph and interface pages and the minimap's picture.
        {wide, even, even},   {wide, odd, even, even}, {wide, even, even, even},
    };
    for (const bool lit : {false, true})
        for (const std::vector<WarmUpTexture>& set : page_sets) {
            WarmUpLook look;
            look.texture = set.front();
            look.filter = TextureFilter::NEAREST;
            look.lit = lit;
            for (std::size_t k = 1; k < set.size(); ++k) look.pages.emplace_back(set[k], TextureFilter::NEAREST);
            looks.push_back(look);
        }
    return looks;
}

}  // namespace game

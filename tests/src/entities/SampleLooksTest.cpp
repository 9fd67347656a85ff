// The committed sample looks are what the generator makes today, and they read
// back through the catalogs; the capture shows one outfit in four tints and
// three monsters idle on the headless renderer (saved as a PNG to look at;
// LOOKS_CAPTURE_PATH chooses where).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

#include "engine/core/SceneTree.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Viewport.h"
#include "src/stores/outfit_colorizer.h"
#include "src/stores/monster_appearance_db.h"
#include "src/stores/outfit_db.h"
#include "tests/support/render/RenderTestKit.h"
#include "tools/content/looks/sample_looks.h"
#include "tests/support/fixtures/real_time_wait.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::Value;

// The source tree, fixed at build time, so the committed files are compared where they lie and not
// in a build copy.
const fs::path ROOT = SOURCE_ROOT;

// Crosses each profession with the two cuts, giving ids such as "Knight_Male". The gender is read
// from the second letter of the cut: 'F' in "_Female" gives 1, 'M' in "_Male" gives 0. The capture
// test looks up "Knight_Male", so that pair has to come out of this cross.
Value sample_outfit_catalog() {
    Value outfits = Value::array();
    for (const char* family : looks::PROFESSIONS)
        for (const char* cut : {"_Male", "_Female"})
            outfits.push_back({{"id", std::string(family) + cut}, {"gender", cut[1] == 'F' ? 1 : 0}});
    return outfits;
}

class SampleLooksTest : public ::testing::Test {
protected:
    // The data root is shared by the whole process: the catalogs have to find the committed looks
    // under it, and it is cleared again afterwards so that no later test inherits it.
    void SetUp() override { engine::Paths::set_data_root(ROOT); }
    void TearDown() override { engine::Paths::set_data_root({}); }
};

// Compares in both directions: everything the generator makes must be committed unchanged, and
// every file in the sample folders must be one it still makes. The paths gathered in the first two
// loops are what the folder walk is checked against, so the walk has to come last.
TEST_F(SampleLooksTest, CommittedFilesAreCurrent) {
    const looks::SampleLooks fresh = looks::make_sample_looks();
    std::set<std::string> known;
    for (const auto& [path, picture] : fresh.pictures) {
        known.insert(path);
        const auto committed = engine::Image::load((ROOT / path).string());
        ASSERT_TRUE(committed) << path << " is missing; run content_looks";
        // Pixels are compared in one common format, not the bytes of the files, so a picture saved
        // with another encoding or channel layout still counts as current when it looks the same.
        EXPECT_TRUE(committed->converted(engine::Image::Format::RGBA8) == picture)
            << path << " is out of date; run content_looks";
    }
    for (const auto& [path, text] : fresh.texts) {
        known.insert(path);
        // A missing file reads as empty text and so fails here like an outdated one, unless the
        // generated text is empty too.
        EXPECT_EQ(engine::Files::read_text(ROOT / path).value_or(""), text) << path << " is out of date; run content_looks";
    }
    for (const std::string& folder : looks::sample_looks_folders()) {
        for (const auto& entry : fs::recursive_directory_iterator(ROOT / folder)) {
            if (!entry.is_regular_file()) continue;
            // The generator's paths are relative to the root, so the entry is brought to that form
            // first, with forward slashes on every platform.
            EXPECT_TRUE(known.contains(fs::relative(entry.path(), ROOT).generic_string()))
                << entry.path() << " is stale; run content_looks";
        }
    }
}

// Sheets decode on the loader's threads; this takes them in as the frames would.
void collect_sheets(game::OutfitDB& outfits) {
    // A fatal assertion can only stand in a function returning void, so the helper fills the
    // catalog it is handed instead of returning one.
    ASSERT_TRUE(testfixture::poll_within([&] { return outfits.poll_sheets(-1); })) << "the outfit sheets did not come in";
}

TEST_F(SampleLooksTest, EverySampleLoadsThroughItsCatalog) {
    game::OutfitDB outfits;
    outfits.apply_catalog(sample_outfit_catalog());
    collect_sheets(outfits);
    // Four professions in two cuts make eight outfits, and the four "_Female" ones carry gender 1.
    EXPECT_EQ(outfits.get_outfit_ids().size(), 8u);
    EXPECT_EQ(outfits.get_outfit_ids_for_gender(1).size(), 4u);
    for (const std::string& id : outfits.get_outfit_ids()) {
        ASSERT_NE(outfits.preview_texture(id), nullptr) << id;
        EXPECT_EQ(outfits.frames_for(id)->get_frame_count("walk_down"), 5) << id;
    }
    game::MonsterAppearanceDB monsters;
    // No catalog is given to the monsters here, unlike in the capture below, so their frames have
    // to load without one. Five actions in four directions make twenty animations for each type,
    // named like "attack_left".
    for (const char* type : {"rat", "bat", "slime", "wolf", "skeleton"}) {
        const auto frames = monsters.sprite_frames(type);
        ASSERT_NE(frames, nullptr) << type;
        for (const char* action : {"idle", "walk", "attack", "hurt", "death"})
            for (const char* dir : {"up", "right", "down", "left"})
                EXPECT_GT(frames->get_frame_count(std::string(action) + "_" + dir), 0) << type << " " << action;
        const engine::Vector2 drop = monsters.sprite_drop(type);
        EXPECT_GT(drop.y, 0.0f) << type;  // every sample stands above its frame's bottom edge
    }
}

TEST_F(SampleLooksTest, CaptureOfOneOutfitInFourTintsAndThreeMonstersIdle) {
    engine::testkit::HeadlessGL gl = engine::testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    game::OutfitDB outfits;
    outfits.apply_catalog(sample_outfit_catalog());
    collect_sheets(outfits);
    game::MonsterAppearanceDB monsters;
    monsters.set_catalog(Value::parse(R"([
        {"id": "slime", "colors": {"body": "#4ccf5a"}, "idle_fps": 2},
        {"id": "wolf", "colors": {"body": "#8a7a66", "head": "#6f6253", "legs": "#7a6b58", "feet": "#3d342b"}},
        {"id": "skeleton", "colors": {"head": "#f0e0c0", "body": "#d0c8b0", "legs": "#c8c0a8", "feet": "#b8b098"}}])"));

    engine::SceneTree tree;
    engine::Viewport* view = engine::Viewport::of_tree(&tree);
    view->set_size({512, 224});
    view->set_clear_color(Color::from_rgba8(54, 66, 58));
    // Nearest filtering keeps each sheet pixel a plain block of 2 by 2 screen pixels at scale 2.
    // Blending between neighbours would break the exact colour check at the end.
    view->set_default_texture_filter(engine::TextureFilter::NEAREST);
    // Each set names a body tint because the pixel check reads "body" from all four with at(),
    // which throws when the key is missing. The other regions vary and may be left out.
    const game::OutfitColorizer::Tints tints[] = {
        {{"body", Color::from_rgba8(200, 40, 40)}, {"head", Color::from_rgba8(230, 200, 60)}},
        {{"body", Color::from_rgba8(40, 90, 210)}, {"legs", Color::from_rgba8(60, 60, 70)}},
        {{"body", Color::from_rgba8(50, 160, 70)}, {"head", Color::from_rgba8(120, 80, 40)}, {"feet", Color::from_rgba8(90, 60, 30)}},
        {{"body", Color::from_rgba8(150, 60, 190)}, {"legs", Color::from_rgba8(230, 230, 230)}, {"head", Color::from_rgba8(150, 60, 190)}},
    };
    const auto knight = outfits.frames_for("Knight_Male");
    ASSERT_NE(knight, nullptr);
    std::vector<engine::Vector2> knight_at;
    for (int i = 0; i < 4; ++i) {
        auto* sprite = tree.get_root()->add_new<engine::AnimatedSprite2D>("Knight");
        sprite->set_sprite_frames(knight);
        sprite->set_animation("idle_down");
        sprite->set_material(game::OutfitColorizer::material(tints[i]));
        sprite->set_scale({2, 2});
        // The four centres lie at x = 64, 192, 320 and 448 across the 512 pixel view. They are
        // kept because the pixel check works back from them to screen positions.
        knight_at.push_back({64.0f + i * 128.0f, 56.0f});
        sprite->set_position(knight_at.back());
    }
    int slot = 0;
    for (const char* type : {"slime", "wolf", "skeleton"}) {
        auto* sprite = tree.get_root()->add_new<engine::AnimatedSprite2D>(type);
        sprite->set_sprite_frames(monsters.sprite_frames(type));
        ASSERT_NE(monsters.material(type), nullptr) << type;
        sprite->set_material(monsters.material(type));
        sprite->set_animation("idle_down");
        sprite->set_scale({2, 2});
        // The second row: slots 0, 1 and 2 land at x = 96, 256 and 416, below the knights.
        sprite->set_position({96.0f + slot++ * 160.0f, 168.0f});
    }
    gl.renderer->draw_frame(tree);
    EXPECT_EQ(gl.renderer->get_shader_errors(), "");
    const engine::Image picture = gl.renderer->capture_frame();
    const char* wanted = std::getenv("LOOKS_CAPTURE_PATH");
    // A variable that is set but empty counts as unset, so the picture then goes to the test's
    // temporary folder.
    const fs::path out = wanted && *wanted ? fs::path(wanted) : fs::path(testing::TempDir()) / "looks_capture.png";
    ASSERT_TRUE(picture.save_png(out.string()));
    std::printf("looks capture: %s\n", out.string().c_str());

    // Every pixel of the body region shows the sheet's grey times its tint (the sheet's own
    // cell: the drawn frame comes from a shared page).
    const auto cut = game::OutfitColorizer::build_sprite_frames(outfits.get_sheet("Knight_Male"),
                                                                outfits.get_descriptor("Knight_Male"));
    // Casting to a reference throws if the frame is not an atlas cut, so the region read below is
    // always a real one. The cut has to outlive the loop, which reads the sheet through it.
    const auto& frame = dynamic_cast<const engine::AtlasTexture&>(*cut->get_frame_texture("idle_down", 0));
    const engine::Image& sheet = frame.get_source()->image();
    // The cell is taken as square and the rows are counted from the top of the sheet, so this
    // holds for a frame in the sheet's first row.
    const int size = static_cast<int>(frame.get_region().size.x);
    const int left = static_cast<int>(frame.get_region().position.x);
    int checked = 0;
    for (int v = 0; v < size; ++v) {
        for (int u = 0; u < size; ++u) {
            // The region mask fills the right half of the sheet: the mask pixel for a drawn pixel
            // lies half the sheet's width further right in the same row.
            const std::string_view region = game::OutfitColorizer::mask_region(sheet.get_pixel(left + u + sheet.get_width() / 2, v));
            if (region != "body") continue;
            const Color drawn = sheet.get_pixel(left + u, v);
            for (int i = 0; i < 4; ++i) {
                const Color tint = tints[i].at("body");
                // From cell to screen: the offset from the cell's middle is doubled for the scale,
                // and the 1 picks the second pixel of the 2 by 2 block. For the first knight u =
                // size / 2 gives x = 64 + 0 + 1 = 65.
                const int x = static_cast<int>(knight_at[i].x) + (u - size / 2) * 2 + 1;
                const int y = static_cast<int>(knight_at[i].y) + (v - size / 2) * 2 + 1;
                const Color shown = picture.get_pixel(x, y);
                // Two and a half steps of an 8-bit channel leave room for rounding in the shader
                // and the capture. The check is fatal so that one wrong tint does not report every
                // pixel.
                ASSERT_NEAR(shown.r, drawn.r * tint.r, 2.5 / 255) << i << " at " << u << "," << v;
                ASSERT_NEAR(shown.g, drawn.g * tint.g, 2.5 / 255) << i << " at " << u << "," << v;
                ASSERT_NEAR(shown.b, drawn.b * tint.b, 2.5 / 255) << i << " at " << u << "," << v;
                ++checked;
            }
        }
    }
    // Each body pixel counts once per knight, so this asks for more than 50 of them. Without it a
    // mask with no body region would pass with nothing compared.
    EXPECT_GT(checked, 4 * 50);
}

}  // namespace

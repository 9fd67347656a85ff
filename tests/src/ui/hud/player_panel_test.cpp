// The character card: its texts, the placeholder until the outfit catalog
// knows the look, the tinted still picture (white for a bad colour), the
// selection border, and a press that selects. Also a picture of four cards.

#include "src/ui/hud/player_panel.h"

#include <cstdlib>
#include <filesystem>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/io/Paths.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Label.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/stores/outfit_db.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/support/fixtures/temp_user_folder.h"
#include "tests/support/render/RenderTestKit.h"
#include "tests/support/fixtures/real_time_wait.h"

namespace {

namespace fs = std::filesystem;
using engine::Value;
using game::PlayerPanel;

// Puts character cards into a test tree, with the project's data folder and English texts, and
// reads back their labels, pictures, borders and selection signal. A card depends on two inputs
// that may come in either order: its own data through setup_player, and the outfit catalog, whose
// sheets load in the background. Tests about pictures therefore call load_catalog at the point
// where portraits should become available. The last test draws four cards with a renderer and
// saves the image.
class PlayerPanelTest : public engine::testing::UiTest {
protected:
    // The data root comes first, so the translations and the outfit store can find their files
    // under it. It is shared by the whole process, which is why TearDown empties it.
    void SetUp() override {
        engine::Paths::set_data_root(SOURCE_ROOT);
        testfixture::load_packaged_translations().set_locale("en");
        outfits = tree.add_autoload_new<game::OutfitDB>("OutfitDB");
    }
    void TearDown() override { engine::Paths::set_data_root({}); }
    // The flush settles the layout and the step runs a frame, so a card made after the catalog has
    // its portrait by the time it is returned. Without a parent it goes under the root.
    PlayerPanel* card(const Value& data, engine::Node* parent = nullptr) {
        auto* made = (parent ? parent : tree.get_root())->add_new<PlayerPanel>();
        made->setup_player(data);
        flush();
        step();
        return made;
    }
    // Only the body colour varies, so two pictures made from these looks can differ through that
    // region alone.
    static Value look(const char* body) {
        return {{"id", 1}, {"name", "Ann"}, {"level", 12}, {"outfit", {{"id", "Knight_Male"}, {"body", body}, {"head", "#ffcc99"}}}};
    }
    static engine::Image picture(PlayerPanel* panel) {
        const auto& texture = panel->get_node_as<engine::TextureRect>("Row/AvatarFrame/Avatar")->get_texture();
        return texture ? texture->get_image() : engine::Image();
    }
    // The catalog arrives, then its sheets come from the loader's threads.
    void load_catalog() {
        outfits->apply_catalog(Value::array({{{"id", "Knight_Male"}, {"gender", 0}}}));
        ASSERT_TRUE(testfixture::poll_within([&] { return outfits->poll_sheets(-1); })) << "the outfit sheets did not come in";
    }

    game::OutfitDB* outfits = nullptr;
};

TEST_F(PlayerPanelTest, TextsShowTheCharacterLiterally) {
    // Markup and %s would be altered if the name went through rich text or a format step. No level
    // is given, and the card then shows level 1.
    PlayerPanel* panel = card({{"id", 3}, {"name", "[b]Bo[/b] %s"}, {"created_at", 0}});
    EXPECT_EQ(panel->get_node_as<engine::Label>("Row/Texts/NameLabel")->get_text(), "[b]Bo[/b] %s");
    EXPECT_EQ(panel->get_node_as<engine::Label>("Row/Texts/LevelLabel")->get_text(),
              engine::TextFormat::format(engine::tr("PS_PANEL_LEVEL"), Value::array({1})));
    // created_at 0 is the epoch in local time.
    EXPECT_EQ(panel->get_node_as<engine::Label>("Row/Texts/CreatedLabel")->get_text(),
              engine::TextFormat::format(engine::tr("PS_PANEL_CREATED"),
                                         Value::array({game::Global::format_timestamp_short(0)})));
    // A missing text would come back as its key, and both sides above could then agree on the bare
    // key; this line rules that out.
    EXPECT_NE(engine::tr("PS_PANEL_CREATED"), "PS_PANEL_CREATED");
}

TEST_F(PlayerPanelTest, ThePictureComesWithTheCatalogAndIsDrawnOnce) {
    // All three cards exist before the catalog: a known outfit, an id the catalog lacks, and an
    // outfit given as a string instead of an object. Only the first may gain a picture.
    PlayerPanel* panel = card(look("#3366cc"));
    PlayerPanel* unknown = card({{"name", "Cy"}, {"outfit", {{"id", "Nobody"}}}});
    PlayerPanel* bare = card({{"name", "Di"}, {"outfit", "Knight_Male"}});
    EXPECT_FALSE(panel->shows_avatar());
    load_catalog();  // the catalog arrives: no new setup needed
    EXPECT_TRUE(panel->shows_avatar());
    EXPECT_EQ(panel->avatar_renders(), 1);
    EXPECT_FALSE(unknown->shows_avatar());
    EXPECT_FALSE(bare->shows_avatar());
    for (int i = 0; i < 3; ++i) step(0.1);
    EXPECT_EQ(panel->avatar_renders(), 1);

    // A bad colour text tints that region white, the same as white itself.
    EXPECT_EQ(picture(card(look("#zz0000"))), picture(card(look("#ffffff"))));
    // This also backs the check before it: two cards without a texture would give equal empty
    // images, but then this pair would be equal too.
    EXPECT_NE(picture(card(look("#3366cc"))), picture(card(look("#ffffff"))));
}

TEST_F(PlayerPanelTest, SelectionBorderAndPressSelects) {
    PlayerPanel* panel = card(look("#3366cc"));
    panel->set_rect({10, 10, 320, 76});
    // The box is fetched anew on each call, since a change of selection may put another one in
    // place. The cast gives null for a box of another kind, which the assert catches before it is
    // used.
    const auto border = [&] { return std::dynamic_pointer_cast<const engine::StyleBoxFlat>(panel->get_theme_stylebox("panel")); };
    panel->set_selected(true);
    ASSERT_TRUE(border());
    EXPECT_EQ(border()->get_border_width(engine::SIDE_LEFT), 2);
    EXPECT_EQ(border()->get_border_color(), (engine::Color{1, 1, 0, 1}));
    panel->set_selected(false);  // a 1 px grey border, not the scene's own
    EXPECT_EQ(border()->get_border_width(engine::SIDE_TOP), 1);
    EXPECT_EQ(border()->get_border_color(), (engine::Color{0.3f, 0.3f, 0.3f, 1}));

    int selected = 0;
    // Ids are summed, so 1 means a single signal that carried this card's data; a second one would
    // make 2.
    panel->player_selected.connect([&](const Value& data) { selected += data.value("id", 0); });
    press({40, 40});
    EXPECT_EQ(selected, 1);  // on the press, before any release
}

TEST_F(PlayerPanelTest, FourTintedCardsCapture) {
    auto gl = engine::testkit::make_headless_gl();
    if (!gl.ok()) GTEST_SKIP() << gl.error;
    // With the catalog loaded first, each card has its portrait when card returns, even the
    // fourth, whose body text is not a colour.
    load_catalog();
    auto* column = tree.get_root()->add_new<engine::VBoxContainer>("Column");
    column->set_rect({20, 20, 340, 400});
    int index = 0;
    for (const char* body : {"#cc3333", "#33aa44", "#3366cc", "not a colour"}) {
        Value data = look(body);
        data["name"] = std::string("Card ") + std::to_string(++index);
        data["created_at"] = 1704153600;
        PlayerPanel* panel = card(data, column);
        EXPECT_TRUE(panel->shows_avatar());
        if (index == 2) panel->set_selected(true);
    }
    flush();
    step();
    gl.renderer->draw_frame(tree);
    const engine::Image frame = gl.renderer->capture_frame();
    const char* dir = std::getenv("PREGAME_CAPTURE_DIR");
    EXPECT_TRUE(frame.save_png(((dir ? fs::path(dir) : fs::path(::testing::TempDir())) / "character_cards.png").string()));
    // The renderer goes before the context, because GL objects can be released only while their
    // context is alive.
    gl.renderer.reset();
    gl.context.reset();
}

}  // namespace

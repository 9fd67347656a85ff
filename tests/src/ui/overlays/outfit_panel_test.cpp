// The outfit editor on its own, over the packaged outfit sheets: which outfits the
// carousel holds and how it wraps, turning and walking, the picker editing the chosen
// region with the preview's tint lifted as on the map, the lock of a denied outfit
// following the server's access list, a send that cannot go out, and the opening,
// closing and Escape with the card's place kept. The socket is never connected here,
// so every send fails; the game scene's test sends for real.

#include "src/ui/overlays/outfit_panel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/core/Messages.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/io/Paths.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/SubViewport.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorPicker.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/TextureRect.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "src/entities/entity.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/outfit_db.h"
#include "src/ui/components/window_bounds.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/support/fixtures/temp_user_folder.h"
#include "tests/support/render/RenderTestKit.h"
#include "tests/support/fixtures/real_time_wait.h"

namespace {

using engine::Color;
using engine::Value;
using game::OutfitPanel;
using Ids = std::vector<std::string>;

// Builds catalog records as the server sends them. The gender follows from the end of the id:
// "Mage_Female" gets 1 and any id without that ending gets 0.
Value catalog_of(const Ids& ids) {
    Value list = Value::array();
    for (const std::string& id : ids)
        list.push_back({{"id", id}, {"gender", id.ends_with("_Female") ? 1 : 0}});
    return list;
}

// All three parts run from 0 to 1, hue included, so a full turn of the colour wheel is 1 and not
// 360.
struct Hsv {
    float h, s, v;
};
// The largest channel picks the third of the colour wheel and the difference of the other two
// gives the place within it, counted in sixths of a turn.
Hsv hsv_of(const Color& c) {
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b}), d = hi - lo;
    float h = 0.0f;
    if (d > 0.0f) {
        // Adding 6 before the remainder keeps the hue from going negative when blue exceeds green:
        // for (1, 0, 0.5) it is -0.5 + 6 = 5.5, and 5.5 / 6 is about 0.917.
        if (hi == c.r) h = std::fmod((c.g - c.b) / d + 6.0f, 6.0f);
        else if (hi == c.g) h = (c.b - c.r) / d + 2.0f;
        else h = (c.r - c.g) / d + 4.0f;
    }
    // Black would divide by zero here, so it gets a saturation of 0. Greys have no spread between
    // the channels and keep the hue 0 set above.
    return {h / 6.0f, hi > 0.0f ? d / hi : 0.0f, hi};
}

// Alpha is left out of the comparison, and each colour channel may differ by just under a
// thousandth.
bool near(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f;
}

// Not in id order and with the genders mixed, so the sorted lists expected below can only come
// from the panel or the store and not from the input.
const Ids SIX = {"Mage_Female", "Knight_Male", "Archer_Female", "Archer_Male", "Mage_Male", "Knight_Female"};

// Sets up a fresh panel with its stores for each test. No outfits are loaded at first, so a test
// calls load before open unless it is about an empty catalog.
class OutfitPanelTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        engine::Paths::set_data_root(SOURCE_ROOT);
        testfixture::load_packaged_translations().set_locale("en");
        tree.add_autoload_new<game::Log>("Log");
        global = tree.add_autoload_new<game::Global>("Global");
        outfits = tree.add_autoload_new<game::OutfitDB>("OutfitDB");
        tree.add_autoload_new<game::WebSocketServiceNew>("WebSocketServiceNew");
        panel = add<OutfitPanel>();
        // A fixed seed makes the random colours the same on every run.
        panel->set_random_seed(7);
        step();
    }
    // The translations and the data root are shared by the whole process, so they are reset here
    // to keep them out of the tests that follow.
    void TearDown() override {
        engine::TranslationServer::get().clear();
        engine::Paths::set_data_root({});
    }
    // The catalog is applied first, because it says which sheets are needed. The sheets arrive in
    // real time and not with the frames, so they are polled for.
    void load(const Ids& ids) {
        outfits->apply_catalog(catalog_of(ids));
        ASSERT_TRUE(testfixture::poll_within([&] { return outfits->poll_sheets(-1); })) << "the outfit sheets did not come in";
    }
    // Opened, and one frame on so the card is placed and its reveal started.
    void open(game::Entity* player = nullptr) {
        panel->open(player);
        flush();
        step();
        step();
    }
    // Spreads the time over 20 frames, 0.025 s each by default, so that fades advance step by step
    // and can finish as they would on screen.
    void settle(double seconds = 0.5) {
        for (int i = 0; i < 20; ++i) step(seconds / 20.0);
    }
    // Returns whether the key was taken. A false result means that it is left for others in the
    // scene.
    bool escape() {
        engine::InputEventKey key(engine::Key::ESCAPE, true);
        return push(key);
    }
    [[nodiscard]] std::string animation() const { return panel->preview_sprite()->get_animation(); }

    game::Global* global = nullptr;
    game::OutfitDB* outfits = nullptr;
    OutfitPanel* panel = nullptr;
};

// Uses one panel for all cases, replacing the catalog and the player's gender before each opening,
// so the list has to be built anew every time and not once.
TEST_F(OutfitPanelTest, TheCarouselHoldsTheOutfitsOfTheGenderOrAllForAGameMasterAndWraps) {
    struct Case {
        const char* name;
        Ids catalog;
        bool gm;
        std::int64_t gender;
        Ids list;
        // The outfits shown after "◀" from the first, then "▶" twice.
        Ids walk;
    };
    // In the second case the first outfit is Archer_Male: one step back wraps to Mage_Male, the
    // next step forward wraps to Archer_Male again, and the last reaches Knight_Male. With a
    // single outfit, every step stays on it. The game master has gender 1 and still gets both
    // genders.
    const Case cases[] = {
        {"one outfit", {"Knight_Male", "Mage_Female"}, false, 0, {"Knight_Male"}, {"Knight_Male", "Knight_Male", "Knight_Male"}},
        {"three of the gender", SIX, false, 0, {"Archer_Male", "Knight_Male", "Mage_Male"}, {"Mage_Male", "Archer_Male", "Knight_Male"}},
        {"the other gender", SIX, false, 1, {"Archer_Female", "Knight_Female", "Mage_Female"},
         {"Mage_Female", "Archer_Female", "Knight_Female"}},
        {"a game master, both genders in id order", SIX, true, 1,
         {"Archer_Female", "Archer_Male", "Knight_Female", "Knight_Male", "Mage_Female", "Mage_Male"},
         {"Mage_Male", "Archer_Female", "Archer_Male"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.catalog);
        global->is_gm = c.gm;
        global->player_gender = c.gender;
        open();
        EXPECT_EQ(panel->outfit_ids(), c.list);
        EXPECT_EQ(panel->shown_outfit(), c.list.front());
        Ids walked;
        panel->show_previous();
        walked.push_back(panel->shown_outfit());
        for (int i = 0; i < 2; ++i) {
            panel->show_next();
            walked.push_back(panel->shown_outfit());
        }
        EXPECT_EQ(walked, c.walk);
        // The label is compared with the outfit shown after the walk, so it must follow the
        // carousel and not keep the name from the opening.
        EXPECT_EQ(panel->name_label()->get_text(), engine::tr(outfits->get_name_key(panel->shown_outfit())));
        panel->close_now();
    }
}

// Opening must not depend on what is worn being usable: an empty, unknown or unfitting outfit
// falls back to the first of the list, and a missing or unreadable colour to white.
TEST_F(OutfitPanelTest, OpensOnTheWornLookOrTheFirstOutfitInWhiteAndNothingWithoutOutfits) {
    engine::MessageCapture capture;
    global->player_gender = 0;
    // No catalog has been loaded yet. The panel stays hidden and reports a warning instead of
    // opening with an empty carousel.
    panel->open(nullptr);
    EXPECT_FALSE(panel->is_visible());
    EXPECT_TRUE(capture.contains(engine::MessageChannel::WARNING, "outfits_unavailable"));

    load(SIX);
    struct Case {
        const char* name;
        std::string worn;
        Value colours;
        std::string shown;
        Color head, feet;
    };
    const Color white{1, 1, 1, 1};
    // The gender is 0, so Mage_Female is known to the catalog but absent from the list, and the
    // first male outfit takes its place. The colour "red" is not in the "#rrggbb" form and counts
    // as white. The first case names only two regions, leaving the others to their default.
    const Case cases[] = {
        {"the worn outfit and colours", "Mage_Male", {{"head", "#ff0000"}, {"feet", "#000000"}}, "Mage_Male",
         {1, 0, 0, 1}, {0, 0, 0, 1}},
        {"an outfit of the catalog but not of the gender", "Mage_Female", Value::object(), "Archer_Male", white, white},
        {"an unknown outfit, a bad colour", "Nobody", {{"head", "red"}}, "Archer_Male", white, white},
        {"nothing worn yet", "", Value::object(), "Archer_Male", white, white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* player = add<game::Entity>();
        player->outfit_id = c.worn;
        player->outfit_colors = c.colours;
        // The preview is turned, set walking and moved to another region before each opening, so
        // the reset checked below has something to undo.
        panel->rotate();
        panel->set_animating(true);
        panel->select_region("legs");
        open(player);
        EXPECT_TRUE(panel->is_visible());
        EXPECT_EQ(panel->shown_outfit(), c.shown);
        // All four regions have a colour even when the worn look names fewer, so reading any of
        // them by name is possible.
        EXPECT_EQ(panel->colors().size(), 4u);
        EXPECT_EQ(panel->colors().at("head"), c.head);
        EXPECT_EQ(panel->colors().at("feet"), c.feet);
        // Standing, facing down, the head chosen.
        EXPECT_EQ(animation(), "idle_down");
        EXPECT_EQ(panel->selected_region(), "head");
        EXPECT_TRUE(panel->region_button(0)->is_pressed());
        for (std::size_t i = 1; i < 4; ++i) EXPECT_FALSE(panel->region_button(i)->is_pressed());
        // The panel was opened for this player, so it is closed before the player is freed.
        panel->close_now();
        player->free();
    }
}

// Each turn goes one eighth further, clockwise on the screen: from down by way of left, up and
// right back to down.
TEST_F(OutfitPanelTest, EightTurnsComeBackDownAndAWalkingPreviewKeepsWalking) {
    load(SIX);
    open();
    panel->set_animating(true);
    std::vector<std::string> played;
    for (int i = 0; i < 8; ++i) {
        panel->rotate();
        played.push_back(animation());
    }
    const std::vector<std::string> expected = {"walk_down_left", "walk_left", "walk_up_left", "walk_up",
                                               "walk_up_right",  "walk_right", "walk_down_right", "walk_down"};
    EXPECT_EQ(played, expected);
    EXPECT_EQ(panel->preview_dir(), "down");
    EXPECT_TRUE(panel->preview_sprite()->is_playing());
    // Ending the walk changes only the kind of animation; the direction reached by turning stays.
    panel->set_animating(false);
    EXPECT_EQ(animation(), "idle_down");
    // The sprite is magnified three times with hard pixels, shifted by the outfit's anchor.
    EXPECT_EQ(panel->preview_sprite()->get_scale(), (engine::Vector2{3, 3}));
    EXPECT_EQ(panel->preview_sprite()->get_offset(), outfits->get_outfit_offset(panel->shown_outfit()));
}

TEST_F(OutfitPanelTest, ThePickerEditsTheChosenRegionAndThePreviewLiftsBlackAsTheMapDoes) {
    load(SIX);
    open();
    const std::shared_ptr<engine::ShaderMaterial> material = panel->preview_material();
    ASSERT_NE(material, nullptr);
    // Reads the tint as the shader gets it. The lookup throws if the parameter is missing or is
    // not a vector of three floats, so the type is checked along with the value.
    auto tint = [&](const char* region) {
        return std::get<engine::Vector3f>(material->get_shader_parameter(std::string("outfit_") + region));
    };
    // The lowest brightness a tint may have, 36 of 255 or about 0.141.
    const float lifted = 36.0f / 255.0f;
    struct Case {
        const char* region;
        Color picked;
        engine::Vector3f tint;
    };
    // The floor applies to the brightest channel. Black has no hue to keep and becomes an even
    // grey. In (0, 0, 0.1) only blue is raised, to 0.141, and the zeros stay, so it remains a pure
    // blue. In (0.2, 0.4, 0.6) the brightest channel is above the floor and nothing changes.
    const Case cases[] = {
        {"body", {0, 0, 0, 1}, {lifted, lifted, lifted}},
        {"legs", {0, 0, 0.1f, 1}, {0, 0, lifted}},
        {"feet", {0.2f, 0.4f, 0.6f, 1}, {0.2f, 0.4f, 0.6f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region);
        // The buttons stand in the order of REGIONS, so the place of the name in that list is also
        // the number of its button.
        panel->region_button(std::find(game::OutfitDB::REGIONS.begin(), game::OutfitDB::REGIONS.end(), c.region) -
                             game::OutfitDB::REGIONS.begin())
            ->pressed.emit();
        EXPECT_EQ(panel->selected_region(), c.region);
        // Choosing the region set the picker to its colour without editing anything.
        EXPECT_EQ(panel->picker()->get_pick_color(), (Color{1, 1, 1, 1}));
        panel->picker()->color_changed.emit(c.picked);
        // The colour kept, which is also the one that would be sent, is exactly the one picked.
        // The lift belongs to the preview's tint alone.
        EXPECT_EQ(panel->colors().at(c.region), c.picked);
        const engine::Vector3f t = tint(c.region);
        EXPECT_NEAR(t.x, c.tint.x, 1e-4);
        EXPECT_NEAR(t.y, c.tint.y, 1e-4);
        EXPECT_NEAR(t.z, c.tint.z, 1e-4);
    }
    // The same material all along, re-tinted in place; the head was never touched.
    EXPECT_EQ(panel->preview_material(), material);
    EXPECT_EQ(panel->colors().at("head"), (Color{1, 1, 1, 1}));
}

// Checks the random colours by their rule and not by fixed values, so another seed would pass as
// well.
TEST_F(OutfitPanelTest, RandomColoursAreBrightAndAGoldenStepApartInHue) {
    load(SIX);
    open();
    panel->select_region("legs");
    panel->randomize_colors();
    std::vector<float> hues;
    for (const auto& [region, colour] : panel->colors()) {
        const Hsv hsv = hsv_of(colour);
        // The small allowance covers the rounding from turning a colour into HSV and back.
        EXPECT_GE(hsv.s, OutfitPanel::RANDOM_MIN_SATURATION - 1e-3f) << region;
        EXPECT_GE(hsv.v, OutfitPanel::RANDOM_MIN_VALUE - 1e-3f) << region;
        hues.push_back(hsv.h);
    }
    // Every pair of hues lies a whole number of golden steps apart (mod 1).
    for (float a : hues) {
        int steps_matched = 0;
        for (float b : hues)
            for (int k = -3; k <= 3; ++k) {
                // Hues wrap at 1, so a difference just above 0 and one just below 1 both count as
                // a match. Adding 10 keeps the number positive, because the remainder of a
                // negative one would be negative.
                const float d = std::fmod(b - a - k * OutfitPanel::RANDOM_HUE_STEP + 10.0f, 1.0f);
                if (d < 2e-3f || d > 1.0f - 2e-3f) ++steps_matched;
            }
        // Each hue matches itself at 0 steps and each of the other three at exactly one count
        // between -3 and 3, which makes 4. Two equal hues, or one off the steps, would give a
        // different sum.
        EXPECT_EQ(steps_matched, 4);
    }
    // The picker shows the chosen region's new colour.
    EXPECT_TRUE(near(panel->picker()->get_pick_color(), panel->colors().at("legs")));
}

// The lock follows the access list while the panel is open, with no reopening in between, and
// being a game master does not lift it.
TEST_F(OutfitPanelTest, ADeniedOutfitIsLockedAtOnceForAnyoneAndFreedAgain) {
    load(SIX);
    global->is_gm = true;
    open();
    const std::string shown = panel->shown_outfit();
    struct Case {
        const char* name;
        Value denied;
        bool locked;
    };
    // Each list replaces the one before and does not add to it: when only Mage_Male is denied, the
    // outfit shown is free again although the previous list held it.
    const Case cases[] = {
        {"denied while open", Value::array({shown}), true},
        {"another one denied", Value::array({"Mage_Male"}), false},
        {"denied again", Value::array({"Mage_Male", shown}), true},
        {"allowed again", Value::array(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        outfits->apply_access(c.denied);
        EXPECT_EQ(panel->lock_label()->is_visible(), c.locked);
        EXPECT_EQ(panel->ok_button()->is_disabled(), c.locked);
        EXPECT_EQ(panel->ok_button()->get_tooltip_text(), c.locked ? engine::tr("OUTFIT_LOCKED_PREMIUM") : "");
        // The grey is put on the preview itself, so the picture darkens while the chosen colours
        // stay as they are.
        EXPECT_FLOAT_EQ(panel->preview()->get_self_modulate().r, c.locked ? OutfitPanel::LOCKED_SHADE : 1.0f);
    }
    // Guards the tooltip check above: without a translation both sides there could be the bare key
    // and still agree.
    EXPECT_NE(engine::tr("OUTFIT_LOCKED_PREMIUM"), "OUTFIT_LOCKED_PREMIUM");
    // A locked outfit reached by OK anyway sends nothing and closes.
    outfits->apply_access(Value::array({shown}));
    // The socket is not connected, and a send that fails would keep the panel open, as the next
    // test shows. Closing therefore means that no send was tried.
    panel->save();
    EXPECT_EQ(panel->state(), OutfitPanel::State::CLOSING);
}

// Closing throws the edits out of sight, so the panel must wait for the send to succeed before it
// starts to close.
TEST_F(OutfitPanelTest, ASendThatCannotGoOutKeepsTheEditorAndItsEdits) {
    load(SIX);
    open();
    panel->show_next();
    // No region was selected, so the colour goes to the head, which is the one chosen on opening.
    panel->pick_color({0, 0, 0, 1});
    panel->save();
    // Half a second is waited so that a closing fade started by mistake would have ended and be
    // seen in the state below.
    settle();
    EXPECT_EQ(panel->state(), OutfitPanel::State::OPEN);
    EXPECT_TRUE(panel->is_visible());
    EXPECT_EQ(panel->message_label()->get_text(), engine::tr("OUTFIT_SEND_FAILED"));
    EXPECT_NE(engine::tr("OUTFIT_SEND_FAILED"), "OUTFIT_SEND_FAILED");
    EXPECT_EQ(panel->shown_outfit(), "Knight_Male");
    EXPECT_EQ(panel->colors().at("head"), (Color{0, 0, 0, 1}));
}

// Walks through HIDDEN, OPEN and CLOSING, including the two turns in the middle of a fade, where
// an old fade could still act on the new state.
TEST_F(OutfitPanelTest, OpeningClosingAndEscapeFollowTheThreeStates) {
    load(SIX);
    engine::PanelContainer* card = panel->card();
    open();
    settle();
    const engine::Vector2 screen{800, 600};
    // The centre is rounded down to whole pixels: a free width of 501 would put the card at 250
    // and not at 250.5.
    const engine::Vector2 centred = ((screen - card->get_size()) / 2.0f).floor();
    EXPECT_EQ(card->get_position(), centred);
    EXPECT_FLOAT_EQ(card->get_modulate().a, 1.0f);
    // Moved, closed with the fade, opened again: the place is kept (clamped into the safe area).
    card->set_position({-200, 10});
    panel->cancel();
    EXPECT_EQ(panel->state(), OutfitPanel::State::CLOSING);
    // While closing, the panel is still visible, so visibility alone does not tell whether it is
    // open; the state does.
    EXPECT_TRUE(panel->is_visible());
    settle();
    EXPECT_EQ(panel->state(), OutfitPanel::State::HIDDEN);
    EXPECT_FALSE(panel->is_visible());
    open();
    settle();
    EXPECT_EQ(card->get_position(), (engine::Vector2{game::window_bounds::SIDE_MARGIN, game::window_bounds::TOP_SAFE_Y}));
    // Opened again during the closing fade: revealed again.
    panel->cancel();
    // Only 0.03 s of the fade have passed here. The long settle after reopening would reveal a
    // fade that was left running and hid the card at its end.
    step(0.03);
    open();
    settle();
    EXPECT_EQ(panel->state(), OutfitPanel::State::OPEN);
    EXPECT_TRUE(card->is_visible());
    EXPECT_FLOAT_EQ(card->get_modulate().a, 1.0f);
    // Escape while still fading in: hidden at once, the key taken.
    panel->close_now();
    panel->open(nullptr);
    flush();
    step();
    step();
    step(0.02);
    // During the reveal, Escape skips the closing fade and goes straight to HIDDEN.
    EXPECT_TRUE(escape());
    EXPECT_EQ(panel->state(), OutfitPanel::State::HIDDEN);
    EXPECT_FALSE(panel->is_visible());
    // Gives the interrupted reveal time to run on, which must not bring the panel back.
    settle();
    EXPECT_FALSE(panel->is_visible());
    EXPECT_FALSE(escape());  // hidden: Escape is left to others
}

// One drag runs through all the cases, so each case starts from the place where the card was left
// by the one before.
TEST_F(OutfitPanelTest, TheTitleBarDragsTheCardWithinTheSafeAreaUntilAnyRelease) {
    load(SIX);
    open();
    settle();
    engine::PanelContainer* card = panel->card();
    const engine::Vector2 start = card->get_position();
    // A point 60 to the right and 10 below the card's corner, on the title bar. The card keeps
    // this distance to the pointer during the whole drag.
    const engine::Vector2 grip = start + engine::Vector2{60, 10};
    move(grip);
    press(grip);
    struct Case {
        const char* name;
        engine::Vector2 pointer;
        engine::Vector2 at;
    };
    // The largest x at which the card still leaves the margin free on the right.
    const float right = 800 - game::window_bounds::SIDE_MARGIN - card->get_size().x;
    // The place is the pointer less the grip of (60, 10), then held inside the area. The pointer
    // (0, 0) asks for (-60, -10) and is stopped on both axes. The pointer (790, 200) asks for
    // (730, 190): x is held at the right limit, and y is free again at 190, with nothing left over
    // from being stopped before.
    const Case cases[] = {
        {"moved by the pointer", grip + engine::Vector2{-30, 20}, start + engine::Vector2{-30, 20}},
        {"held inside on the left and top", {0, 0}, {game::window_bounds::SIDE_MARGIN, game::window_bounds::TOP_SAFE_Y}},
        {"held inside on the right", {790, 200}, {right, 190}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        move(c.pointer, true);
        EXPECT_EQ(card->get_position(), c.at);
    }
    // Let go over the map beneath the editor: the drag ends, the pointer no longer moves it.
    release({790, 590});
    // The button went up far outside the card, and a drag that listened only to its own title bar
    // would miss that and follow this move.
    move({400, 300});
    EXPECT_EQ(card->get_position(), (engine::Vector2{right, 190}));
}

// On the headless renderer: the preview shows the outfit with black regions lifted to
// dark grey (never pure black), on a transparent ground, and a locked outfit darker.
TEST_F(OutfitPanelTest, ThePreviewDrawsTheTintedOutfitAndALockedOneDarker) {
    auto gl = engine::testkit::make_headless_gl();
    // A machine that offers no headless GL context skips the test, since there is nothing to draw
    // on.
    if (!gl.ok()) GTEST_SKIP() << gl.error;
    load(SIX);
    open();
    settle();
    // The preview's brightness on screen.
    auto draw = [&] {
        step();
        gl.renderer->draw_frame(tree);
        const engine::Image frame = gl.renderer->capture_frame();
        const engine::Rect2 at = panel->preview()->get_global_rect();
        double sum = 0.0;
        for (int y = static_cast<int>(at.position.y); y < static_cast<int>(at.position.y + at.size.y); ++y)
            for (int x = static_cast<int>(at.position.x); x < static_cast<int>(at.position.x + at.size.x); ++x) {
                const Color c = frame.get_pixel(x, y);
                sum += c.r + c.g + c.b;
            }
        return sum;
    };
    const double open_sum = draw();
    // With the sprite hidden, the sum holds only what lies behind the outfit. It is measured apart
    // so that it can be taken out of both other sums.
    panel->preview_sprite()->hide();
    const double ground = draw();
    panel->preview_sprite()->show();
    outfits->apply_access(Value::array({panel->shown_outfit()}));
    const double locked_sum = draw();
    // Makes sure that the outfit adds light at all; otherwise the division below would be by zero
    // or turn the sign round.
    ASSERT_GT(open_sum, ground);
    // What the outfit adds to the frame's ground is multiplied by the lock's grey.
    const double ratio = (locked_sum - ground) / (open_sum - ground);
    EXPECT_GT(ratio, OutfitPanel::LOCKED_SHADE - 0.15);
    EXPECT_LT(ratio, OutfitPanel::LOCKED_SHADE + 0.15);

    outfits->apply_access(Value::array());
    // The lock is lifted first and then every region is made black, so that no untouched white
    // region is left in the picture.
    for (std::string_view region : game::OutfitDB::REGIONS) {
        panel->select_region(region);
        panel->pick_color({0, 0, 0, 1});
    }
    // Called for the drawing alone; the sum is not needed, but the viewport has to be rendered
    // again before its image is read.
    draw();
    // Taken from the preview's own viewport and not from the frame, so that transparency can be
    // seen and nothing behind the preview mixes in.
    const engine::Image picture = panel->preview_viewport()->get_image();
    ASSERT_EQ(picture.get_width(), OutfitPanel::PREVIEW_PX);
    EXPECT_EQ(picture.get_pixel(0, 0).a, 0.0f) << "a transparent ground";
    int visible = 0, pure_black = 0;
    for (int y = 0; y < picture.get_height(); ++y)
        for (int x = 0; x < picture.get_width(); ++x) {
            const Color c = picture.get_pixel(x, y);
            // Pixels less than half opaque are left out, so only the body of the outfit is judged.
            if (c.a < 0.5f) continue;
            ++visible;
            // A pixel counts as pure black when even its brightest channel is below one step of
            // 255.
            pure_black += std::max({c.r, c.g, c.b}) < 1.0f / 255.0f;
        }
    EXPECT_GT(visible, 1000) << "the outfit is drawn, three times magnified";
    EXPECT_EQ(pure_black, 0) << "black tints are lifted as on the map";
    // The renderer goes before the context, because its GL objects can only be released while the
    // context still exists.
    gl.renderer.reset();
    gl.context.reset();
}

}  // namespace

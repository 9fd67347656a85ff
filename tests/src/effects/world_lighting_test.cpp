// The world's shadows on a manual clock and a stub cycle, in a 1280 x 720 view:
// the sizes of the off-screen views, which nodes get height twins, the lamps the
// resolve pass gets, the sun it is sent, and what switching the pass off keeps.


#include "tests/src/effects/world_lighting_kit.h"

using namespace lighting_kit;

namespace {

TEST(WorldLightingSizes, HeightPictureHasTheMarginAndShadowPicturesHalfTheScreen) {
    const struct {
        Vector2 view;
        Vector2i height, shadow;
    } cases[] = {
        {{1280, 720}, {1664, 1104}, {640, 360}},
        {{1, 1}, {385, 385}, {1, 1}},
        {{1281, 719}, {1665, 1103}, {641, 360}},  // halves rounded up
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WorldLighting::height_size_for(c.view), c.height) << c.view.x;
        EXPECT_EQ(WorldLighting::shadow_size_for(c.view), c.shadow) << c.view.x;
    }
}

TEST_F(WorldLightingTest, StartingBuildsTheViewsTheLayerAndTheMasks) {
    start();
    ASSERT_NE(lighting->height_view(), nullptr);
    EXPECT_EQ(lighting->height_view()->get_name(), "HeightView");
    EXPECT_EQ(lighting->get_node("ShadowView"), lighting->shadow_view());
    EXPECT_EQ(lighting->get_node("ResolveView"), lighting->resolve_view());
    EXPECT_TRUE(lighting->is_in_group(WorldLighting::GROUP));
    EXPECT_TRUE(lighting->is_enabled());
    // The game view never draws proxies; the height view draws nothing else.
    EXPECT_EQ(engine::Viewport::of_tree(&tree)->get_canvas_cull_mask() & WorldLighting::HEIGHT_LAYER, 0u);
    EXPECT_EQ(lighting->height_view()->get_canvas_cull_mask(), WorldLighting::HEIGHT_LAYER);
    // The height view walks the world and what holds it down to the twins, drawing none of it.
    const engine::CanvasItem* holders[] = {world, world->get_parent_item()};
    for (const engine::CanvasItem* holder : holders) {
        EXPECT_TRUE(holder->get_pass_through_layers() & WorldLighting::HEIGHT_LAYER);
        EXPECT_FALSE(holder->get_visibility_layer() & WorldLighting::HEIGHT_LAYER);
    }
    ASSERT_NE(lighting->shadows_layer(), nullptr);
    EXPECT_EQ(lighting->shadows_layer()->get_parent(), world->get_parent());
    EXPECT_EQ(lighting->shadows_layer()->get_layer(), 1);
    ASSERT_NE(lighting->shadows_layer()->find_child("Composite", false), nullptr);

    engine::Viewport* view = engine::Viewport::of_tree(&tree);
    view->set_canvas_transform(engine::Transform2D::translation({-100, -50}));
    lighting->_pre_draw();
    EXPECT_EQ(lighting->height_view()->get_size(), Vector2i(1664, 1104));
    EXPECT_EQ(lighting->shadow_view()->get_size(), Vector2i(640, 360));
    EXPECT_EQ(lighting->resolve_view()->get_size(), Vector2i(640, 360));
    EXPECT_EQ(lighting->height_view()->get_canvas_transform().origin, Vector2(92, 142));
    EXPECT_EQ(lighting->shadow_material()->get_shader_parameter("height_size"), engine::ShaderValue(Vector2(1664, 1104)));
    EXPECT_EQ(lighting->resolve_material()->get_shader_parameter("view_size"), engine::ShaderValue(Vector2(1280, 720)));

    // Leaving frees the layer under the game root.
    engine::ObjectRef<engine::CanvasLayer> shadows(lighting->shadows_layer());
    lighting->free();
    frame();
    EXPECT_EQ(shadows.get(), nullptr);
}

TEST_F(WorldLightingTest, OnlyFlaggedPropsWithAHeightPictureAndRaisedGroundGetTwins) {
    engine::Sprite2D* oak = prop(OAK, true, 1);
    engine::Sprite2D* unflagged_oak = prop(OAK, false);
    engine::Sprite2D* flat_table = prop(LOW_TABLE, true);
    auto* ground0 = chunk->add_new<engine::TileMapLayer>("Ground");
    auto* ground1 = chunk->add_new<engine::TileMapLayer>("Ground_Z1");
    ground1->set_z_index(100);
    ground1->set_cell({2, 3}, 0, {1, 1});
    start();

    auto* twin = dynamic_cast<engine::Sprite2D*>(oak->find_child(WorldLighting::PROXY_NAME, false));
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->get_visibility_layer(), WorldLighting::HEIGHT_LAYER);
    EXPECT_EQ(twin->get_offset(), oak->get_offset());
    EXPECT_FALSE(twin->is_centered());
    auto* material = dynamic_cast<engine::ShaderMaterial*>(twin->get_material().get());
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material, lighting->proxy_material(WorldLighting::RECEIVER_STRUCTURE, 1, true, true).get());
    EXPECT_EQ(uniform_float(*material, "floor_height"), 63.0f);
    EXPECT_TRUE(chunk->get_pass_through_layers() & WorldLighting::HEIGHT_LAYER) << "ancestors marked";
    // The height view draws the twin, not the prop's own picture under it.
    EXPECT_TRUE(oak->get_pass_through_layers() & WorldLighting::HEIGHT_LAYER);
    EXPECT_FALSE(oak->get_visibility_layer() & WorldLighting::HEIGHT_LAYER);
    lighting->_pre_draw();
    engine::CanvasDrawList heights;
    heights.build(*lighting->height_view());
    bool twin_drawn = false, oak_drawn = false;
    for (const engine::DrawItem& item : heights.items()) {
        twin_drawn = twin_drawn || item.item == twin;
        oak_drawn = oak_drawn || item.item == oak;
    }
    EXPECT_TRUE(twin_drawn);
    EXPECT_FALSE(oak_drawn);

    EXPECT_EQ(unflagged_oak->find_child(WorldLighting::PROXY_NAME, false), nullptr) << "height picture, no shadow flag";
    EXPECT_EQ(flat_table->find_child(WorldLighting::PROXY_NAME, false), nullptr) << "shadow flag, no height picture";
    EXPECT_EQ(ground0->find_child(WorldLighting::PROXY_NAME, false), nullptr) << "floor-0 ground";

    // Raised ground: a twin beside it, marked on it, following its tiles and visibility, gone with it.
    ASSERT_NE(ground1->find_child(WorldLighting::PROXY_NAME, false), nullptr);
    engine::TileMapLayer* terrain = nullptr;
    for (const auto& child : chunk->children())
        if (auto* t = dynamic_cast<engine::TileMapLayer*>(child.get()); t && t != ground0 && t != ground1) terrain = t;
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->get_z_index(), 100);
    EXPECT_FALSE(terrain->is_collision_enabled());
    EXPECT_EQ(terrain->get_cell_atlas_coords({2, 3}), Vector2i(1, 1));
    ground1->set_cell({4, 4}, 0, {0, 0});
    EXPECT_TRUE(terrain->has_cell({4, 4}));
    ground1->set_visible(false);
    EXPECT_FALSE(terrain->is_visible());

    // A node taken out and put back gets no second twin.
    std::unique_ptr<engine::Node> taken = chunk->remove_child(oak);
    chunk->add_child(std::move(taken));
    frame();
    int twins = 0;
    for (const auto& child : oak->children()) twins += child->get_name().starts_with(WorldLighting::PROXY_NAME) ? 1 : 0;
    EXPECT_EQ(twins, 1);

    engine::ObjectRef<engine::TileMapLayer> terrain_ref(terrain);
    ground1->queue_free();
    frame();
    frame();
    EXPECT_EQ(terrain_ref.get(), nullptr);
}

TEST_F(WorldLightingTest, PropsOnAFloorHiddenAndShownAgainKeepTheirTwinsInTheHeightPicture) {
    testfixture::place_objects(*layer, {OAK, 4, 4}, 0);
    testfixture::place_objects(*layer, {OAK, 8, 4}, 1);
    start();
    frame();
    auto oak_on = [&](int floor) -> engine::Node* {
        std::vector<engine::Node*> open{layer->floor_node(floor)};
        while (!open.empty()) {
            engine::Node* node = open.back();
            open.pop_back();
            if (!node) continue;
            if (game::SpriteObjectLayer::is_prop(node)) return node;
            for (const auto& child : node->children()) open.push_back(child.get());
        }
        return nullptr;
    };
    engine::Node* low = oak_on(0);
    engine::Node* high = oak_on(1);
    ASSERT_NE(low, nullptr);
    ASSERT_NE(high, nullptr);
    const engine::Node* low_twin = low->find_child(WorldLighting::PROXY_NAME, false);
    const engine::Node* high_twin = high->find_child(WorldLighting::PROXY_NAME, false);
    ASSERT_NE(low_twin, nullptr);
    ASSERT_NE(high_twin, nullptr);
    auto drawn = [](engine::Viewport& view, const engine::Node* node) {
        engine::CanvasDrawList list;
        list.build(view);
        for (const engine::DrawItem& item : list.items())
            if (item.item == node) return true;
        return false;
    };
    engine::Viewport& game_view = *engine::Viewport::of_tree(&tree);
    lighting->_pre_draw();
    // A floor hidden leaves every view, its twins included; the one below still casts.
    layer->set_top_visible_floor(0);
    EXPECT_TRUE(drawn(*lighting->height_view(), low_twin));
    EXPECT_FALSE(drawn(*lighting->height_view(), high_twin));
    EXPECT_FALSE(drawn(game_view, high));
    // Shown again, both floors draw and both oaks cast, as before the floor was hidden.
    layer->set_top_visible_floor(3);
    for (const engine::Node* twin : {low_twin, high_twin}) EXPECT_TRUE(drawn(*lighting->height_view(), twin));
    EXPECT_TRUE(drawn(game_view, low));
    EXPECT_TRUE(drawn(game_view, high));
    EXPECT_FALSE(drawn(game_view, low_twin));
}

// On screen in the morning, at noon and in the evening: the march that takes only the steps
// of its cell that can meet a caster and stops once its ray has risen past every caster it
// can still meet draws the very sun shadows of the march that takes all its steps.
TEST_F(WorldLightingTest, TheMarchStoppingPastTheTopsItCanMeetDrawsTheSunShadowsOfTheFullMarch) {
    auto gl = engine::testkit::make_headless_gl();
    if (!gl.ok()) GTEST_SKIP() << gl.error;
    testfixture::place_objects(*layer, {OAK, 10, 8, OAK, 26, 6}, 0);
    testfixture::place_objects(*layer, {OAK, 18, 12}, 1);
    for (int i = 0; i < 4; ++i) chunk->add_new<Body>("Body" + std::to_string(i))->set_position({420.0f + 70.0f * static_cast<float>(i), 520.0f});
    // Trimmed frames, 24 x 40 drawn within margins of 4 a side and 20 above: a body's rows
    // rise from what is drawn, not from the frame's whole box.
    for (int i = 0; i < 3; ++i)
        chunk->add_new<Body>("Trimmed" + std::to_string(i),
                             engine::AtlasTexture::create(Body::solid(24, 40), engine::Rect2{0, 0, 24, 40}, engine::Rect2{4, 20, 4, 4}))
            ->set_position({455.0f + 83.0f * static_cast<float>(i), 590.0f});
    start();
    const auto picture = [&] {
        frame();
        gl.renderer->draw_frame(tree);
        return lighting->shadow_view()->get_image();
    };
    const std::shared_ptr<const engine::Shader> shortened = lighting->shadow_material()->get_shader();
    ASSERT_NE(shortened, nullptr);

    const auto path = engine::Paths::data_path("shaders/world_shadow.glsl");
    ASSERT_TRUE(path.has_value());
    std::ifstream file(*path);
    std::stringstream text;
    text << file.rdbuf();
    std::string source = text.str();
    // Every step of a round carries the shortcuts: each is taken out wherever it stands.
    const struct {
        std::string from, to;
    } shortcuts[] = {
        {"if (rise >= top - h0) return false;", ""},
        {"for (int i = first; i <= last; ++i)", "for (int i = 1; i <= STEPS; ++i)"},
        {"++i > last", "++i > STEPS"},
    };
    for (const auto& shortcut : shortcuts) {
        std::size_t at = source.find(shortcut.from);
        ASSERT_NE(at, std::string::npos) << "the march's shortcut is where this test takes it out: " << shortcut.from;
        for (; at != std::string::npos; at = source.find(shortcut.from, at + shortcut.to.size()))
            source.replace(at, shortcut.from.size(), shortcut.to);
    }
    const std::shared_ptr<engine::Shader> every_step = engine::Shader::from_source("world_shadow_every_step", source);

    for (const double hour : {12.0, 9.0, 17.0}) {
        cycle->sample = game::DayNightCycle::sample_at_hour(hour);
        lighting->shadow_material()->set_shader(shortened);
        const engine::Image stopping = picture();
        lighting->shadow_material()->set_shader(every_step);
        const engine::Image full = picture();

        ASSERT_EQ(stopping.get_width(), full.get_width());
        EXPECT_TRUE(stopping.get_data() == full.get_data())
            << hour << " h: " << engine::testkit::compare_images(stopping, full, 0).describe();
        int shaded = 0;
        for (int y = 0; y < full.get_height(); ++y)
            for (int x = 0; x < full.get_width(); ++x) shaded += full.get_pixel(x, y).r > 0.1f ? 1 : 0;
        EXPECT_GT(shaded, 200) << hour << " h: the oaks and the bodies cast";
        // The march did stop short: open ground far from every caster reads a top of 0, and
        // under raised tops some cells start late or end early.
        const game::ShadowReach* reach = lighting->reach();
        ASSERT_NE(reach, nullptr);
        int open = 0, raised = 0, cut = 0;
        for (int y = 0; y < reach->cells().y; ++y)
            for (int x = 0; x < reach->cells().x; ++x) {
                const float top = reach->top({x, y});
                open += top == 0.0f ? 1 : 0;
                raised += top > WorldLighting::BODY_TOP ? 1 : 0;
                const int first = reach->first_step({x, y});
                const int last = reach->last_step({x, y});
                cut += top > 0.0f && first <= last && (first > 1 || last < static_cast<int>(top / WorldLighting::MARCH_RISE))
                           ? 1
                           : 0;
            }
        EXPECT_GT(open, 0) << hour << " h";
        EXPECT_GT(raised, 0) << hour << " h";
        EXPECT_GT(cut, 0) << hour << " h";
    }
    gl.renderer.reset();
    gl.context.reset();
}

TEST_F(WorldLightingTest, ASilhouetteFollowsTheBodyHidesInDeathAndTakesTheNewFloor) {
    start();
    auto* body = chunk->add_new<Body>("Hero");
    frame();  // examined at the end of the frame
    auto* silhouette = dynamic_cast<engine::Sprite2D*>(body->get_node("HeightProxy/Silhouette"));
    ASSERT_NE(silhouette, nullptr);
    EXPECT_EQ(lighting->watched_bodies(), 1u);
    EXPECT_TRUE(silhouette->is_visible());
    // A centred 64 x 64 frame drawn at (0, -16): the origin 16 px in from its bottom-right corner.
    EXPECT_EQ(silhouette->get_position(), Vector2(16, 0));
    EXPECT_EQ(silhouette->get_offset(), Vector2(-16, -16));
    // Drawn from the frame's copy on the objects' height page: the same pixels and size.
    const engine::TextureRef frame_picture = body->sprite->get_sprite_frames()->get_frame_texture("idle_down", 0);
    ASSERT_NE(silhouette->get_texture(), nullptr);
    EXPECT_EQ(silhouette->get_texture()->get_size(), frame_picture->get_size());
    EXPECT_TRUE(silhouette->get_texture()->get_image().get_data() == frame_picture->get_image().get_data());

    body->alive = false;
    frame();
    EXPECT_FALSE(silhouette->is_visible());
    body->alive = true;
    body->floor = 2;
    frame();
    EXPECT_TRUE(silhouette->is_visible());
    auto* material = dynamic_cast<engine::ShaderMaterial*>(silhouette->get_material().get());
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(uniform_float(*material, "floor_height"), 126.0f);
    EXPECT_EQ(material->get_shader_parameter("receiver"), engine::ShaderValue(WorldLighting::RECEIVER_ACTOR));

    body->free();
    frame();
    EXPECT_EQ(lighting->watched_bodies(), 0u);
}

// Props and characters taking turns in paint order, each overlapping the next: the height view
// draws them all at once, and its picture is the one each twin drawn by itself, from its own
// frame and with its own material's values, gives.
TEST_F(WorldLightingTest, PropsAndCharactersTakingTurnsGoOutInOneHeightDrawThatDrawsWhatEachTwinDrewApart) {
    auto gl = engine::testkit::make_headless_gl();
    if (!gl.ok()) GTEST_SKIP() << gl.error;
    std::vector<Body*> bodies;
    for (int i = 0; i < 4; ++i) {
        prop(OAK, true, i % 2)->set_position({300.0f + 60.0f * static_cast<float>(i), 300.0f});
        bodies.push_back(chunk->add_new<Body>("Body" + std::to_string(i)));
        bodies.back()->set_position({320.0f + 60.0f * static_cast<float>(i), 310.0f});
        bodies.back()->floor = i % 2;
    }
    start();
    frame();
    gl.renderer->draw_frame(tree);
    const std::uint64_t lit = gl.renderer->get_stats().draw_calls;
    const engine::Image together = lighting->height_view()->get_image();
    lighting->set_enabled(false);
    frame();
    gl.renderer->draw_frame(tree);
    const std::uint64_t unlit = gl.renderer->get_stats().draw_calls;
    // The height view, the shadow and resolve passes and the composite: one draw each.
    EXPECT_LE(lit - unlit, 4u);

    // Each twin by itself: the silhouettes from their own frames, every twin with a material of its own.
    const auto own_material = [](const engine::Material* shared) {
        const auto* from = dynamic_cast<const engine::ShaderMaterial*>(shared);
        auto own = engine::ShaderMaterial::create(from ? from->get_shader() : nullptr);
        for (const char* name : {"floor_height", "texture_height", "receiver", "relief"})
            if (from) own->set_shader_parameter(name, from->get_shader_parameter(name));
        return own;
    };
    int twins = 0;
    for (const auto& child : chunk->children()) {
        auto* twin = dynamic_cast<engine::Sprite2D*>(child->get_node("HeightProxy"));
        auto* silhouette = dynamic_cast<engine::Sprite2D*>(child->get_node("HeightProxy/Silhouette"));
        if (auto* body = dynamic_cast<Body*>(child.get()); body && silhouette) {
            const engine::TextureRef frame = body->sprite->get_sprite_frames()->get_frame_texture("idle_down", 0);
            EXPECT_NE(silhouette->get_texture(), frame) << "drawn from its copy on the objects' page";
            silhouette->set_texture(frame);
            twin = silhouette;
        }
        if (!twin) continue;
        twin->set_material(own_material(twin->get_material().get()));
        ++twins;
    }
    EXPECT_EQ(twins, 8);
    lighting->height_view()->set_update_mode(engine::SubViewport::UpdateMode::ALWAYS);
    gl.renderer->render_view(*lighting->height_view());
    const engine::Image apart = lighting->height_view()->get_image();
    ASSERT_EQ(together.get_size(), apart.get_size());
    EXPECT_TRUE(together.get_data() == apart.get_data()) << engine::testkit::compare_images(together, apart, 0).describe();
    // Both kinds and both floors are in the picture: props (green 1/2), characters (green 1).
    int prop_pixels = 0, body_pixels = 0, upstairs = 0;
    for (int y = 0; y < apart.get_height(); ++y)
        for (int x = 0; x < apart.get_width(); ++x) {
            const engine::Color px = apart.get_pixel(x, y);
            if (px.a < 0.5f) continue;
            prop_pixels += std::abs(px.g - 0.5f) < 0.01f ? 1 : 0;
            body_pixels += px.g > 0.99f ? 1 : 0;
            upstairs += px.r * 512.0f > WorldLighting::STOREY ? 1 : 0;
        }
    EXPECT_GT(prop_pixels, 100);
    EXPECT_GT(body_pixels, 100);
    EXPECT_GT(upstairs, 100);
    gl.renderer.reset();
    gl.context.reset();
}

TEST_F(WorldLightingTest, TheSixteenNearestLitVisibleLampsReachTheResolvePass) {
    start();
    const engine::Transform2D canvas;
    const Vector2 view{1280, 720};
    const Vector2 centre{640, 360};
    // Twenty lamps in a row from the centre, 20 px apart: the nearest sixteen count.
    game::TileLight* nearest = lamp(centre);
    for (int i = 1; i < 20; ++i) lamp(centre + Vector2{20.0f * static_cast<float>(i), 0.0f});
    lamp(centre)->set_enabled(false);
    game::TileLight* hidden = lamp(centre);
    hidden->set_visible(false);
    std::vector<WorldLighting::Lamp> lamps = lighting->gather_lamps(canvas, view);
    ASSERT_EQ(lamps.size(), 16u);
    EXPECT_EQ(lamps.front().pos.x, 640.0f);
    EXPECT_EQ(lamps.back().pos.x, 640.0f + 20.0f * 15.0f);
    EXPECT_EQ(lamps.front().pos.z, 128.0f) << "screen radius 128 x scale x zoom";
    EXPECT_EQ(lamps.front().pos.w, WorldLighting::LAMP_HEIGHT);
    const engine::Color shining = nearest->get_color();
    const float energy = nearest->get_energy();
    EXPECT_EQ(lamps.front().light, (Vector4f{shining.r * energy, shining.g * energy, shining.b * energy, 0}));
    // Zoomed twice, the radius doubles.
    EXPECT_EQ(lighting->gather_lamps(engine::Transform2D::scaling({2, 2}), view).front().pos.z, 256.0f);

    // The frame step hands them over as fixed 16-entry lists.
    frame();
    const auto& resolve = *lighting->resolve_material();
    EXPECT_EQ(resolve.get_shader_parameter("lamp_count"), engine::ShaderValue(16));
    EXPECT_EQ(std::get<std::vector<Vector4f>>(resolve.get_shader_parameter("lamp_pos")).size(), 16u);
}

TEST_F(WorldLightingTest, WithNoSunAndNoLampInViewThePassesRestAndTheCompositeHides) {
    cycle->sample = game::DayNightCycle::sample_at_hour(23.0);
    ASSERT_EQ(cycle->sample.shadow_opacity, 0.0);
    start();
    frame();  // the layer joins the root at the end of the first frame
    const auto* composite = dynamic_cast<const engine::CanvasItem*>(lighting->shadows_layer()->find_child("Composite", false));
    ASSERT_NE(composite, nullptr);
    auto passes_run = [&] {
        int running = 0;
        for (engine::SubViewport* view : {lighting->height_view(), lighting->shadow_view(), lighting->resolve_view()})
            running += view->get_update_mode() == engine::SubViewport::UpdateMode::ALWAYS ? 1 : 0;
        return running;
    };
    EXPECT_TRUE(lighting->is_resting());
    EXPECT_EQ(passes_run(), 0);
    EXPECT_FALSE(composite->is_visible());
    // A lamp in view casts shadows at night: everything runs again in that same frame.
    game::TileLight* light = lamp({640, 360});
    frame();
    EXPECT_FALSE(lighting->is_resting());
    EXPECT_EQ(passes_run(), 3);
    EXPECT_TRUE(composite->is_visible());
    light->free();
    frame();
    EXPECT_TRUE(lighting->is_resting());
    // Switching off and on again redraws at once; the sun of the morning keeps it running,
    // all but the resolve pass, which has no lamp to add.
    lighting->set_enabled(false);
    lighting->set_enabled(true);
    EXPECT_EQ(passes_run(), 2);
    EXPECT_TRUE(composite->is_visible());
    cycle->sample = game::DayNightCycle::sample_at_hour(9.0);
    frame();
    EXPECT_FALSE(lighting->is_resting());
    EXPECT_EQ(passes_run(), 2);
    EXPECT_EQ(lighting->resolve_view()->get_update_mode(), engine::SubViewport::UpdateMode::DISABLED);
}

TEST_F(WorldLightingTest, LampsJustOffScreenCountWhileTheirLightReachesItAndTiesKeepTheirOrder) {
    start();
    const Vector2 view{1280, 720};
    const struct {
        Vector2 at;
        std::size_t counted;
    } cases[] = {
        {{-100, 360}, 1},   // its 128 px reach the left edge
        {{-140, 360}, 0},   // beyond its reach
        {{1380, 800}, 1},   // below and right, still within reach of the corner's sides
    };
    for (const auto& c : cases) {
        game::TileLight* light = lamp(c.at);
        EXPECT_EQ(lighting->gather_lamps({}, view).size(), c.counted) << c.at.x << "," << c.at.y;
        light->free();
    }
    // Two lamps at the same distance: the older one first, every time.
    game::TileLight* left = lamp({540, 360});
    game::TileLight* right = lamp({740, 360});
    ASSERT_LT(left->get_instance_id(), right->get_instance_id());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lighting->gather_lamps({}, view).front().pos.x, 540.0f);
}

TEST_F(WorldLightingTest, ALampOnAPostShinesFromThePostsHead) {
    start();
    const auto head = game::SpriteObjectPictures::of(*db).lamp_head(LAMP_POST);
    ASSERT_TRUE(head.has_value());
    ASSERT_GE(head->height, 0);
    engine::Sprite2D* post = prop(LAMP_POST, false);
    post->set_position({600, 400});
    lamp({16, 16}, post);
    const std::vector<WorldLighting::Lamp> lamps = lighting->gather_lamps(engine::Transform2D::scaling({2, 2}), {1280, 720});
    ASSERT_EQ(lamps.size(), 1u);
    EXPECT_FLOAT_EQ(lamps[0].pos.x, 2.0f * (600.0f - 32.0f + head->x));
    EXPECT_FLOAT_EQ(lamps[0].pos.y, 2.0f * (400.0f - 96.0f + head->y));
    EXPECT_FLOAT_EQ(lamps[0].pos.w, static_cast<float>(head->height) + 2.0f);
    EXPECT_FLOAT_EQ(lamps[0].light.w, static_cast<float>(head->height) * WorldLighting::LEAN * 2.0f);
}

TEST_F(WorldLightingTest, TheSunIsSentOnChangeDarkUndergroundAndNotAtAllWhileOff) {
    start();
    engine::ShaderMaterial& shadow = *lighting->shadow_material();
    EXPECT_NEAR(uniform_float(shadow, "sun_opacity"), 0.29f, 1e-6);
    const std::uint64_t steady = shadow.get_version();
    frame();
    EXPECT_EQ(shadow.get_version(), steady) << "an unmoved sun is not sent again";

    const struct {
        int player_floor;
        float opacity;
    } floors[] = {{-1, 0.0f}, {INT_MIN, 0.29f}, {0, 0.29f}, {-3, 0.0f}};
    for (const auto& f : floors) {
        map->_player_floor = f.player_floor;
        frame();
        EXPECT_NEAR(uniform_float(shadow, "sun_opacity"), f.opacity, 1e-6) << f.player_floor;
    }

    lighting->set_enabled(false);
    EXPECT_FALSE(lighting->shadows_layer()->is_visible());
    EXPECT_EQ(lighting->height_view()->get_update_mode(), engine::SubViewport::UpdateMode::DISABLED);
    const std::uint64_t off_shadow = shadow.get_version();
    const std::uint64_t off_resolve = lighting->resolve_material()->get_version();
    cycle->sample = game::DayNightCycle::sample_at_hour(8.0);
    engine::Sprite2D* oak = prop(OAK, true);
    frame();
    lighting->_pre_draw();
    EXPECT_EQ(shadow.get_version(), off_shadow);
    EXPECT_EQ(lighting->resolve_material()->get_version(), off_resolve);
    EXPECT_NE(oak->find_child(WorldLighting::PROXY_NAME, false), nullptr) << "twins are still made";

    map->_player_floor = 0;  // above ground again: a sun to cast (underground with no lamp the passes rest)
    lighting->set_enabled(true);
    frame();
    EXPECT_NEAR(std::get<Vector2>(shadow.get_shader_parameter("sun_vector")).x, cycle->sample.shadow_vector.x, 1e-6);
    EXPECT_EQ(lighting->height_view()->get_update_mode(), engine::SubViewport::UpdateMode::ALWAYS);
}

TEST_F(WorldLightingTest, ProxyMaterialsAreSharedPerKindFloorAndPicture) {
    // Without the settings service the default (on) holds; the proxies' materials are shared.
    start();
    EXPECT_TRUE(lighting->is_enabled());
    const auto a = lighting->proxy_material(WorldLighting::RECEIVER_GROUND, 1, false, false);
    EXPECT_EQ(a, lighting->proxy_material(WorldLighting::RECEIVER_GROUND, 1, false, false));
    EXPECT_NE(a, lighting->proxy_material(WorldLighting::RECEIVER_GROUND, 2, false, false));
    EXPECT_NE(a, lighting->proxy_material(WorldLighting::RECEIVER_STRUCTURE, 1, false, false));
}

}  // namespace

TEST_F(WorldLightingTest, APropUnderALayerGetsItsTwinInAWorldWithoutAMap) {
    // A world built without a map (as the developer self-check builds one): the prop's own
    // layer, found among its parents, names the catalogue its height picture comes from.
    auto* bare = tree.get_root()->add_new<engine::Node2D>("BareWorld");
    auto* own_layer = bare->add_new<game::SpriteObjectLayer>();
    own_layer->set_object_db(db);
    auto owned = std::make_unique<WorldLighting>();
    owned->cycle = cycle;
    bare->add_child(std::move(owned));
    frame();
    auto* band = own_layer->add_new<engine::Node2D>("Band");
    auto* oak = band->add_new<engine::Sprite2D>("PropOak");
    oak->set_centered(false);
    oak->add_to_group(game::SpriteObjectLayer::PROP_GROUP);
    oak->set_meta("sprite_object_id", OAK);
    oak->set_meta("sprite_object_shadow", true);
    oak->set_meta("sprite_object_floor", 0);
    auto* loose = bare->add_new<engine::Sprite2D>("LooseOak");  // under no layer, in a world without a map
    loose->add_to_group(game::SpriteObjectLayer::PROP_GROUP);
    loose->set_meta("sprite_object_id", OAK);
    loose->set_meta("sprite_object_shadow", true);
    loose->set_meta("sprite_object_floor", 0);
    frame();
    const auto* twin = dynamic_cast<const engine::Sprite2D*>(oak->find_child(WorldLighting::PROXY_NAME, false));
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->get_visibility_layer(), WorldLighting::HEIGHT_LAYER);
    EXPECT_EQ(loose->find_child(WorldLighting::PROXY_NAME, false), nullptr);
}

// Played, the day clock moves the sun a little every frame (a day is 7200 s). It reaches the passes
// only once it moved far enough to show, so in between they keep their pictures, and what they
// draw never lags the true sun by more than that step.
TEST_F(WorldLightingTest, TheSunCreepingWithTheClockIsSentOnlyOnceItMovedFarEnoughToShow) {
    constexpr int FRAMES = 1200;  // 20 s at 60 frames a second
    constexpr double HOURS_A_FRAME = 24.0 / 7200.0 / 60.0;
    for (const double from : {5.6, 9.0, 12.0, 18.9}) {
        cycle->sample = game::DayNightCycle::sample_at_hour(from);
        if (!lighting) start();
        frame();
        engine::ShaderMaterial& shadow = *lighting->shadow_material();
        int sent = 0;
        for (int i = 1; i <= FRAMES; ++i) {
            cycle->sample = game::DayNightCycle::sample_at_hour(from + i * HOURS_A_FRAME);
            const std::uint64_t before = shadow.get_version();
            frame();
            if (shadow.get_version() != before) ++sent;
            const Vector2 drawn = std::get<Vector2>(shadow.get_shader_parameter("sun_vector"));
            ASSERT_LT(std::abs(drawn.x - cycle->sample.shadow_vector.x), 1e-3f) << from << " frame " << i;
            ASSERT_LT(std::abs(drawn.y - cycle->sample.shadow_vector.y), 1e-3f) << from << " frame " << i;
            ASSERT_LT(std::abs(uniform_float(shadow, "sun_opacity") - cycle->sample.shadow_opacity), 1.0 / 1024.0)
                << from << " frame " << i;
        }
        EXPECT_LT(sent, FRAMES / 10) << from;
    }
}

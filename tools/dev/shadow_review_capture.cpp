/*
 * Builds the main world around each chosen review spot and saves it at four hours, together with
 * the images of the off-screen views under its Lighting node. run checks the arguments and queues
 * the work; worlds are built later, when the queued steps run in order. For each location those
 * steps build the world, add actors where asked, wait, take the pictures and free the world before
 * the next location begins. A spot that is not found or a picture that cannot be written ends the
 * run as failed.
 */
#include "tools/dev/shadow_review_capture.h"

#include <filesystem>
#include <map>

#include "engine/core/Color.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Json.h"
#include "engine/io/Paths.h"
#include "engine/render/Node2D.h"
#include "engine/render/SubViewport.h"
#include "src/entities/entity.h"
#include "src/entities/entity_scenes.h"
#include "src/entities/monster.h"
#include "src/stores/outfit_db.h"
#include "tools/dev/map_names.h"
#include "tools/dev/review_spots.h"

namespace tools {

namespace {

constexpr std::string_view MONSTER_SCENE = "scenes/entities/Monster";
constexpr std::string_view CATALOGS = "server/data/catalogs.json";

// Outfits worn in gold, dark red, dark blue and saddle brown, so the shadow of each part is easy to follow.
const std::map<std::string, engine::Color, std::less<>>& actor_colours() {
    // A local static is built on the first call and lives on, so the returned reference stays
    // valid.
    static const std::map<std::string, engine::Color, std::less<>> colours{
        {"head", engine::Color{1.0f, 215.0f / 255.0f, 0.0f}},
        {"body", engine::Color{139.0f / 255.0f, 0.0f, 0.0f}},
        {"legs", engine::Color{0.0f, 0.0f, 139.0f / 255.0f}},
        {"feet", engine::Color{139.0f / 255.0f, 69.0f / 255.0f, 19.0f / 255.0f}},
    };
    return colours;
}

}  // namespace

int ShadowReviewCapture::run(ToolRun& run) {
    _run_state = &run;
    if (run.args.empty() || run.args.size() > 2 || !std::filesystem::path(run.args[0]).is_absolute()) return TOOL_USAGE;
    const std::string prefix = run.args.size() > 1 ? run.args[1] : "";
    std::vector<const Location*> chosen;
    // The prefix is matched with case, and an empty one keeps all six places: "kit" keeps four,
    // "old-harbour" one.
    for (const Location& location : LOCATIONS)
        if (std::string_view(location.name).starts_with(prefix)) chosen.push_back(&location);
    std::string why;
    const auto folder = make_output_folder(run.args[0], &why);
    if (!folder) return run.fail(TAG, why);
    if (chosen.empty()) return run.fail(TAG, "no location begins with " + prefix);
    _out = folder->string();
    _make_viewport(VIEW_SIZE);
    for (const Location* location : chosen) _capture(*location);
    // Added behind the captures, so the run counts as done only after the steps of the last
    // location.
    _finish(TOOL_DONE);
    return resume(run, 0.0);
}

void ShadowReviewCapture::_capture(const Location& location) {
    const std::string name = location.name;
    // The steps run after this method has returned, so each lambda holds copies of what it needs
    // and no references to locals.
    _then([this, location] {
        const std::optional<ReviewSpot> spot = find_review_spot(MAP, location.spot);
        if (!spot) {
            _finish_now(_run_state->fail(TAG, std::string("no review spot ") + location.spot));
            return;
        }
        // With the town spot at (100, 80), the kit-actors shift of (-14, -1) puts the focus at
        // (86, 79).
        const engine::Vector2i focus = spot->cell + location.shift;
        _build_world({MAP, focus, location.zoom, location.name});
        if (location.actors) _spawn_actors(focus);
    });
    // The outfit service is switched off in a tool run: its decoded sheets are taken in here,
    // and the characters put them on as they arrive.
    for (int i = 0; i < 10; ++i) {
        // Ten waits of 0.2 s give each location 2 s before its first picture; where there are
        // actors, the sheets are polled after each wait.
        _wait(0.2);
        if (location.actors)
            _then([] {
                if (game::OutfitDB* outfits = game::OutfitDB::get()) outfits->poll_sheets(-1);
            });
    }
    // The four hours share one world and differ in the hour set before each picture, with files
    // named like kit-actors-noon.png.
    for (const auto& [phase, hour] : HOURS) {
        const double at = hour;
        _then([this, at] { _set_hour(at, 0.0); });
        _save_with_views(name + "-" + phase);
    }
    _then([this] { _free_world(); });
    // A wait this short stands for one more frame, here between freeing this world and building
    // the next.
    _wait(1e-6);
}

void ShadowReviewCapture::_spawn_actors(engine::Vector2i focus) {
    engine::Node* world = _scene ? _scene->find_child("World", false) : nullptr;
    if (!world) return;
    if (game::OutfitDB* outfits = game::OutfitDB::get()) {
        const auto path = engine::Paths::data_path(std::string(CATALOGS));
        const std::optional<engine::Value> catalogs = path ? engine::Json::read_file(*path) : std::nullopt;
        // A missing or unreadable catalog is passed over, and the actors are still placed.
        if (catalogs && catalogs->is_object() && catalogs->contains("outfits")) outfits->apply_catalog((*catalogs)["outfits"]);
    }
    int serial = 0;
    for (const Actor& actor : ACTORS) {
        // Around a focus of (86, 79) the mage, with offset (-5, 1), stands at (81, 80).
        const engine::Vector2i cell = focus + actor.offset;
        // Characters are made from the monster scene too: one with an outfit is set up as a wolf,
        // because its name is no monster id, and is given the outfit afterwards.
        auto entity = game::EntityScenes::instantiate<game::Monster>(&_run_state->tree, MONSTER_SCENE);
        game::Entity* placed = static_cast<game::Entity*>(world->add_child(std::move(entity)));
        // The id is derived from the cell: (81, 80) gives 81 * 1000 + 80 = 81080. The offsets in
        // ACTORS all differ in x, which keeps the ids apart.
        placed->setup_monster({{"id", cell.x * 1000 + cell.y},
                               {"monster_id", actor.outfit ? "wolf" : actor.name},
                               {"position", {{"x", cell.x}, {"y", cell.y}, {"z", 0}}}});
        if (actor.outfit) placed->apply_outfit(actor.name, actor_colours());
        placed->set_name("Actor" + std::to_string(++serial));
        // With processing off the actors do not run their own frame step between the pictures.
        placed->set_process(false);
    }
}

void ShadowReviewCapture::_save_with_views(const std::string& title) {
    _wait(0.3);
    _wait(1e-6);  // and one more drawn frame
    _then([this, title] {
        const std::filesystem::path folder(_out);
        const std::string path = (folder / (title + ".png")).string();
        if (!_viewport || !_viewport->get_image().save_png(path)) {
            _finish_now(_run_state->fail(TAG, "cannot write " + path));
            return;
        }
        engine::Node* world = _scene ? _scene->find_child("World", false) : nullptr;
        // Each SubViewport directly under Lighting gives one more file, the title followed by the
        // view's name. Without a world or a Lighting node the main picture stands alone and the
        // step still succeeds.
        if (engine::Node* lighting = world ? world->find_child("Lighting", false) : nullptr)
            for (const auto& child : lighting->children())
                if (auto* view = dynamic_cast<engine::SubViewport*>(child.get())) {
                    const std::string extra = (folder / (title + "-" + view->get_name() + ".png")).string();
                    if (!view->get_image().save_png(extra)) {
                        _finish_now(_run_state->fail(TAG, "cannot write " + extra));
                        return;
                    }
                }
        // Printed after the picture and its views are written, so a title in the output means its
        // files are there.
        _run_state->out(std::string(TAG) + " " + title);
    });
}

}  // namespace tools

/*
 * Drives Global's key bindings through the process-wide InputMap and compares what ends up bound
 * with the Value form that hotkeys_to_wire makes and apply_hotkeys reads. The tests change
 * bindings either directly in InputMap or by applying a form, then read them back through two
 * helpers that flatten the events. InputMap, the translations, the project settings and the user
 * data folder are shared by the whole process, so the fixture puts them into a known state before
 * Global starts. Global reports back through two signals, one counted by the fixture and one
 * listened to by the saving test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Messages.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventKey.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputMap.h"
#include "engine/io/Paths.h"
#include "engine/io/ProjectSettings.h"
#include "src/core/global.h"
#include "src/core/log.h"

namespace {

using engine::InputMap;
using engine::Key;
using engine::Value;
using game::Global;

// Turns the events of an action into plain Values, so that whole binding lists can be compared
// with one EXPECT_EQ. An event that is not a key becomes "other" instead of being dropped, so a
// leftover mouse binding still makes a list differ from an empty one.
std::vector<Value> keys_of(std::string_view action) {
    std::vector<Value> out;
    for (const engine::InputEvent* event : InputMap::get().action_get_events(action)) {
        if (const auto* key = dynamic_cast<const engine::InputEventKey*>(event))
            out.push_back({{"keycode", static_cast<std::uint32_t>(key->keycode)},
                           {"physical", static_cast<std::uint32_t>(key->physical_keycode)},
                           {"mods", key->modifiers},
                           {"location", static_cast<int>(key->location)}});
        else
            out.push_back("other");
    }
    return out;
}

// Looks at both codes of a key event, because a binding may name its key by keycode or by
// position, with the other code left at zero.
bool has_arrow(std::string_view action) {
    for (const engine::InputEvent* event : InputMap::get().action_get_events(action))
        if (const auto* key = dynamic_cast<const engine::InputEventKey*>(event))
            for (Key k : {key->keycode, key->physical_keycode})
                if (k == Key::UP || k == Key::DOWN || k == Key::LEFT || k == Key::RIGHT) return true;
    return false;
}

class GlobalHotkeysTest : public ::testing::Test {
protected:
    // Everything shared is reset before Global is added, because adding it already sets up the
    // bindings that the first test reads.
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir = std::filesystem::temp_directory_path() / ("global_hotkeys_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        engine::Paths::set_user_data_dir(dir);
        engine::ProjectSettings::get().reset();
        InputMap::get().reset();
        auto& translations = engine::TranslationServer::get();
        translations.clear();
        translations.load_folder(std::filesystem::path(SOURCE_ROOT) / "translations");
        translations.set_locale("en");
        tree.add_autoload_new<game::Log>("Log");
        global = tree.add_autoload_new<Global>("Global");
        // Connected after Global was added, so the count starts at zero and holds what the test
        // itself sets off.
        global->hotkeys_changed.connect([this] { ++changed; });
    }
    void TearDown() override {
        InputMap::get().reset();
        engine::TranslationServer::get().clear();
        engine::Paths::set_user_data_dir({});
        std::filesystem::remove_all(dir);
    }
    // Wraps bindings in the current layout number; a test passes another number to get a form that
    // apply_hotkeys does not take over.
    static Value layout(Value bindings, int number = Global::HOTKEY_LAYOUT) {
        return {{"layout", number}, {"bindings", std::move(bindings)}};
    }

    std::filesystem::path dir;
    engine::MessageCapture capture;
    // Declared after capture and so destroyed before it: messages sent while the tree goes down
    // still have a live capture.
    engine::SceneTree tree;
    Global* global = nullptr;
    int changed = 0;
};

TEST_F(GlobalHotkeysTest, StartGivesTheArrowKeysToMovementNotToInterfaceNavigation) {
    // The interface actions must still exist, just without arrow keys; removing the actions
    // themselves would also pass the second check, hence the first.
    for (const char* action : {"ui_up", "ui_down", "ui_left", "ui_right"}) {
        EXPECT_TRUE(InputMap::get().has_action(action));
        EXPECT_FALSE(has_arrow(action)) << action;
    }
    EXPECT_TRUE(has_arrow("move_up"));
    EXPECT_FALSE(InputMap::get().action_get_events("ui_accept").empty());
    EXPECT_FALSE(global->hotkeys_editable);
    ASSERT_EQ(Global::managed_actions().size(), 44u);
    for (std::string_view action : Global::managed_actions()) EXPECT_TRUE(InputMap::get().has_action(action)) << action;
}

TEST_F(GlobalHotkeysTest, WireFormListsEveryManagedActionInOrderAndRoundTrips) {
    const Value defaults = global->hotkeys_to_wire();
    EXPECT_EQ(defaults["layout"], 2);
    ASSERT_EQ(defaults["bindings"].size(), 44u);
    // Later tests pick entries by position, 9 for "sit" and 34 for "team_ping", which holds only
    // while the form follows the order of managed_actions.
    for (std::size_t i = 0; i < 44; ++i) EXPECT_EQ(defaults["bindings"][i]["action"], Global::managed_actions()[i]);
    EXPECT_EQ(defaults["bindings"][0]["keys"][0],
              Value({{"keycode", static_cast<std::uint32_t>(Key::W)},
                     {"physical_keycode", 0},
                     {"shift", false},
                     {"ctrl", false},
                     {"alt", false},
                     {"meta", false},
                     {"location", 0}}));

    // The player rebinds "sit" to right-hand Shift+Z by position.
    engine::InputEventKey key;
    // Only the physical code is set, so the form must carry keycode 0. The modifier bits are split
    // into four booleans, here shift and meta, and the right-hand location goes out as 2.
    key.physical_keycode = Key::Z;
    key.modifiers = engine::MOD_SHIFT | engine::MOD_META;
    key.location = engine::KeyLocation::RIGHT;
    InputMap::get().action_erase_events("sit");
    InputMap::get().action_add_event("sit", key);
    const Value changed_form = global->hotkeys_to_wire();
    const Value sit_keys = changed_form["bindings"][9]["keys"];
    EXPECT_EQ(sit_keys, Value::array({{{"keycode", 0},
                                       {"physical_keycode", static_cast<std::uint32_t>(Key::Z)},
                                       {"shift", true},
                                       {"ctrl", false},
                                       {"alt", false},
                                       {"meta", true},
                                       {"location", 2}}}));

    // An empty object has no layout number, so it brings back the defaults and drops the "sit"
    // binding made above. Applying the changed form next shows that it carries enough to rebuild
    // that binding.
    global->apply_hotkeys(Value::object());
    EXPECT_EQ(global->hotkeys_to_wire(), defaults);
    global->apply_hotkeys(changed_form);
    EXPECT_EQ(global->hotkeys_to_wire(), changed_form);
}

TEST_F(GlobalHotkeysTest, ApplyLaysTheStoredFormOverRestoredDefaults) {
    const std::vector<Value> jump_default = keys_of("jump");
    const Value stored = layout(Value::array({
        {{"action", "sit"}, {"keys", Value::array()}},
        {{"action", "ui_up"}, {"keys", Value::array({{{"keycode", 65}}})}},
        {{"action", "no_such_action"}, {"keys", Value::array({{{"keycode", 65}}})}},
        {{"action", "sprint"}, {"keys", Value::array({{{"keycode", 66}}})}},
        {{"action", "sprint"}, {"keys", Value::array({{{"keycode", 67}, {"ctrl", true}}, "junk"})}},
        {{"action", "sneak"}, {"keys", Value::array({{{"keycode", -5}, {"physical_keycode", 68}, {"location", 9}}})}},
    }));
    // What each entry comes to: the empty list unbinds "sit"; "ui_up" gets nothing, although key
    // 65 was stored for it; of the two "sprint" entries the later one wins, with ctrl read as
    // modifier value 2 and "junk" skipped; for "sneak" the negative keycode and the location 9
    // both become 0, while physical key 68 is kept.
    global->apply_hotkeys(stored);
    EXPECT_TRUE(keys_of("sit").empty());
    EXPECT_FALSE(has_arrow("ui_up"));
    EXPECT_EQ(keys_of("ui_up"), std::vector<Value>{});
    EXPECT_EQ(keys_of("sprint"), std::vector<Value>{Value({{"keycode", 67}, {"physical", 0}, {"mods", 2}, {"location", 0}})});
    EXPECT_EQ(keys_of("sneak"), std::vector<Value>{Value({{"keycode", 0}, {"physical", 68}, {"mods", 0}, {"location", 0}})});
    // An action the stored form does not mention keeps its default.
    EXPECT_EQ(keys_of("jump"), jump_default);
    EXPECT_TRUE(global->hotkeys_editable);
    // Six entries make one announcement: the signal is sent per apply, not per binding.
    EXPECT_EQ(changed, 1);

    // Another layout number: the defaults, still editable, still announced.
    global->apply_hotkeys(layout(Value::array({{{"action", "jump"}, {"keys", Value::array()}}}), 1));
    // "sit" was unbound by the first apply, so its return shows that the defaults are restored
    // before the layout number decides whether the entries count.
    EXPECT_FALSE(keys_of("sit").empty());
    EXPECT_EQ(keys_of("jump"), jump_default);
    EXPECT_TRUE(global->hotkeys_editable);
    EXPECT_EQ(changed, 2);
}

TEST_F(GlobalHotkeysTest, AStoredEntryIsReadOnlyUpToTheBindingLimit) {
    // The limit's worth of one key, then another: the second is past what an action holds, never read.
    Value keys = Value::array();
    // Repeats of one key collapse into one binding, so the action itself is far from full. Key 66
    // is left out because the limit counts the entries read, not the bindings made.
    for (std::size_t i = 0; i < InputMap::MAX_EVENTS_PER_ACTION; ++i) keys.push_back({{"keycode", 65}});
    keys.push_back({{"keycode", 66}});
    global->apply_hotkeys(layout(Value::array({{{"action", "jump"}, {"keys", keys}}})));
    EXPECT_EQ(keys_of("jump"), std::vector<Value>{Value({{"keycode", 65}, {"physical", 0}, {"mods", 0}, {"location", 0}})});
}

TEST_F(GlobalHotkeysTest, AMouseOnlyActionIsSentWithoutKeysAndApplyingThatRemovesTheMouseBinding) {
    const engine::InputEventMouseButton click(engine::MouseButton::LEFT, true);
    InputMap::get().action_erase_events("team_ping");
    ASSERT_TRUE(InputMap::get().action_add_event("team_ping", click));
    // Makes the mouse click the default. Applying a form restores the defaults first, so the empty
    // result at the end must come from the empty key list in the form.
    InputMap::get().set_defaults_from_current();

    const Value form = global->hotkeys_to_wire();
    EXPECT_EQ(form["bindings"][34]["action"], "team_ping");
    // The action stays in the form with an empty list, which apply_hotkeys reads as "nothing
    // bound", not as "leave alone".
    EXPECT_EQ(form["bindings"][34]["keys"], Value::array());
    global->apply_hotkeys(form);
    EXPECT_TRUE(InputMap::get().action_get_events("team_ping").empty());
}

TEST_F(GlobalHotkeysTest, ClearSessionPutsTheDefaultsBackWithoutArrowNavigation) {
    const std::vector<Value> move_default = keys_of("move_up");
    global->apply_hotkeys(layout(Value::array({{{"action", "move_up"}, {"keys", Value::array({{{"keycode", 90}}})}}})));
    EXPECT_NE(keys_of("move_up"), move_default);
    global->clear_session();
    EXPECT_EQ(keys_of("move_up"), move_default);
    // Restoring the defaults must not hand the arrow keys back to the interface actions, so the
    // check made after the start is repeated here.
    for (const char* action : {"ui_up", "ui_down", "ui_left", "ui_right"}) EXPECT_FALSE(has_arrow(action)) << action;
    EXPECT_FALSE(global->hotkeys_editable);
}

TEST_F(GlobalHotkeysTest, SaveTellsThePlayerWhenTheRequestWasNotHandedToTheSocket) {
    std::vector<std::string> failures;
    global->hotkeys_save_failed.connect([&](const std::string& text) { failures.push_back(text); });

    EXPECT_FALSE(global->save_hotkeys());  // no socket yet
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], engine::tr("HOTKEYS_SAVE_FAILED"));
    // tr returns the key itself when it finds no text, so this rules out a match between two
    // untranslated keys.
    EXPECT_NE(failures[0], "HOTKEYS_SAVE_FAILED");
    EXPECT_TRUE(capture.contains(engine::MessageChannel::WARNING, "hotkeys_save_failed"));
    // The change is announced even though the save failed; three attempts therefore give a count
    // of 3 below, while the failures stay at 2.
    EXPECT_EQ(changed, 1);

    // A sender that returns false is treated like a missing one: the save fails and the player is
    // told again.
    global->send_update_hotkeys = [](const Value&) { return false; };
    EXPECT_FALSE(global->save_hotkeys());
    EXPECT_EQ(failures.size(), 2u);

    Value sent;
    global->send_update_hotkeys = [&sent](const Value& form) {
        sent = form;
        return true;
    };
    EXPECT_TRUE(global->save_hotkeys());
    EXPECT_EQ(sent, global->hotkeys_to_wire());
    EXPECT_EQ(failures.size(), 2u);
    EXPECT_EQ(changed, 3);
}

}  // namespace

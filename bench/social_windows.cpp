// The social windows' work on server pushes. BM_FriendRowsUnchangedReply: the friends
// store gets the same list of N rows again (the server answers every refresh and every
// accepted request with the whole list); the community window compares it with what it
// shows and builds nothing (`rows_built`, goal 0 after the first). BM_PartyPanelUpdate:
// a party of M members under K conditions each whose health, mana and times change on
// every update; the party window rewrites its rows in place (`rows_rebuilt` and
// `chips_rebuilt`, goal 0). BM_GuildMembersRender: the same guild of N members again; the
// guild page builds no member row (`rebuilds`, goal 0). All report the time of one update (`us`). Run a Release build.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/io/Paths.h"
#include "engine/ui/VBoxContainer.h"
#include "src/stores/effects_db.h"
#include "src/stores/friends_state.h"
#include "src/stores/guild_state.h"
#include "src/ui/hud/community_panel.h"
#include "src/ui/hud/party_member_row.h"
#include "src/ui/hud/party_panel.h"

namespace {

using engine::Value;

void load_texts() {
    auto& texts = engine::TranslationServer::get();
    if (texts.get_loaded_locales().empty()) texts.load_folder(engine::Paths::data_root() / "translations");
}

void BM_FriendRowsUnchangedReply(benchmark::State& state) {
    load_texts();
    engine::Clock::set_manual(true);
    {
        engine::SceneTree tree;
        auto* store = tree.add_autoload_new<game::FriendsState>("FriendsState");
        auto* panel = tree.get_root()->add_new<game::CommunityPanel>();
        Value rows = Value::array();
        const char* kinds[] = {"accepted", "pending_received", "pending_sent"};
        for (std::int64_t i = 0; i < state.range(0); ++i)
            rows.push_back({{"account_id", 100 + i}, {"name", "Friend" + std::to_string(i)}, {"level", 1 + i % 90},
                            {"status", kinds[i % 3]}, {"is_online", i % 4 == 0}, {"channel_id", i % 4 == 0 ? 1 : 0},
                            {"last_seen", 1'700'000'000 + i}});
        const Value list{{"friends", rows}, {"requests", Value::array()}};
        store->apply_friend_list(list);
        const std::size_t built_before = panel->rows_built();
        double spent_us = 0.0;
        std::int64_t replies = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            store->apply_friend_list(list);
            spent_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            ++replies;
        }
        state.counters["rows_built"] = static_cast<double>(panel->rows_built() - built_before);
        state.counters["us"] = replies ? spent_us / static_cast<double>(replies) : 0.0;
    }
    engine::Clock::set_manual(false);
}
BENCHMARK(BM_FriendRowsUnchangedReply)->Arg(200)->Unit(benchmark::kMicrosecond);

// The guild store gets the same guild of N members again (every change in the guild sends
// the whole guild to every member); the guild page compares the rows' signature and builds
// none (`rebuilds`, goal 0 after the first).
void BM_GuildMembersRender(benchmark::State& state) {
    load_texts();
    engine::Clock::set_manual(true);
    {
        engine::SceneTree tree;
        auto* store = tree.add_autoload_new<game::GuildState>("GuildState");
        auto* panel = tree.get_root()->add_new<game::CommunityPanel>();
        Value members = Value::array();
        for (std::int64_t i = 0; i < state.range(0); ++i)
            members.push_back({{"player_id", 100 + i}, {"name", "Member" + std::to_string(i)}, {"level", 1 + i % 90},
                               {"rank", i == 0 ? 2 : i % 7 == 0 ? 1 : 0}, {"online", i % 3 == 0},
                               {"channel_id", i % 3 == 0 ? 1 : 0}, {"contributed_experience", i * 40},
                               {"can_withdraw_stash", i % 5 == 0}, {"last_seen", 1'700'000'000 + i}});
        const Value guild{{"id", 1}, {"name", "Wolves"}, {"tag", "WLF"}, {"level", 5}, {"experience", 900},
                          {"next_level_experience", 5000}, {"capacity", 200}, {"my_rank", 2}, {"members", members}};
        store->apply_guild_update(guild);
        const std::size_t built_before = panel->guild_rows_built();
        double spent_us = 0.0;
        std::int64_t updates = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            store->apply_guild_update(guild);
            spent_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            ++updates;
        }
        state.counters["rebuilds"] = static_cast<double>(panel->guild_rows_built() - built_before);
        state.counters["us"] = updates ? spent_us / static_cast<double>(updates) : 0.0;
    }
    engine::Clock::set_manual(false);
}
BENCHMARK(BM_GuildMembersRender)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_PartyPanelUpdate(benchmark::State& state, std::int64_t members, std::int64_t conditions) {
    load_texts();
    engine::SceneTree tree;
    tree.add_autoload_new<game::EffectsDB>("EffectsDB");
    auto* panel = tree.get_root()->add_new<game::PartyPanel>();
    const auto party = [&](std::int64_t tick) {
        Value list = Value::array();
        for (std::int64_t m = 0; m < members; ++m) {
            Value active = Value::array();
            for (std::int64_t c = 0; c < conditions; ++c)
                active.push_back({{"effect_id", 1 + c % 11}, {"remaining_ms", 60'000 - tick * 10 - c}, {"sustained", false}});
            list.push_back({{"player_id", 10 + m}, {"name", "Member" + std::to_string(m)}, {"level", 5 + m},
                            {"online", true}, {"hp", 100 - (tick + m) % 50}, {"max_hp", 120},
                            {"mana", 40 + (tick % 7)}, {"max_mana", 80}, {"active_conditions", active}});
        }
        return Value{{"id", 1}, {"name", "Wolves"}, {"leader_id", 10}, {"members", list}};
    };
    panel->set_party(party(0));
    const auto chips = [&] {
        std::size_t n = 0;
        for (int i = 0; i < panel->members()->get_child_count(); ++i)
            if (auto* row = dynamic_cast<game::PartyMemberRow*>(panel->members()->get_child(i))) n += row->chips_rebuilt();
        return n;
    };
    const std::size_t rows_before = panel->rows_rebuilt(), chips_before = chips();
    // Built ahead, so the timing holds the window's work only.
    std::vector<Value> updates;
    for (std::int64_t t = 1; t <= 64; ++t) updates.push_back(party(t));
    double spent_us = 0.0;
    std::int64_t done = 0;
    for (auto _ : state) {
        const Value& update = updates[static_cast<std::size_t>(done % 64)];
        const auto start = std::chrono::steady_clock::now();
        panel->set_party(update);
        spent_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        ++done;
    }
    state.counters["rows_rebuilt"] = static_cast<double>(panel->rows_rebuilt() - rows_before);
    state.counters["chips_rebuilt"] = static_cast<double>(chips() - chips_before);
    state.counters["us"] = done ? spent_us / static_cast<double>(done) : 0.0;
}
BENCHMARK_CAPTURE(BM_PartyPanelUpdate, 10x8, 10, 8)->Unit(benchmark::kMicrosecond);

}  // namespace

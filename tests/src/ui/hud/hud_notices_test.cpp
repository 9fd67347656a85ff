// The HUD's notices: a kind gives its card and a key alone a log line, notices kept
// before the HUD are replayed once, one invitation card per HUD, experience and quest
// lines, the first kill, and the overweight warning with its re-arming.

#include <gtest/gtest.h>

#include <set>

#include "src/services/web_socket_service_new.h"
#include "src/stores/friends_state.h"
#include "src/stores/guild_state.h"
#include "src/ui/system_notice.h"
#include "src/ui/components/chat_text.h"
#include "src/ui/hud/hud_notices.h"
#include "tests/src/ui/hud/hud_chat_kit.h"

namespace {

using engine::Value;
using Strings = std::vector<std::string>;

class HudNoticesTest : public chat_test::HudChatTest {
protected:
    void before_hud() override {
        ws = tree->add_autoload_new<game::WebSocketServiceNew>("WebSocketServiceNew");
        guild = tree->add_autoload_new<game::GuildState>("GuildState");
        friends = tree->add_autoload_new<game::FriendsState>("FriendsState");
        notices = tree->add_autoload_new<game::SystemNotice>(std::string(game::SystemNotice::SERVICE_NAME));
        tree->step(0.0);
        guild->invites = Value::array({Value{{"guild_id", 1}}, Value{{"guild_id", 2}}, Value{{"guild_id", 3}}});
        // Arrives while the world loads: kept until the HUD starts.
        ws->_deliver_notice(Value{{"key", "CHAT_TAB_GUILD"}});
    }
    Strings log_lines() const {
        Strings out;
        for (const Value& entry : buffer().pending_entries(box_of("__log__"))) out.push_back(game::ChatText::plain_text(entry));
        return out;
    }
    // The cards shown over the next seconds (the notice service lets them in one at a time).
    std::multiset<std::string> cards_over(double seconds) {
        std::multiset<std::string> seen;
        std::set<std::string> before;
        for (int i = 0; i < static_cast<int>(seconds * 10); ++i) {
            frame(0.1);
            const auto now = notices->visible_kinds();
            const std::set<std::string> current(now.begin(), now.end());
            for (const std::string& kind : current)
                if (!before.contains(kind)) seen.insert(kind);
            before = current;
        }
        return seen;
    }

    game::WebSocketServiceNew* ws = nullptr;
    game::GuildState* guild = nullptr;
    game::FriendsState* friends = nullptr;
    game::SystemNotice* notices = nullptr;
};

TEST_F(HudNoticesTest, CardsLinesAndTheEarlyNotice) {
    frame();
    EXPECT_EQ(log_lines(), (Strings{"• Guild"}));  // the early notice, replayed once
    guild->invites.push_back(Value{{"guild_id", 4}});
    guild->invites_changed.emit();
    ws->_deliver_notice(Value{{"key", "CHAT_TAB_PARTY"}, {"kind", "level_up"}, {"params", Value::array({5})}});
    EXPECT_EQ(log_lines().size(), 1u);  // a kind shows only its card

    game::HudNotices& hud_notices = chat().notices();
    hud_notices._on_exp_reward(0, 0);
    hud_notices._on_quest_line("QUESTLOG_STARTED", Value{{"name_key", "QUEST_1_NAME"}}, "success");
    hud_notices._on_bestiary_updated_notice(Value{{"monster_id", "wolf"}, {"kills", 2}});
    hud_notices._on_bestiary_updated_notice(Value{{"monster_id", "wolf"}, {"kills", 1}});
    EXPECT_EQ(log_lines(), (Strings{"• Guild", "✓ Gained 0 experience and 0 class experience.", "✓ Quest started: First Steps"}));
    const auto cards = cards_over(8);
    EXPECT_EQ(cards.count("guild_invite"), 1u);  // three waiting at start, a fourth later: one card
    EXPECT_EQ(cards.count("level_up"), 1u);
    EXPECT_EQ(cards.count("exp_gained"), 1u);
    EXPECT_EQ(cards.count("bestiary_entry"), 1u);
}

TEST_F(HudNoticesTest, OverweightWarnsOnceUntilReArmed) {
    game::HudNotices& n = chat().notices();
    const auto stats = [](double capacity, double weight) {
        return Value{{"carry_capacity", capacity}, {"current_weight", weight}};
    };
    const std::pair<double, bool> road[] = {{120, false}, {90, true}, {140, true}, {80, true}, {150, false}, {80, true}};
    for (const auto& [free, armed_after] : road) {
        n._check_overweight_notice(stats(1000, 1000 - free));
        EXPECT_EQ(n._overweight_announced, armed_after) << free;
    }
    n._check_overweight_notice(Value{{"level", 3}});  // no capacity: the flag stays
    EXPECT_TRUE(n._overweight_announced);
    EXPECT_EQ(cards_over(2).count("overweight"), 1u);
    n._overweight_announced = false;
    n._check_overweight_notice(stats(100, 100.5));
    EXPECT_TRUE(n._overweight_announced);
}

}  // namespace

// Fuzz target of the local world's game socket: one player in the world sends each input as
// its messages. An input whose first byte is odd goes as one raw frame (text or binary by the
// second bit), so the frame reader and the codec's refusals are tried; otherwise the rest is
// "type NUL data", encoded with the client's own codec (data read as JSON, else sent as a
// string), so the handlers behind the codec see well-formed messages of any type and shape.
// After each input a ping must still be answered, or the socket must have been closed; then a
// new connection enters again. A crash, a leak or a world that stops answering is a finding.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "server/fuzz/fuzz_world.h"
#include "tests/server/world_bot.h"

namespace {

using engine::Value;

struct Player {
    std::unique_ptr<worldtest::WorldBot> bot;
    std::int64_t character = 0;
    std::int64_t pings = 0;
};

bool enter(Player& p) {
    lw::LocalWorld& world = fuzzworld::world();
    p.bot = std::make_unique<worldtest::WorldBot>(world.auth_url(), world.game_ws());
    static bool registered = false;
    if (!p.bot->sign_in("fuzzer", "long enough 1", !registered)) return false;
    registered = true;
    if (p.character == 0) p.character = p.bot->create_character("Fuzzer");
    if (p.character == 0) {
        for (const Value& row : p.bot->players) p.character = engine::val::get_int(row, "id");
        if (p.character == 0) return false;
    }
    return p.bot->connect() && p.bot->enter(p.character).has_value();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static Player player;
    if (!player.bot || player.bot->closed()) {
        if (!enter(player)) {
            std::fprintf(stderr, "the fuzz player could not enter the world\n");
            std::abort();
        }
    }
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) {
        player.bot->send_raw(rest, (data[0] & 2) != 0);
    } else {
        const auto nul = rest.find('\0');
        const std::string type = rest.substr(0, nul);
        const std::string text = nul == std::string::npos ? std::string() : rest.substr(nul + 1);
        bool ok = false;
        Value parsed = engine::val::parse(text, &ok);
        player.bot->send(type, ok ? parsed : Value(text));
    }
    const std::int64_t stamp = ++player.pings;
    if (!player.bot->closed() && player.bot->send("ping", {{"timestamp", stamp}})) {
        const auto pong = player.bot->wait_for("pong", 5000, [stamp](const Value& answer) {
            return engine::val::get_int(answer, "timestamp") == stamp;
        });
        if (!pong && !player.bot->closed()) {
            std::fprintf(stderr, "the game socket stopped answering pings\n");
            std::abort();
        }
    }
    player.bot->inbox.clear();
    return 0;
}

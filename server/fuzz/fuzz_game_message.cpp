// Fuzz target of the local world's game socket: one player in the world sends each input as
// up to 12 messages, each a record of a mode byte, a 16-bit length and its bytes. A record
// whose mode is odd goes as one raw frame (text or binary by the second bit), so the frame
// reader and the codec's refusals are tried; otherwise its bytes are "type NUL data", encoded
// with the client's own codec (data read as JSON, else sent as a string), so the handlers
// behind the codec see well-formed messages of any type and shape.
// After each input a ping must still be answered, or the socket must have been closed; then a
// new connection enters again. A crash, a leak or a world that stops answering is a finding.

#include <cstddef>
#include <algorithm>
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

bool enter_once(Player& p) {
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

// The fuzzer's own timer signal may cut a blocking call short: that is tried again.
bool enter(Player& p) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        try {
            if (enter_once(p)) return true;
        } catch (const std::exception&) {
        }
    }
    return false;
}

void send_record(Player& p, std::uint8_t mode, const std::string& bytes) {
    if (mode & 1) {
        p.bot->send_raw(bytes, (mode & 2) != 0);
        return;
    }
    const auto nul = bytes.find('\0');
    const std::string type = bytes.substr(0, nul);
    const std::string text = nul == std::string::npos ? std::string() : bytes.substr(nul + 1);
    bool ok = false;
    Value parsed = engine::val::parse(text, &ok);
    p.bot->send(type, ok ? parsed : Value(text));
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
    for (std::size_t at = 0, records = 0; at < size && records < 12 && !player.bot->closed(); ++records) {
        const std::uint8_t mode = data[at++];
        std::size_t length = 0;
        if (at + 2 <= size) length = data[at] | (static_cast<std::size_t>(data[at + 1]) << 8);
        at = std::min(size, at + 2);
        length = std::min(length, size - at);
        send_record(player, mode, std::string(reinterpret_cast<const char*>(data) + at, length));
        at += length;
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

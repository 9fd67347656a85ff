// Fuzz target of the local world's HTTP request handling: every input is one connection's
// bytes to the authentication, game or chat listener (chosen by the first byte), sent as they
// are and ended; the server must answer or close, never crash, leak or stop answering others.

#include <cstddef>
#include <cstdint>

#include "server/fuzz/fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    lw::LocalWorld& world = fuzzworld::world();
    const std::string urls[] = {world.auth_url(), world.game_http(), world.chat_ws()};
    const std::uint16_t port = fuzzworld::port_of(urls[data[0] % 3]);
    fuzzworld::exchange(port, {reinterpret_cast<const char*>(data) + 1, size - 1}, 1000);
    static unsigned inputs = 0;
    if (++inputs % 256 == 0) fuzzworld::check_alive();
    return 0;
}

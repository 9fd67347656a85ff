#pragma once
// A misbehaving server on 127.0.0.1 for the faults a well-made server never
// shows: a listener that accepts and never answers, or a WebSocket server that
// sends its frames, then raw bytes of its choosing (a frame header claiming a
// terabyte, half a frame), and then goes silent: it never reads again, so
// pings and close frames stay unanswered, and it never closes.
//
//   testnet::ProbeServer probe({.upgrade = true, .frames = {hello}, .raw_after = huge_header});
//   peer.connect_to_url(probe.ws_url("/ws"));
//
// Plain HTTP requests that are not upgrades get `http_body` as a 200 JSON answer
// (a ticket, for the game socket). Everything runs on the probe's own thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testnet {

class ProbeServer {
public:
    struct Frame {
        std::string data;
        bool text = false;
    };
    struct Script {
        bool upgrade = true;          // false: accept and never answer anything
        std::vector<Frame> frames;    // sent after the upgrade, as proper frames
        std::string raw_after;        // then these bytes as they are
        std::string http_body = R"({"ticket":"probe-ticket"})";
    };

    explicit ProbeServer(Script script);
    ~ProbeServer();
    ProbeServer(const ProbeServer&) = delete;
    ProbeServer& operator=(const ProbeServer&) = delete;

    [[nodiscard]] std::uint16_t port() const;
    [[nodiscard]] std::string ws_url(const std::string& path) const;
    [[nodiscard]] std::string base_url(const char* scheme = "ws") const;
    [[nodiscard]] int upgrades() const;  // WebSocket connections accepted so far

    // A frame header (server to client, unmasked) announcing `length` bytes of binary payload.
    [[nodiscard]] static std::string binary_header(std::uint64_t length);

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace testnet

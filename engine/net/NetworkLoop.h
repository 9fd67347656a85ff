#pragma once
// The one io_context of the client's sockets, driven from the main loop: every
// socket callback, HttpRequest signal and WebSocketPeer change happens inside
// poll(), on the main thread. No socket thread exists.
//
// The scene tree's network stage calls poll() once per frame once attached;
// HttpRequest and WebSocketPeer attach the current tree themselves when they
// start. Tools and tests without a tree call poll() (or wait()) directly.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class SceneTree;

class NetworkLoop {
public:
    [[nodiscard]] static NetworkLoop& main();

    // Runs every socket handler that is ready and ends requests whose time is up. Never blocks.
    std::size_t poll();
    // Blocks up to `ms` milliseconds for socket work, then polls. For tests, tools and
    // benchmarks that have nothing else to do; the game loop never calls it.
    std::size_t wait(int ms);

    // Hooks poll() into the tree's network stage (once per tree; repeating is harmless).
    void attach(SceneTree& tree);
    // attach() to SceneTree::current(), when there is one.
    void attach_current();

    // Process-wide trust: certificates (PEM, one or more) accepted as roots besides
    // the system store, for every connection started afterwards. False when the text
    // holds no readable certificate.
    bool add_trusted_certificates(std::string_view pem);
    void clear_trusted_certificates();

    // Number of poll() calls so far (a frame counter for the network stage).
    [[nodiscard]] std::uint64_t poll_count() const;

    struct Impl;
    [[nodiscard]] Impl& impl() { return *_impl; }  // for engine/net's own sources

    NetworkLoop(const NetworkLoop&) = delete;
    NetworkLoop& operator=(const NetworkLoop&) = delete;

private:
    NetworkLoop();
    ~NetworkLoop();
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine

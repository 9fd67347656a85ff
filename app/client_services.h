#pragma once
// The process-wide services of the client and the desktop pieces they act on
// (window control, clipboard), kept alive for the whole run.

#include <memory>

namespace engine {
class SceneTree;
}

namespace client {

class Display;

class ClientServices {
public:
    // Starts every service in its order; with a window, the settings act on it.
    ClientServices(engine::SceneTree& tree, Display& display);
    ~ClientServices();
    ClientServices(const ClientServices&) = delete;
    ClientServices& operator=(const ClientServices&) = delete;

    // Once a frame, before the tree steps: window state follows the platform.
    void update();
    // The frame-rate cap the settings ask for (0: none); the default before they are read.
    [[nodiscard]] int frame_cap() const;

private:
    struct Parts;
    std::unique_ptr<Parts> _parts;
};

}  // namespace client

#pragma once
// What the login, registration and character creation forms share: the service
// signals they listen to while shown, let go of together when the screen leaves
// (whether or not the service still runs: each is held weakly), and Enter and
// Escape as submit and leave.

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Signal.h"

namespace engine {
class InputEvent;
}

namespace game {

class PregameForm {
public:
    // `screen`'s `handler` hears the service's `signal` until release().
    template <class S, class... A, class R, class... M>
    void listen(S* service, engine::Signal<A...> S::*signal, R* screen, void (R::*handler)(M...)) {
        if (!service) return;
        (service->*signal).connect(screen, handler);
        _releases.emplace_back([ref = engine::ObjectRef<S>(service), signal, screen] {
            if (S* live = ref.get()) (live->*signal).disconnect_receiver(screen);
        });
    }
    [[nodiscard]] bool listening() const { return !_releases.empty(); }
    // Lets go of every signal listened to; again, it does nothing.
    void release() {
        for (const std::function<void()>& let_go : std::exchange(_releases, {})) let_go();
    }

    // Enter runs `submit`, Escape `leave`; other keys pass.
    static void route_keys(engine::InputEvent& event, const std::function<void()>& submit,
                           const std::function<void()>& leave);

private:
    std::vector<std::function<void()>> _releases;
};

}  // namespace game

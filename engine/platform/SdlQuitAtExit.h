#pragma once
// SDL keeps process-wide state beyond its subsystems (a session-bus connection when a desktop is
// around) that only SDL_Quit releases. Call after a subsystem started: SDL_Quit then runs at exit,
// after every window and device has closed and before the leak check scans what is left.

#include <SDL2/SDL.h>

#include <cstdlib>

namespace engine {

inline void sdl_quit_at_exit() {
    [[maybe_unused]] static const bool registered = std::atexit(SDL_Quit) == 0;
}

}  // namespace engine

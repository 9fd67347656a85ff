/*
 * Walks the command line once from left to right, looks each option up in one static table and
 * lets that entry's function check and store the value. The help text is built from the same
 * table, so a new entry is both parsed and listed. A fault travels back as a returned string and
 * ends the walk at once; options read before it stay stored. Rules that involve two options are
 * checked after the walk, so their order on the line does not matter there.
 */
#include "app/client_options.h"

#include <charconv>
#include <span>
#include <string_view>
#include <system_error>

#include "engine/core/SceneTree.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"

namespace client {
namespace {

// One option: its name, the placeholder of its value (empty for a flag), what it does, and how it
// lands in the options (returns the fault, empty when the value is good).
struct OptionEntry {
    std::string_view name;
    // Also steers the parser: an entry with a placeholder must get a value, and one without
    // refuses "=value" and is applied with an empty view.
    std::string_view value;
    std::string_view help;
    // A plain function pointer keeps the table constexpr. Entries can hold no state, so the path
    // options each wrap set_path in a lambda that names the field.
    std::string (*apply)(ClientOptions& options, std::string_view value);
};

// from_chars skips no spaces and stops at the first non-digit, hence the check on `end`: "12" is
// stored, "12x" is refused. "-1" parses but fails the sign test, so the default cannot be typed; 0
// passes. A number too large for a long comes back as an error.
std::string set_frames(ClientOptions& options, std::string_view value) {
    long frames = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), frames);
    if (value.empty() || error != std::errc{} || end != value.data() + value.size() || frames < 0)
        return "--frames needs a whole number of frames, not \"" + std::string(value) + "\"";
    options.frames = frames;
    return {};
}

// Whether the path exists is not looked at here; just an empty one is refused, as "--capture="
// gives. `option` serves the fault text alone.
std::string set_path(std::string& field, std::string_view option, std::string_view value) {
    if (value.empty()) return std::string(option) + " needs a path";
    field = std::string(value);
    return {};
}

std::string set_port_base(ClientOptions& options, std::string_view value) {
    long port = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
    // The local world also takes N+1 and N+2, so the top base is 65533, whose chat port is 65535,
    // the highest there is. 0 is refused because in the options it stands for the usual ports.
    if (value.empty() || error != std::errc{} || end != value.data() + value.size() || port < 1 || port > 65533)
        return "--local-port-base wants a port from 1 to 65533, not \"" + std::string(value) + "\"";
    options.local_port_base = port;
    return {};
}

// Splits at the first lower-case x: "1280x720" gives "1280" and "720". In "800x600x2" the second
// part is "600x2", where the number ends before the text does, so it is refused. The options
// change only once both sides are good, never by halves.
std::string set_window_size(ClientOptions& options, std::string_view value) {
    const std::string fault = "--window-size wants WIDTHxHEIGHT from 200 to 8192, not \"" + std::string(value) + "\"";
    const auto x = value.find('x');
    if (x == std::string_view::npos) return fault;
    long w = 0, h = 0;
    const std::string_view ws = value.substr(0, x), hs = value.substr(x + 1);
    const auto [wend, werr] = std::from_chars(ws.data(), ws.data() + ws.size(), w);
    const auto [hend, herr] = std::from_chars(hs.data(), hs.data() + hs.size(), h);
    if (ws.empty() || hs.empty() || werr != std::errc{} || herr != std::errc{} || wend != ws.data() + ws.size() ||
        hend != hs.data() + hs.size() || w < 200 || h < 200 || w > 8192 || h > 8192)
        return fault;
    // The range test above has bounded both numbers by 8192, so narrowing to int loses nothing.
    options.window_width = static_cast<int>(w);
    options.window_height = static_cast<int>(h);
    return {};
}

// The order here is the order in the help. --headless and --headless-render write the same field,
// so the later one on the line wins.
constexpr OptionEntry OPTIONS[] = {
    {"--headless", "", "run the scene tree with no window and no GL (logic only)",
     [](ClientOptions& o, std::string_view) { o.mode = DisplayMode::LOGIC_ONLY; return std::string(); }},
    {"--headless-render", "", "draw off-screen with EGL; needs no display",
     [](ClientOptions& o, std::string_view) { o.mode = DisplayMode::OFFSCREEN; return std::string(); }},
    {"--frames", "N", "stop after N frames (default: until quit; one frame off-screen)", set_frames},
    {"--capture", "FILE.png", "after the last frame, write the picture to FILE.png (needs a renderer)",
     [](ClientOptions& o, std::string_view v) { return set_path(o.capture, "--capture", v); }},
    {"--scene", "PATH [ARGS...]", "start a registered scene (default: the login screen; the reference scene when capturing); the words up to the next option are its arguments",
     [](ClientOptions& o, std::string_view v) {
         if (v.empty()) return std::string("--scene needs a scene path");
         o.scene = std::string(v);
         return std::string();
     }},
    {"--data-root", "DIR", "read the packaged content (data/, assets/, ...) from DIR",
     [](ClientOptions& o, std::string_view v) { return set_path(o.data_root, "--data-root", v); }},
    {"--server", "ID", "start on that server set (\"Localhost\", \"VPS\")",
     [](ClientOptions& o, std::string_view v) {
         if (v.empty()) return std::string("--server needs a server set");
         o.server = std::string(v);
         return std::string();
     }},
    {"--local-port-base", "N", "the local world serves on N (auth), N+1 (game), N+2 (chat) instead of its usual ports",
     set_port_base},
    {"--play-demo", "", "log the local world's demo account in and enter the world with no clicks",
     [](ClientOptions& o, std::string_view) { o.play_demo = true; return std::string(); }},
    {"--force-touch", "", "play with the touch controls (stick, thumb hotbar, held buttons, zoom pair) on the desktop",
     [](ClientOptions& o, std::string_view) { o.force_touch = true; return std::string(); }},
    {"--window-size", "WxH", "open the window (or draw off-screen) at W by H pixels; taller than wide is the phone layout with --force-touch",
     set_window_size},
    {"--touch-from-mouse", "", "the left mouse button acts as one finger on the touch controls (single-finger)",
     [](ClientOptions& o, std::string_view) { o.touch_from_mouse = true; return std::string(); }},
    {"--layout-dump", "FILE", "(for window tests) keep FILE filled with where the login, card and Select controls are",
     [](ClientOptions& o, std::string_view v) { return set_path(o.layout_dump, "--layout-dump", v); }},
    {"--frame-stats", "FILE", "(for measuring) write each frame's main-thread work, present and interval in ms to FILE",
     [](ClientOptions& o, std::string_view v) { return set_path(o.frame_stats, "--frame-stats", v); }},
    {"--tool", "NAME [-- ARGS...]", "run a developer tool instead of the first screen; the words after -- are its arguments",
     [](ClientOptions& o, std::string_view v) {
         if (v.empty()) return std::string("--tool needs a tool name");
         o.tool = std::string(v);
         return std::string();
     }},
    {"--version", "", "print the version and exit",
     [](ClientOptions& o, std::string_view) { o.version = true; return std::string(); }},
    {"--help", "", "print this help and exit",
     [](ClientOptions& o, std::string_view) { o.help = true; return std::string(); }},
};

// Matches the whole name, so "--frame" is unknown although "--frames" exists. The pointer leads
// into the static table and stays valid for the whole run; null means no such option.
const OptionEntry* find_option(std::string_view name) {
    for (const OptionEntry& entry : OPTIONS)
        if (entry.name == name) return &entry;
    return nullptr;
}

// A single dash does not count, so "--frames -1" reaches set_frames and gets its fault. A bare
// "--" does count, which lets it end a scene's arguments.
bool is_option(std::string_view word) { return word.starts_with("--"); }

}  // namespace

std::string parse_client_options(int argc, const char* const* argv, ClientOptions& options) {
    // Skips the program's name. With an argc of 0 or 1 the span is empty and the options keep
    // their defaults.
    const std::span<const char* const> words(argv + 1, argc > 1 ? static_cast<std::size_t>(argc - 1) : 0);
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string_view word = words[i] ? words[i] : "";
        // Must come before the is_option test, which would refuse a single dash.
        if (word == "-h") word = "--help";
        if (word == "--") {
            // Everything after the separator belongs to the tool, options or not.
            if (options.tool.empty()) return "-- passes arguments to a tool: give --tool NAME first";
            // With "--tool NAME -- --a 1" the tool gets "--a" and "1"; the walk ends here, so
            // neither is looked up in the table.
            options.tool_args.assign(words.begin() + static_cast<std::ptrdiff_t>(i + 1), words.end());
            break;
        }
        if (!is_option(word)) return "unexpected argument: " + std::string(word) + " (see --help)";
        // "--name=value" and "--name value" alike.
        std::string_view name = word;
        std::string_view value;
        // Tells "--capture=" (an empty value, refused by its setter) from "--capture" (no value
        // yet). Judged by an empty `value` alone, the first would swallow the next word.
        bool has_inline_value = false;
        // Cuts at the first equals sign, so the value may hold more of them.
        if (const auto equals = word.find('='); equals != std::string_view::npos) {
            name = word.substr(0, equals);
            value = word.substr(equals + 1);
            has_inline_value = true;
        }
        const OptionEntry* entry = find_option(name);
        if (!entry) return "unknown option: " + std::string(name) + " (see --help)";
        if (entry->value.empty()) {
            if (has_inline_value) return std::string(name) + " takes no value";
        } else if (!has_inline_value) {
            // A following word with two dashes is taken for the next option, not for the value, so
            // a forgotten value is noticed. A value that does begin that way can be given inline:
            // "--capture=--x.png".
            if (i + 1 >= words.size() || is_option(words[i + 1])) return std::string(name) + " needs a value: " + std::string(entry->value);
            // Advancing `i` consumes the word; otherwise the next round would refuse it as an
            // unexpected argument.
            value = words[++i];
        }
        if (std::string fault = entry->apply(options, value); !fault.empty()) return fault;
        // "--scene P a b --frames 3" starts P with "a" and "b" and leaves --frames to the loop. A
        // word with two dashes can therefore not be a scene argument.
        if (name == "--scene")
            while (i + 1 < words.size() && !is_option(words[i + 1])) options.scene_args.emplace_back(words[++i]);
    }
    if (!options.tool.empty() && !options.scene.empty()) return "--tool runs in place of a scene: drop --scene";
    // Looks at the final mode, after any later option has replaced it.
    if (!options.capture.empty() && options.mode == DisplayMode::LOGIC_ONLY)
        return "--capture needs a renderer: use --headless-render";
    return {};
}

// Scenes are listed from the tree's registry, so they must be registered before this call.
std::string client_help(const engine::SceneTree& tree, const std::vector<std::string>& tools) {
    std::string text = "usage: client [OPTIONS]\n\noptions:\n";
    for (const OptionEntry& entry : OPTIONS) {
        std::string left = "  " + std::string(entry.name);
        if (!entry.value.empty()) left += " " + std::string(entry.value);
        // Help texts start at column 28: "  --tool NAME [-- ARGS...]" has 26 characters and gets
        // two spaces. A left part of 28 or more would touch its help, so the help moves to a line
        // of its own.
        if (left.size() < 28) left.resize(28, ' ');
        else left += "\n" + std::string(28, ' ');
        text += left + std::string(entry.help) + "\n";
    }
    text += "\nscenes (--scene PATH ARGS...):\n";
    for (const std::string& path : tree.get_scene_paths()) {
        const engine::SceneArguments* arguments = tree.get_scene_arguments(path);
        text += "  " + path;
        if (arguments && !arguments->usage.empty()) text += " " + arguments->usage;
        text += "\n";
    }
    if (!tools.empty()) {
        text += "\ntools (--tool NAME -- ARGS...):\n";
        for (const std::string& name : tools) text += "  " + name + "\n";
    }
    return text;
}

// "1.2\r\n" is cut at the newline to "1.2\r", whose last non-blank is at index 2, so three
// characters remain: "1.2". Without a newline, substr takes the whole text; a line of blanks gives
// an empty string.
std::string packaged_version() {
    const auto path = engine::Paths::data_path("data/VERSION");
    const std::string text = path ? engine::Files::read_text(*path).value_or("") : "";
    const std::string line = text.substr(0, text.find('\n'));
    const auto end = line.find_last_not_of(" \t\r");
    return end == std::string::npos ? std::string() : line.substr(0, end + 1);
}

}  // namespace client

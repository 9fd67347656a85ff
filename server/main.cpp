// local-world: the game's servers on this machine's loopback, for playing and testing
// without the public servers.
//
//   local-world [--port-base N] [--map NAME] [--spawn X,Y,Z] [--db FILE] [--data-root DIR]
//               [--json-wire] [--demo-account] [--gm NAME] [--premium-delay-ms N]
//
// Ports: authentication 8391, game 8081, chat 8082; --port-base N serves them on N, N+1,
// N+2. The store is local-world.db in the user data folder. --demo-account creates the
// account "demo" with one character on first run, prints its password once and keeps it
// (mode 0600) in the user data folder for the client's --play-demo; the demo account is a
// game master, and --gm NAME (repeatable) gives another account the staff right.
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "engine/core/Value.h"
#include "engine/io/Paths.h"
#include "server/auth/credentials.h"
#include "server/local_world.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }

constexpr const char* DEMO_FILE = "demo_account.json";

bool parse_cell(const std::string& text, lw::Cell& cell) {
    return std::sscanf(text.c_str(), "%d,%d,%d", &cell.x, &cell.y, &cell.z) == 3;
}

// The whole text as a number in [low, high]; nothing else ("abc", "12x", "") passes.
std::optional<long> parse_number(const char* text, long low, long high) {
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < low || value > high) return std::nullopt;
    return value;
}

constexpr const char* USAGE =
    "usage: local-world [options]\n"
    "  --port-base N     serve authentication, game and chat on N, N+1, N+2 (1..65533;\n"
    "                    default 8391, 8081, 8082)\n"
    "  --map NAME        the map to serve (default quelmark-world)\n"
    "  --spawn X,Y,Z     the cell new characters enter on\n"
    "  --db FILE         the store (default local-world.db in the user data folder)\n"
    "  --data-root DIR   the folder holding data/ and server/data/\n"
    "  --json-wire       greet clients that ask for no format in JSON\n"
    "  --bots N          N scripted characters wander about the market and chat (0..1000)\n"
    "  --offer-update V  serve a client update to version V under /downloads/\n"
    "  --demo-account    create the account \"demo\" (a game master) on first run, for the client's --play-demo\n"
    "  --gm NAME         give the account NAME the staff right (stored; repeatable)\n"
    "  --premium-delay-ms N  answer the premium shop's requests N ms late (0..60000), to see a time-out\n"
    "  --help            print this and exit\n"
    "The environment's LOCAL_WORLD_SKY=HOUR[@DAY] starts the world's clock at that hour of that\n"
    "calendar day (the day picks the moon and weather; 23@84 is a copper night, 16@5.875 a storm).\n";

// Writes the demo password where only this user can read it; false when that fails.
bool write_private(const std::filesystem::path& path, const std::string& text) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    const mode_t old = ::umask(077);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    ::umask(old);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, ec);
    return out.good() && !ec;
}

// The demo account and its password file, made on the first run and again when the file
// is gone (then the account's store must go too: its password is kept nowhere else).
void make_demo_account(lw::LocalWorld& world) {
    const std::filesystem::path file = engine::Paths::user_data_dir() / DEMO_FILE;
    std::error_code ec;
    const bool has_file = std::filesystem::exists(file, ec);
    const bool has_account = world.database().account_by_name("demo").has_value();
    if (has_file && has_account) return;
    if (has_account) {
        std::fprintf(stderr,
                     "local-world: the demo account exists but its password file %s is gone; to make the demo "
                     "account again, stop the local world and delete %s (the local world's store: its other "
                     "accounts go with it)\n",
                     file.string().c_str(), world.database_path().string().c_str());
        return;
    }
    const std::string password = lw::Credentials::random_text(9);
    if (!write_private(file, engine::Value({{"username", "demo"}, {"password", password}}).dump())) {
        std::fprintf(stderr, "local-world: cannot write %s\n", file.string().c_str());
    } else if (world.ensure_account("demo", password, "Demo Walker")) {
        std::printf("Demo account created: user \"demo\", password \"%s\" (kept in %s)\n", password.c_str(),
                    file.string().c_str());
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    engine::Paths::init_from_args(argc, argv);
    lw::LocalWorld::Options options;
    options.map = "quelmark-world";  // the main map; --map radezedore plays the small sample
    options.data_root = engine::Paths::data_root();
    options.database = engine::Paths::user_data_dir() / lw::LocalWorld::DB_FILE;
    options.update_key_dir = engine::Paths::user_data_dir();
    options.log = [](const std::string& line) { std::fprintf(stderr, "local-world: %s\n", line.c_str()); };
    bool demo = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        } else if (arg == "--port-base" && has_value) {
            const std::optional<long> base = parse_number(argv[++i], 1, 65533);
            if (!base) {
                std::fprintf(stderr, "local-world: --port-base must be a number from 1 to 65533, not \"%s\"\n", argv[i]);
                return 2;
            }
            options.port_base = static_cast<int>(*base);
        } else if (arg == "--premium-delay-ms" && has_value) {
            const std::optional<long> delay = parse_number(argv[++i], 0, 60000);
            if (!delay) {
                std::fprintf(stderr, "local-world: --premium-delay-ms must be a number from 0 to 60000, not \"%s\"\n", argv[i]);
                return 2;
            }
            options.premium_delay_ms = static_cast<int>(*delay);
        } else if (arg == "--bots" && has_value) {
            const std::optional<long> bots = parse_number(argv[++i], 0, 1000);
            if (!bots) {
                std::fprintf(stderr, "local-world: --bots must be a number from 0 to 1000, not \"%s\"\n", argv[i]);
                return 2;
            }
            options.bots = static_cast<int>(*bots);
        } else if (arg == "--map" && has_value) options.map = argv[++i];
        else if (arg == "--db" && has_value) options.database = argv[++i];
        else if (arg == "--data-root" && has_value) ++i;  // read by Paths
        else if (arg == "--json-wire") options.json_wire = true;
        else if (arg == "--offer-update" && has_value) {
            const std::string_view version = argv[++i];
            // A version text only: it goes into the served manifest and the archive.
            const bool plain = !version.empty() && version.size() <= 32 &&
                               version.find_first_not_of("v0123456789.") == std::string_view::npos;
            if (!plain) {
                std::fprintf(stderr, "local-world: --offer-update wants a version such as v1.2.3\n");
                return 2;
            }
            options.offer_update = std::string(version);
        }
        else if (arg == "--demo-account") demo = true;
        else if (arg == "--gm" && has_value) options.game_masters.emplace_back(argv[++i]);
        else if (arg == "--spawn" && has_value) {
            lw::Cell cell;
            if (!parse_cell(argv[++i], cell)) {
                std::fprintf(stderr, "local-world: --spawn wants X,Y,Z\n");
                return 2;
            }
            options.spawn = cell;
        } else {
            std::fprintf(stderr, "local-world: unknown option %s\n%s", argv[i], USAGE);
            return 2;
        }
    }
    if (const char* sky = std::getenv("LOCAL_WORLD_SKY"); sky && *sky) {
        std::string problem;
        options.sky = lw::WorldClockPlan::parse_sky(sky, &problem);
        if (!options.sky) {
            std::fprintf(stderr, "local-world: LOCAL_WORLD_SKY: %s\n", problem.c_str());
            return 2;
        }
    }
    // A stop asked while the world comes up ends it cleanly once it is up.
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    if (demo) {
        options.before_listening = make_demo_account;
        options.game_masters.emplace_back("demo");  // the demo account plays a game master
    }
    lw::LocalWorld world(options);
    if (auto error = world.start()) {
        std::fprintf(stderr, "local-world: %s\n", error->c_str());
        return 1;
    }
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    world.stop();
    return 0;
}

#include "engine/io/DeviceId.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>

namespace engine {

namespace {
constexpr std::size_t MAX_ID_LENGTH = 128;
}

std::string DeviceId::read_from(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) return {};
    std::string line;
    std::getline(in, line);
    const auto not_space = [](unsigned char c) { return !std::isspace(c); };
    line.erase(line.begin(), std::find_if(line.begin(), line.end(), not_space));
    line.erase(std::find_if(line.rbegin(), line.rend(), not_space).base(), line.end());
    if (line.empty() || line.size() > MAX_ID_LENGTH) return {};
    // The systemd form is 32 hex digits; accept any printable token, refuse binary junk.
    const bool printable = std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isgraph(c); });
    return printable ? line : std::string{};
}

std::string DeviceId::get() {
    static const std::array<const char*, 2> CANDIDATES = {"/etc/machine-id", "/var/lib/dbus/machine-id"};
    for (const char* candidate : CANDIDATES) {
        std::string id = read_from(candidate);
        if (!id.empty()) return id;
    }
    return {};
}

}  // namespace engine

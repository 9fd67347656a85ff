#pragma once
// The device's stable identifier as the operating system reports it (the
// systemd/D-Bus machine id). Empty when the system has none.

#include <filesystem>
#include <string>

namespace engine {

class DeviceId {
public:
    // The first readable of /etc/machine-id and /var/lib/dbus/machine-id.
    [[nodiscard]] static std::string get();
    // The identifier held in one file: its first line, trimmed; empty when the
    // file is missing, empty or does not look like an identifier.
    [[nodiscard]] static std::string read_from(const std::filesystem::path& path);
};

}  // namespace engine

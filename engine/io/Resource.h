#pragma once
// Base of everything the resource loader hands out (pictures, sounds, tilesets,
// scenes...). Shared: one loaded resource serves every holder of its path.

#include <string>
#include <utility>

namespace engine {

class Resource {
public:
    Resource() = default;
    virtual ~Resource() = default;
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    // The normalised path it was loaded from ("assets/x.png"); empty when made in code.
    [[nodiscard]] const std::string& get_path() const { return _path; }
    void set_path(std::string path) { _path = std::move(path); }

private:
    std::string _path;
};

}  // namespace engine

#pragma once
// One kind of resource the loader knows how to make (a picture format, a sound
// format, a tileset...). `decode` runs on a loader thread and may only use its
// context and its own immutable state; `finish` runs afterwards on the main
// thread (uploads, anything that must not leave it).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Resource.h"
#include "engine/io/ResourcePackSet.h"

namespace engine {

struct ResourceLoadContext {
    std::string path;  // normalised
    const ResourcePackSet* files = nullptr;
    // The loaded dependencies, in the order the format listed them.
    std::vector<std::shared_ptr<Resource>> dependencies;

    [[nodiscard]] std::optional<std::string> read() const { return files->read(path); }
};

class ResourceLoaderFormat {
public:
    virtual ~ResourceLoaderFormat() = default;

    [[nodiscard]] virtual bool handles(std::string_view path) const = 0;
    [[nodiscard]] virtual bool exists(std::string_view path, const ResourcePackSet& files) const {
        return files.exists(path);
    }
    // Paths that must be loaded first (main thread; may read the file to find them).
    [[nodiscard]] virtual std::vector<std::string> dependencies(std::string_view /*path*/,
                                                                const ResourcePackSet& /*files*/) const {
        return {};
    }
    // Null for a resource that cannot be made (a damaged file).
    [[nodiscard]] virtual std::shared_ptr<Resource> decode(const ResourceLoadContext& context) const = 0;
    // False fails the load.
    [[nodiscard]] virtual bool finish(Resource& /*resource*/) const { return true; }
};

}  // namespace engine

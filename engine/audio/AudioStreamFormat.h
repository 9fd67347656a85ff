#pragma once
// Lets the resource loader make sounds from ".wav" and ".ogg" files.

#include "engine/io/ResourceLoaderFormat.h"

namespace engine {

class AudioStreamFormat : public ResourceLoaderFormat {
public:
    [[nodiscard]] bool handles(std::string_view path) const override;
    [[nodiscard]] std::shared_ptr<Resource> decode(const ResourceLoadContext& context) const override;
};

}  // namespace engine

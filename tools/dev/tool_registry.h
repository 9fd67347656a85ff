#pragma once
// The tools `--tool NAME` can run, by name.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/dev/dev_tool.h"

namespace tools {

class ToolRegistry {
public:
    using Factory = std::function<std::unique_ptr<DevTool>()>;

    // Every tool of this tree.
    [[nodiscard]] static ToolRegistry standard();

    void add(const std::string& name, Factory factory);
    [[nodiscard]] bool has(const std::string& name) const { return _factories.contains(name); }
    // Null for a name not registered.
    [[nodiscard]] std::unique_ptr<DevTool> make(const std::string& name) const;
    [[nodiscard]] std::vector<std::string> names() const;

private:
    std::map<std::string, Factory> _factories;
};

}  // namespace tools

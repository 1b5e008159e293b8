#include "Model/ViewModels/Sidebar/FilesystemSidebarNode.hpp"

#include <algorithm>

namespace tolvin::desktop {

size_t FilesystemSidebarNode::depth() const
{
    if (relativePath.empty())
        return 0;
    return size_t(std::ranges::count(relativePath, '/')) + 1;
}

} // namespace tolvin::desktop

size_t std::hash<tolvin::desktop::FilesystemSidebarNode>::operator()(const tolvin::desktop::FilesystemSidebarNode& node) const noexcept
{
    size_t seed = 0;
    const auto combine = [&seed](size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    combine(std::hash<std::string>()(node.url.native()));
    combine(std::hash<std::string>()(node.relativePath));
    combine(std::hash<std::string>()(node.name));
    combine(std::hash<bool>()(node.isDirectory));
    return seed;
}

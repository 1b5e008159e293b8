/*
 * Splits paths purely as text, without touching the file system; both extension functions first
 * reduce the path to its last component, so a dot in a folder name never counts.
 */
#include "Platform/PathComponents.hpp"

namespace tolvin {

namespace {

// The position of the dot that starts the component's extension, if it has one.
std::string_view::size_type extensionDot(std::string_view component)
{
    const auto dot = component.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == component.size())
        return std::string_view::npos;
    return dot;
}

} // namespace

std::string PathComponents::lastPathComponent(std::string_view path)
{
    if (path.empty())
        return {};
    // For "/a/b/" this finds index 3, the trimmed text is "/a/b", its last slash is at 2, and "b"
    // remains.
    const auto end = path.find_last_not_of('/');
    if (end == std::string_view::npos)
        return "/";
    const std::string_view trimmed = path.substr(0, end + 1);
    const auto slash = trimmed.rfind('/');
    return std::string(slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1));
}

std::string PathComponents::pathExtension(std::string_view path)
{
    const std::string component = lastPathComponent(path);
    const auto dot = extensionDot(component);
    return dot == std::string_view::npos ? std::string() : component.substr(dot + 1);
}

std::string PathComponents::lastPathComponentDeletingExtension(std::string_view path)
{
    std::string component = lastPathComponent(path);
    const auto dot = extensionDot(component);
    // Only the last extension goes: in "b.tar.gz" the dot is at 5, which leaves "b.tar".
    if (dot != std::string_view::npos)
        component.resize(dot);
    return component;
}

} // namespace tolvin

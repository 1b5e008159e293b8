// The last component and extension of a slash-separated path, by the rules the system's
// file and URL paths share: trailing slashes do not start a component, a path of only
// slashes is "/" itself, and a leading dot does not start an extension.
#pragma once

#include <string>
#include <string_view>

namespace tolvin {

struct PathComponents {
    PathComponents() = delete;

    // "/a/b.txt" -> "b.txt", "/a/b/" -> "b", "/" -> "/", "" -> "".
    static std::string lastPathComponent(std::string_view path);
    // The text after the last dot of the last component, when that dot is neither its
    // first nor its last character: "b.tar.gz" -> "gz", ".profile" -> "", "b." -> "".
    static std::string pathExtension(std::string_view path);
    // The last component without ".extension" (as pathExtension reads it).
    static std::string lastPathComponentDeletingExtension(std::string_view path);
};

} // namespace tolvin

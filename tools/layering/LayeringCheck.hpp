// Holds a source tree to its declared layering: each component (a folder) may include
// only itself, the components it declares, and what those declare in turn; headers from
// outside the standard library only where it says so; and the declared graph has no
// cycles. Used by the `layering` test and by its own tests on small planted trees.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tolvin::layering {

struct Component {
    // Folder relative to the source tree, as in "TolvinCore/Data/Model".
    std::string folder;
    // Folders, relative to the source tree, that quoted includes are written against.
    std::vector<std::string> includeRoots;
    // Folders of the components this one builds on.
    std::vector<std::string> dependencies;
    // Header prefixes outside the standard library that this component may include
    // ("gtk/", "glib.h"); "*" allows any.
    std::vector<std::string> externalHeaders;
};

struct Violation {
    std::string file;
    int line = 0;
    std::string message;

    std::string text() const;
};

// Reads the graph file CMake writes: one component a line,
// "folder|root,root|dependency,dependency|prefix,prefix". Throws std::runtime_error on a
// malformed line.
std::vector<Component> readGraph(const std::filesystem::path& graphFile);

// Every violation in the tree under `sourceRoot`, in file order.
std::vector<Violation> check(const std::filesystem::path& sourceRoot, const std::vector<Component>& components);

} // namespace tolvin::layering

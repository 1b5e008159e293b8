// An image source in its normalised form, with what kind of thing it names, so that
// callers that read or upload local files can refuse files outside the project.
#pragma once

#include <string>

namespace tolvin {

struct AgentImageSource {
    enum class Kind {
        // A "data:" URI, as given.
        dataURI,
        // An http or https URL, as given.
        webURL,
        // An absolute local path that lies inside the project folder once symbolic links
        // are resolved: a resolved board resource or project-relative path (which exists),
        // or an absolute path, "~" path or file URL that happens to point into the project.
        projectFile,
        // An absolute local path from an absolute path, a "~" path or a file URL that does
        // not lie inside the project (or with no project given). Reading it is the
        // caller's decision; tools that upload images refuse it.
        externalFile,
        // The trimmed source as given: another scheme, or a board resource URL or relative
        // path that names nothing inside the project.
        unresolved,
    };

    std::string value {};
    Kind kind = Kind::unresolved;

    bool isLocalFile() const { return kind == Kind::projectFile || kind == Kind::externalFile; }

    bool operator==(const AgentImageSource&) const = default;
};

} // namespace tolvin

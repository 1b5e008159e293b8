// Where the application writes a file that a command names by an "output_path" argument
// (a screenshot), and the rule that keeps such a file inside the project. The client
// refuses a command that breaks the rule before it is sent; the application's side
// refuses it again, since anything may drop a request into an inbox.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace tolvin {

struct RuntimeOutputPath {
    RuntimeOutputPath() = delete;

    static constexpr std::string_view screenshotRefusal = "screenshot output_path must stay inside the project folder.";

    // Where the application would write for `outputPath`, white space and newlines
    // trimmed as the application trims them: a file URL, "~" or "~/…", an absolute path,
    // or a path relative to the project. Absent when that cannot be told ("~user/…", a
    // URL that is no file URL, no home folder).
    static std::optional<std::filesystem::path> resolved(std::string_view outputPath, const std::filesystem::path& projectURL);
    // True for a blank path (the application's default folder lies inside the project)
    // and for one whose resolved location lies inside the project once symbolic links on
    // both sides are followed.
    static bool staysInsideProject(std::string_view outputPath, const std::filesystem::path& projectURL);
};

} // namespace tolvin

/*
 * Brings a chosen file under the project's resources folder and builds the address the page uses
 * for it. importedResourceURL normalises the paths, copies the file under a tagged name where
 * needed, and leaves the final inside-the-folder test and the encoding to resourceURL.
 */
#include "Model/Services/HTMLCard/HTMLCardImageReplacement.hpp"

#include "Platform/Url.hpp"
#include "Platform/Uuid.hpp"

#include <system_error>

namespace tolvin::desktop::HTMLCardImageReplacement {

namespace fs = std::filesystem;

std::string copyName(const fs::path& chosenFile, std::string_view tag)
{
    const fs::path name = chosenFile.filename();
    std::string result = name.stem().string() + "-" + std::string(tag);
    // A dot file's name is all stem; "name." has an empty extension and keeps no dot.
    const std::string extension = name.extension().string();
    if (extension.size() > 1)
        result += extension;
    return result;
}

std::optional<std::string> resourceURL(const fs::path& destination, const fs::path& resourcesFolder)
{
    std::string prefix = resourcesFolder.lexically_normal().string();
    // The closing slash makes the prefix match whole folder names only.
    if (!prefix.ends_with('/'))
        prefix += '/';
    // Normalising first resolves "..": "/p/resources/../a.png" becomes "/p/a.png" and is refused.
    // This works on the text alone, so symbolic links are not followed.
    const std::string path = destination.lexically_normal().string();
    if (!path.starts_with(prefix))
        return std::nullopt;
    std::string url = "tolvin-resource://resources/";
    const std::string_view rest = std::string_view(path).substr(prefix.size());
    size_t start = 0;
    // Segments are encoded one at a time so that the slashes between them survive: "img/a b.png"
    // becomes "img/a%20b.png".
    while (true) {
        const size_t slash = rest.find('/', start);
        url += Url::percentEncoded(rest.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start),
            Url::Component::path);
        if (slash == std::string_view::npos)
            break;
        url += '/';
        start = slash + 1;
    }
    return url;
}

std::optional<std::string> importedResourceURL(const fs::path& chosenFile, const fs::path& projectPath)
{
    const fs::path resources = (projectPath / "resources").lexically_normal();
    std::error_code ignored;
    // An error here needs no handling of its own, since a copy into a missing folder fails below.
    fs::create_directories(resources, ignored);
    const fs::path chosen = fs::absolute(chosenFile, ignored).lexically_normal();
    fs::path destination = chosen;
    if (!chosen.string().starts_with(resources.string())) {
        destination = resources / copyName(chosen, Uuid::random().uppercaseString().substr(0, 8));
        std::error_code failed;
        // Without overwrite options an existing destination is an error, never replaced.
        if (!fs::copy_file(chosen, destination, fs::copy_options::none, failed) || failed)
            return std::nullopt;
    }
    return resourceURL(destination, resources);
}

} // namespace tolvin::desktop::HTMLCardImageReplacement

#include "Model/Services/CardTools/CardImageHelper.hpp"

#include "Model/Services/HTMLCard/HTMLCardAssetSchemeHandler.hpp"

#include "Platform/Unicode.hpp"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view resourcesPrefix = "resources/";

Url standardizedFile(const fs::path& path)
{
    return Url::fromFilePath(path.lexically_normal());
}

// The file `relative` names inside `folder`; none when it would lie outside it.
std::optional<fs::path> inside(const fs::path& folder, const fs::path& relative)
{
    const fs::path base = folder.lexically_normal();
    const fs::path joined = (base / relative).lexically_normal();
    const fs::path rest = joined.lexically_relative(base);
    if (rest.empty() || *rest.begin() == ".." || rest == ".")
        return std::nullopt;
    return joined;
}

} // namespace

std::optional<std::string> CardImageHelper::normalizedRelativeResourcePath(std::string_view text)
{
    std::string value = unicode::trimmingWhitespace(text);
    if (value.empty())
        return std::nullopt;
    if (auto decoded = Url::percentDecoded(value))
        value = std::move(*decoded);
    value = unicode::trimmingWhitespace(value);
    if (value.starts_with('/'))
        value.erase(0, 1);
    if (!value.starts_with(resourcesPrefix) || value.size() == resourcesPrefix.size())
        return std::nullopt;
    const std::string_view rest = std::string_view(value).substr(resourcesPrefix.size());
    size_t start = 0;
    while (start <= rest.size()) {
        const size_t end = std::min(rest.find('/', start), rest.size());
        const std::string_view piece = rest.substr(start, end - start);
        if (piece.empty() || piece == "." || piece == ".." || piece.find(':') != std::string_view::npos)
            return std::nullopt;
        start = end + 1;
    }
    return value;
}

Url CardImageHelper::standardized(const Url& url)
{
    if (const auto path = url.filePath())
        return standardizedFile(*path);
    return url;
}

std::optional<Url> CardImageHelper::url(std::optional<std::string_view> text, const std::optional<fs::path>& projectURL)
{
    if (!text)
        return std::nullopt;
    const std::string value = unicode::trimmingWhitespace(*text);
    if (value.empty())
        return std::nullopt;

    if (projectURL) {
        if (const auto resource = normalizedRelativeResourcePath(value))
            return standardizedFile(*projectURL / *resource);
    }
    if (value.starts_with('~')) {
        const std::string rest = value.substr(1);
        if (rest.empty() || rest.starts_with('/'))
            return standardizedFile(fs::path(g_get_home_dir()) / fs::path(rest).relative_path());
    }
    if (value.starts_with('/'))
        return standardizedFile(fs::path(value));

    std::optional<Url> parsed = Url::parse(value);
    if (projectURL && (!parsed || !parsed->scheme())) {
        std::error_code error;
        if (const auto file = inside(*projectURL, fs::path(value)); file && fs::exists(*file, error))
            return standardizedFile(*file);
    }
    if (!parsed)
        return std::nullopt;

    std::string scheme = parsed->scheme().value_or("");
    std::ranges::transform(scheme, scheme.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme == "tolvin-resource") {
        const auto relative = HTMLCardAssetSchemeHandler::resourceRelativePath(value);
        if (projectURL && relative) {
            if (const auto file = inside(*projectURL / "resources", fs::path(*relative)))
                return Url::fromFilePath(*file);
        }
        return parsed;
    }
    if (scheme == "http")
        return Url::parse("https" + parsed->string().substr(parsed->scheme()->size()));
    if (scheme == "file")
        return standardized(*parsed);
    return parsed;
}

} // namespace tolvin::desktop

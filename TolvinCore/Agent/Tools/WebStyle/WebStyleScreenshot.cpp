// The viewport screenshot of a capture, decoded from its data URI and stored in this
// user's private temporary folder, never in the project.
#include "Agent/Tools/WebStyle/ExtractWebStyleTool.hpp"

#include "Data/Model/URLTools.hpp"
#include "Platform/Base64.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Regex.hpp"
#include "Platform/SafeFs.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <cctype>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

bool hasPrefixIgnoringASCIICase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size()
        && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); });
}

std::string fileExtension(std::string_view mimeType)
{
    if (mimeType == "image/jpeg")
        return "jpg";
    if (mimeType == "image/webp")
        return "webp";
    if (mimeType == "image/gif")
        return "gif";
    return "png";
}

} // namespace

std::optional<ExtractWebStyleTool::DecodedDataURI> ExtractWebStyleTool::parseDataURI(std::string_view text)
{
    if (!hasPrefixIgnoringASCIICase(text, "data:"))
        return std::nullopt;
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    const std::string_view header = text.substr(5, comma - 5);
    const std::string_view payload = text.substr(comma + 1);

    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= header.size()) {
        const size_t end = std::min(header.find(';', start), header.size());
        if (end > start)
            pieces.push_back(unicode::lowercased(header.substr(start, end - start)));
        start = end + 1;
    }
    if (pieces.empty() || !pieces.front().starts_with("image/"))
        return std::nullopt;
    if (std::find(pieces.begin(), pieces.end(), "base64") == pieces.end())
        return std::nullopt;
    const auto bytes = Base64::decode(payload);
    if (!bytes || bytes->empty())
        return std::nullopt;
    return DecodedDataURI { pieces.front(), std::string(bytes->begin(), bytes->end()), fileExtension(pieces.front()) };
}

std::string ExtractWebStyleTool::screenshotFileName(std::string_view urlString, std::string_view extension)
{
    static const Regex outsideNameCharacters = Regex::fixed("[^a-z0-9._-]");
    const auto url = Url::parse(urlString);
    const auto host = url ? URLTools::host(*url) : std::nullopt;
    const std::string name = host ? outsideNameCharacters.replacingMatches(unicode::lowercased(*host), "-") : "site";
    return "extract-web-style-" + name + "." + std::string(extension);
}

fs::path ExtractWebStyleTool::screenshotDirectory(const Uuid& runID)
{
    // Each level is made private and checked to be this user's own folder, so nobody can
    // plant a link that sends the file elsewhere or read it.
    const fs::path tool = SafeFs::ensurePrivateDirectory(SafeFs::privateTemporaryDirectory("tolvin") / "extract_web_style");
    return SafeFs::ensurePrivateDirectory(tool / runID.lowercaseString());
}

ExtractWebStyleTool::Screenshot ExtractWebStyleTool::persistScreenshot(const std::optional<std::string>& dataURI, const Uuid& runID,
    std::string_view urlString)
{
    const auto decoded = dataURI ? parseDataURI(*dataURI) : std::nullopt;
    if (!decoded)
        return {};
    try {
        const fs::path file = screenshotDirectory(runID) / screenshotFileName(urlString, decoded->fileExtension);
        FileSystem::writeFileAtomically(file, decoded->data, 0600);
        return { .imagePath = file.string(), .mimeType = decoded->mimeType, .source = "webview_viewport" };
    } catch (const std::exception&) {
        return { .mimeType = decoded->mimeType };
    }
}

} // namespace tolvin

// How cards name files of their project's "resources" folder, and the one canonical form
// of such a name: "resources/" followed by percent-decoded, non-empty components, none of
// them "." or ".." and none holding ":". Parses every written form into it (resource
// URLs, file URLs and paths, relative paths with or without a leading "/"), writes it
// back as an encoded relative reference or a resource URL, and lists what a card or a
// text refers to. Pure computation on strings except the capture, which reads files.
#pragma once

#include "Model/Models/CardData.hpp"
#include "Platform/Url.hpp"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tolvin::desktop {

struct ClipboardResourceBlob;

struct ProjectResourceReferences {
    ProjectResourceReferences() = delete;

    static constexpr std::string_view prefix = "resources/";

    // The canonical path of a text, or none.
    static std::optional<std::string> normalizedRelativeResourcePath(std::string_view text);
    // The same for text already decoded and trimmed: one leading "/" is dropped, then the
    // text must be "resources/" and valid components.
    static std::optional<std::string> canonicalDecodedResourcePath(std::string_view candidate);
    // The canonical path of a file URL inside the project's resources folder ("." and
    // ".." resolved, links not), or none.
    static std::optional<std::string> relativeResourcePath(const Url& fileURL, const std::filesystem::path& projectURL);
    // A reference from a known project: file URLs inside its resources folder (or whose
    // path starts "/resources/"), resource URLs and scheme-less relative references.
    static std::optional<std::string> sourceRelativeResourcePath(const Url& url, const std::filesystem::path& sourceProjectURL);
    // The same for a text: an absolute path, then a URL, then the text itself.
    static std::optional<std::string> sourceRelativeResourcePath(std::string_view text, const std::filesystem::path& sourceProjectURL);
    // A resource URL or relative reference without a project; file URLs and paths outside
    // "/resources/" give none.
    static std::optional<std::string> resolveResourceToken(std::string_view text);
    // An absolute path or a file URL.
    static bool isFileReferenceString(std::string_view text);
    // "resources/" and each component percent-encoded: resources/My%20File%20%231.png.
    static std::string encodedRelativeResourceReference(std::string_view text);
    // "tolvin-resource://resources/" and each component percent-encoded.
    static std::string tolvinResourceURLString(std::string_view text);

    // The canonical paths of the resource tokens in a text (file URLs included).
    static std::set<std::string> localResourcePathsReferenced(std::string_view text, const std::filesystem::path& sourceProjectURL);
    // The canonical paths a card refers to through the fields that name files.
    static std::set<std::string> localResourcePathsReferenced(const CardData& card, const std::filesystem::path& sourceProjectURL);

    // Reads a project file for embedding: none when it cannot be read (or is refused).
    using ResourceReader = std::function<std::optional<std::string>(const std::string& canonicalPath)>;
    // The text with each resource token that reads rewritten as a resource URL, the bytes
    // added to `embeddedResources` once per path; then, once a token was found, file URL
    // tokens removed. A text without tokens comes back as it is.
    static std::string captureAndNormalizeResourceReferences(std::string_view text, const std::filesystem::path& sourceProjectURL,
        std::map<std::string, ClipboardResourceBlob>& embeddedResources, const ResourceReader& read);
    // Each resource token of the text (a resource URL, or "resources/" with an optional
    // "/" before it) replaced by what `replacement` gives for it (none keeps it); once a
    // token was found, file URL tokens are removed too.
    static std::string rewritingResourceTokens(std::string_view text,
        const std::function<std::optional<std::string>(std::string_view token)>& replacement);
    // The text without "file://" tokens.
    static std::string stripFileURLTokens(std::string_view text);
};

} // namespace tolvin::desktop

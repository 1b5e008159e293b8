// The "tolvin-resource" URL scheme of HTML card pages: serves a project's resources
// folder to the page's web view, and holds the rules of the resource URL form
// ("tolvin-resource://resources/" and the percent-encoded path below the resources
// folder) that copying, sharing and the agents' tools use too.
#pragma once

#include "Platform/FileSystem.hpp"
#include "Platform/PageView.hpp"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tolvin::desktop {

class HTMLCardAssetSchemeHandler final : public PageResourceHandler {
public:
    static constexpr std::string_view urlScheme = pageResourceScheme;
    static constexpr std::string_view host = "resources";
    static constexpr std::string_view canonicalPrefix = "tolvin-resource://resources/";
    // Every failure carries this domain and code 1.
    static constexpr std::string_view errorDomain = "com.tolvin.desktop.htmlCardAssetScheme";
    // A file is answered whole from memory; larger ones fail to read.
    static constexpr size_t maximumResourceBytes = FileSystem::defaultReadLimit;

    // Serves `projectFolder`/resources (lexically standardised; links are resolved when
    // a file is opened, never past the folder).
    explicit HTMLCardAssetSchemeHandler(const std::filesystem::path& projectFolder);

    const std::filesystem::path& resourcesRoot() const { return m_resourcesRoot; }

    // The file's bytes and MIME type, or an error whose description is one of "Missing
    // request URL.", "Unsupported URL scheme.", "Invalid resource path.", "Resource path
    // escapes resources root.", "Resource file not found." and "Failed to read resource
    // file: " followed by the reason.
    Result serve(const std::string& url) override;

    // The path below the resources folder that a resource URL names, percent-decoded
    // (twice, as far as the second decoding goes) and joined with "/"; absent for any
    // other URL, an empty path, a first segment "resources", or a segment ".", ".." or
    // holding ":" or a NUL.
    static std::optional<std::string> resourceRelativePath(std::string_view url);
    // "tolvin-resource://resources/" and each segment of `relativePath` percent-encoded
    // (letters, digits and ! $ & ' ( ) * + , - . : = @ _ ~ stay).
    static std::string canonicalResourceURLString(std::string_view relativePath);
    // Each "/"-separated segment percent-encoded as canonicalResourceURLString encodes it
    // (empty segments kept), without a prefix.
    static std::string percentEncodedResourcePath(std::string_view relativePath);
    // The problem with the first src or href value (quoted, in document order) that names
    // a board-local file in any form but the canonical resource URL; absent when none does.
    static std::optional<std::string> validateCanonicalBoardResourceReferences(std::string_view html);
    // The MIME type served for a file name extension.
    static std::string mimeType(std::string_view pathExtension);

private:
    std::filesystem::path m_resourcesRoot;
};

} // namespace tolvin::desktop

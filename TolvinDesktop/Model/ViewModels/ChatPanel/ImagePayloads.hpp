// Turning what a paste or a drop offers into images for a draft: image files and web
// addresses, or image bytes to be written to a file first. Clipboard and drop reads are
// asynchronous, so what to read is decided from the offered formats alone, before any
// read: file lists first, then text that is nothing but image addresses, then the first
// image representation in order of preference, and a decoded image (encoded as PNG) only
// when no representation was offered. One copied image therefore gives one payload.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

struct ImagePayload {
    // An accepted image file (a file:// URL) or http(s) address...
    std::optional<std::string> url {};
    // ...or image bytes with the extension of their format and a base name for the file.
    std::string data {};
    std::string pathExtension {};
    std::string baseName {};

    bool operator==(const ImagePayload&) const = default;
};

struct ImageRepresentation {
    std::string_view mimeType;
    std::string_view pathExtension;

    bool operator==(const ImageRepresentation&) const = default;
};

struct ImagePayloads {
    ImagePayloads() = delete;

    static constexpr std::string_view droppedImageBaseName = "dropped-image";

    // PNG, JPEG, HEIC, HEIF, TIFF, WebP: the order of preference.
    static std::span<const ImageRepresentation> representations();

    struct ReadPlan {
        bool readsFileList = false;
        bool readsText = false;
        // The one image representation to read, if any is offered.
        std::optional<ImageRepresentation> representation {};
        // Read a decoded image and encode it as PNG: only when no representation is offered.
        bool readsDecodedImage = false;

        bool operator==(const ReadPlan&) const = default;
    };
    // `offersDecodedImage`: the source can hand over an image object (a texture, or an
    // image format we do not read as bytes).
    static ReadPlan planRead(std::span<const std::string> offeredMimeTypes, bool offersDecodedImage);

    // The accepted image files of a "text/uri-list" (file URLs only), in order; with
    // `deduplicated`, the first of each address only.
    static std::vector<std::string> imageFileURLs(std::string_view uriList, bool deduplicated);
    // The pasted text as image addresses, first of each kept, when every white-space
    // separated piece (angle brackets trimmed) is an accepted image address; none
    // otherwise, and for blank text.
    static std::optional<std::vector<std::string>> imageAddressesInText(std::string_view text);
    // Bytes of a representation as a payload; none when empty.
    static std::optional<ImagePayload> bytesPayload(std::string data, std::string_view pathExtension);
    // The extension of a dropped type: the table's, else "png".
    static std::string pathExtensionForMimeType(std::string_view mimeType);
};

} // namespace tolvin::desktop

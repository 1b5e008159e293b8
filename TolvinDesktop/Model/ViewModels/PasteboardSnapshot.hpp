// What the clipboard offered for a paste on the canvas, read in full beforehand (clipboard
// reads are asynchronous; the paste itself runs synchronously on what was read), and the
// readers the paste applies to it: files, image bytes, a URL, and text with its rich-text
// form. Which types to read is decided from the offered types alone.
#pragma once

#include "Platform/Uuid.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

struct DroppedImageData {
    std::string data {};
    // Without a dot.
    std::string pathExtension {};
    std::string baseName {};

    bool operator==(const DroppedImageData&) const = default;
};

struct RichTextPayload {
    std::string text {};
    // RTF bytes as found, or made from HTML.
    std::optional<std::string> rtfData {};

    bool operator==(const RichTextPayload&) const = default;
};

struct PasteboardSnapshot {
    // The offered MIME types, in the order offered.
    std::vector<std::string> offeredTypes {};
    // The bytes of the offered types the paste reads (typesToRead), as far as they read.
    std::map<std::string, std::string, std::less<>> dataByType {};
    // The clipboard's text, converted to UTF-8 by the reader; an empty text counts.
    std::optional<std::string> plainText {};
    // An image offered only as a decoded image, encoded as PNG.
    std::optional<std::string> decodedImagePNG {};

    const std::string* data(std::string_view type) const;

    // The offered types whose bytes the paste reads, in its order of preference.
    static std::vector<std::string> typesToRead(std::span<const std::string> offeredTypes);
    // Whether the offered types hold anything the canvas's paste can turn into cards: the
    // key handler's decision for Ctrl+V, before anything is read.
    static bool isCanvasPaste(std::span<const std::string> offeredTypes);
    static bool offersText(std::span<const std::string> offeredTypes);

    // MARK: What a drop on the canvas reads.
    // The offered types a drop reads before it is performed: the application's own drag
    // payloads, then what a paste reads.
    static std::vector<std::string> dropTypesToRead(std::span<const std::string> offeredTypes);
    // Whether the canvas takes a drag of these types (decided from the types alone while
    // the drag hovers): a link image, inbox items, files, an image or any text.
    static bool isAcceptedDrop(std::span<const std::string> offeredTypes);
    bool offersLinkImageDrag() const;
    // The inbox ids of the application's inbox drag; none when absent or undecodable.
    std::optional<std::vector<Uuid>> browserInboxItemIDs() const;
    // The files of a drop: the files sidebar's payload when it decodes to any, else the
    // local files of "text/uri-list". Each path of the sidebar's payload has its symbolic
    // links resolved, so a link inside the project stands for the file it leads to.
    std::vector<std::filesystem::path> readFileURLs() const;

    // The local files of "text/uri-list", in order.
    std::vector<std::filesystem::path> fileURLs() const;
    // The first address of "text/uri-list" that is no file.
    std::optional<std::string> urlString() const;
    // PNG, JPEG, HEIC, HEIF, TIFF bytes (the first offered), else the decoded image as PNG;
    // base name "dropped-image".
    std::optional<DroppedImageData> readImageData() const;
    // The application's markdown, the plain text, the text of RTF, the text of HTML.
    std::optional<std::string> readText() const;
    // The text with RTF as found, or RTF made from HTML's text; the text alone otherwise.
    std::optional<RichTextPayload> readRichText() const;
    // A lone web address: bare, in angle brackets or as the whole of a markdown link.
    static std::optional<std::string> extractURLString(std::string_view text);
    // The text of HTML as a reader sees it, blocks on lines of their own; nothing is fetched.
    static std::string htmlPlainText(std::string_view html);
};

} // namespace tolvin::desktop

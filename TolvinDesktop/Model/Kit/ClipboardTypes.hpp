// The clipboard and drag types of the application, as MIME names. The application's own
// types keep their identifiers verbatim as MIME names; the platform's standard types
// become the MIME types other Linux applications read and write.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

struct ClipboardTypes {
    ClipboardTypes() = delete;

    // The application's own types.
    static constexpr std::string_view tolvinMarkdown = "com.tolvin.llm-markdown";
    static constexpr std::string_view tolvinCanvasCards = "com.tolvin.canvas-cards";
    static constexpr std::string_view tolvinBrowserInboxItem = "com.tolvin.browser-inbox-item";
    static constexpr std::string_view tolvinFilesystemSidebarFiles = "com.tolvin.filesystem-sidebar-files";
    static constexpr std::string_view linkImageDragPasteboardType = "com.tolvin.link-card-image-drag-url";

    // Standard types, offered beside the application's own so that other applications
    // receive ordinary content.
    static constexpr std::string_view uriList = "text/uri-list";
    static constexpr std::string_view plainTextUTF8 = "text/plain;charset=utf-8";
    static constexpr std::string_view plainText = "text/plain";
    static constexpr std::string_view html = "text/html";
    static constexpr std::string_view rtf = "text/rtf";
    static constexpr std::string_view png = "image/png";
    static constexpr std::string_view tiff = "image/tiff";
    static constexpr std::string_view jpeg = "image/jpeg";
    static constexpr std::string_view heic = "image/heic";
    static constexpr std::string_view heif = "image/heif";
    static constexpr std::string_view webp = "image/webp";
    static constexpr std::string_view octetStream = "application/octet-stream";

    // The MIME names that stand for a platform type identifier ("public.png",
    // "public.utf8-plain-text", "com.tolvin.canvas-cards", …), most specific first.
    // Empty for types Linux has no counterpart of (flat RTFD) and for "public.item",
    // which matches anything and so names no type of its own; the application's own
    // identifiers map to themselves, unknown identifiers to nothing.
    static std::span<const std::string_view> mimeTypes(std::string_view platformType);

    // The canvas's drop registration, as platform identifiers (19, in order), and the
    // identifiers among them that count as text (9, in order).
    static std::span<const std::string_view> supportedPasteboardTypes();
    static std::span<const std::string_view> supportedTextPasteboardTypes();
    // The distinct MIME names of the identifiers, in order: what a drop target asks for.
    static std::vector<std::string_view> mimeTypes(std::span<const std::string_view> platformTypes);
};

} // namespace tolvin::desktop

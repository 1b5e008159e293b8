// Converts a link card between the application's `LinkCardContent` and the document of
// its markdown file (`FilesystemMarkdownLinkCardDocument`, written and read by the core
// library's codec). Only what the file holds crosses: sanitised HTML, the chat, the
// display flags and the row ids stay behind, and rows read back get new ids.
#pragma once

#include "Agent/Workspace/Cards/FilesystemMarkdownLinkCardCodec.hpp"
#include "Model/Models/LinkCardContent.hpp"

namespace tolvin::desktop {

struct DesktopFilesystemMarkdownLinkBridge {
    DesktopFilesystemMarkdownLinkBridge() = delete;

    // A fresh content: source "local" is local and anything else remote; image texts that
    // are no URL are dropped (the index is kept as it is); the flags are all false.
    static LinkCardContent content(const FilesystemMarkdownLinkCardDocument& document);
    static FilesystemMarkdownLinkCardDocument document(const LinkCardContent& content);
};

} // namespace tolvin::desktop

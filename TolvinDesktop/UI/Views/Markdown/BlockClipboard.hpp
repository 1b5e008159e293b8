// Copied blocks on the clipboard: one content provider offering each form of the
// selection under its MIME type, in the order the selection gives them (plain text,
// the private markdown type, RTF, HTML), so a receiver takes the richest it reads.
#pragma once

#include "Model/Markdown/BlockPasteboardContent.hpp"

#include <gtkmm.h>

namespace tolvin::desktop {

struct BlockClipboard {
    BlockClipboard() = delete;

    static Glib::RefPtr<Gdk::ContentProvider> contentProvider(const BlockPasteboardContent& content);
    // Replaces the clipboard's contents with the blocks.
    static void write(const Glib::RefPtr<Gdk::Clipboard>& clipboard, const BlockPasteboardContent& content);
};

} // namespace tolvin::desktop

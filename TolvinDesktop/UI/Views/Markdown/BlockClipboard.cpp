/*
 * Wraps each representation of the copied blocks in its own provider and joins them into one,
 * which write() puts on the clipboard.
 */
#include "UI/Views/Markdown/BlockClipboard.hpp"

#include <vector>

namespace tolvin::desktop {

Glib::RefPtr<Gdk::ContentProvider> BlockClipboard::contentProvider(const BlockPasteboardContent& content)
{
    std::vector<Glib::RefPtr<Gdk::ContentProvider>> providers;
    for (const BlockPasteboardContent::Representation& representation : content.representations()) {
        // The bytes are copied here, so the provider can outlive `content`, as a clipboard needs.
        const auto bytes = Glib::Bytes::create(representation.data.data(), representation.data.size());
        providers.push_back(Gdk::ContentProvider::create(Glib::ustring(std::string(representation.mimeType)), bytes));
    }
    return Gdk::ContentProvider::create(providers);
}

void BlockClipboard::write(const Glib::RefPtr<Gdk::Clipboard>& clipboard, const BlockPasteboardContent& content)
{
    clipboard->set_content(contentProvider(content));
}

} // namespace tolvin::desktop

// Reads images out of what the clipboard or a drop offers, asynchronously, in the order
// `ImagePayloads` plans from the offered formats: a paste takes image files, then text
// made only of image addresses, then the preferred image representation, then a decoded
// image as PNG; a drop takes files (repeats kept), else image bytes. The canvas's paste
// can read through the same sources.
#pragma once

#include "Model/ViewModels/ChatPanel/ImagePayloads.hpp"

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

// What a clipboard or a drop offers, read asynchronously; the callbacks run on the main
// loop, with none when the read failed.
class OfferedContent {
public:
    virtual ~OfferedContent() = default;
    virtual std::vector<std::string> mimeTypes() const = 0;
    virtual bool offersDecodedImage() const = 0;
    virtual void readBytes(const std::string& mimeType, std::function<void(std::optional<std::string>)> done) = 0;
    virtual void readText(std::function<void(std::optional<std::string>)> done);
    // A decoded image encoded as PNG.
    virtual void readDecodedImagePNG(std::function<void(std::optional<std::string>)> done) = 0;

    static std::shared_ptr<OfferedContent> clipboard(const Glib::RefPtr<Gdk::Clipboard>& clipboard);
    static std::shared_ptr<OfferedContent> drop(const Glib::RefPtr<Gdk::Drop>& drop);
};

struct ImageReadResult {
    // Image files or addresses...
    std::vector<std::string> urls;
    // ...or image bytes.
    std::vector<ImagePayload> payloads;

    bool isEmpty() const { return urls.empty() && payloads.empty(); }
};

enum class ImageReadPurpose { paste, drop };

// Reads `content` and calls `done` once with what it held (empty: nothing of images).
void readImageContent(std::shared_ptr<OfferedContent> content, ImageReadPurpose purpose, std::function<void(ImageReadResult)> done);

} // namespace tolvin::desktop

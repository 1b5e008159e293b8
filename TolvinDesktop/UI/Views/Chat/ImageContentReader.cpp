/*
 * Reads image content from a clipboard or a drop through one asynchronous interface and reports a
 * single result. Two adapters wrap the GDK calls and hand back bytes, text or a PNG, with an empty
 * optional for failure. A read is first planned from the offered types, then runs through file
 * list, text, one encoded representation or the decoded image, each step either finishing or
 * starting the next. The chain keeps itself alive through shared pointers captured in its
 * callbacks, and callers may let go of it at once.
 */
#include "UI/Views/Chat/ImageContentReader.hpp"

#include "Model/Kit/ClipboardTypes.hpp"

#include <gio/gio.h>

namespace tolvin::desktop {

namespace {

using BytesCallback = std::function<void(std::optional<std::string>)>;

// Reads a stream to its end into memory.
void readAll(GInputStream* input, BytesCallback done)
{
    // The splice writes the whole input into a growable memory stream and closes both ends when
    // done. The caller may drop its own reference to the input once this returns, because the
    // running operation holds one.
    GOutputStream* memory = g_memory_output_stream_new_resizable();
    // GIO passes callbacks a bare pointer, so the function object moves to the heap and its
    // ownership travels through that pointer. The unique_ptr in the completion handler takes it
    // back and frees it on every path; the same pattern serves the GDK reads below.
    auto* callback = new BytesCallback(std::move(done));
    g_output_stream_splice_async(memory, input,
        static_cast<GOutputStreamSpliceFlags>(G_OUTPUT_STREAM_SPLICE_CLOSE_SOURCE | G_OUTPUT_STREAM_SPLICE_CLOSE_TARGET), G_PRIORITY_DEFAULT,
        nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<BytesCallback> callback(static_cast<BytesCallback*>(data));
            GOutputStream* memory = G_OUTPUT_STREAM(source);
            const gssize written = g_output_stream_splice_finish(memory, result, nullptr);
            std::optional<std::string> bytes;
            // A negative count means the read failed and leaves the optional empty. A stream that
            // ended without data is a success with an empty string, and as its data pointer may be
            // null, a literal stands in for it.
            if (written >= 0) {
                const auto* start = static_cast<const char*>(g_memory_output_stream_get_data(G_MEMORY_OUTPUT_STREAM(memory)));
                bytes = std::string(start ? start : "", g_memory_output_stream_get_data_size(G_MEMORY_OUTPUT_STREAM(memory)));
            }
            // Releases the reference from the stream's creation. The bytes were copied out above,
            // so the callback does not depend on the stream.
            g_object_unref(memory);
            (*callback)(std::move(bytes));
        },
        callback);
}

std::optional<std::string> pngOf(GdkTexture* texture)
{
    // Callers may pass a null texture, as happens after a failed read, and get an empty optional.
    if (!texture)
        return std::nullopt;
    GBytes* bytes = gdk_texture_save_to_png_bytes(texture);
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    std::optional<std::string> png;
    if (data && size > 0)
        png = std::string(data, size);
    // The encoded bytes belong to this function, and the data pointer is valid only until this
    // release, so the string is made first.
    g_bytes_unref(bytes);
    return png;
}

std::vector<std::string> mimeTypesOf(GdkContentFormats* formats)
{
    std::vector<std::string> types;
    gsize count = 0;
    const char* const* names = gdk_content_formats_get_mime_types(formats, &count);
    // The names belong to the formats object, so they are copied into strings that can outlive it.
    for (gsize index = 0; index < count; ++index)
        types.emplace_back(names[index]);
    return types;
}

// Adapter for the clipboard. The formats are asked for on each call, so the answers follow the
// clipboard's content at that moment and may differ between calls.
class ClipboardContent final : public OfferedContent {
public:
    explicit ClipboardContent(Glib::RefPtr<Gdk::Clipboard> clipboard) : m_clipboard(std::move(clipboard)) { }

    std::vector<std::string> mimeTypes() const override { return mimeTypesOf(gdk_clipboard_get_formats(m_clipboard->gobj())); }
    bool offersDecodedImage() const override { return gdk_content_formats_contain_gtype(gdk_clipboard_get_formats(m_clipboard->gobj()), GDK_TYPE_TEXTURE); }

    void readBytes(const std::string& mimeType, BytesCallback done) override
    {
        // GDK expects a null-terminated list of acceptable types; with a single entry, the data
        // can arrive only in the requested type.
        const char* types[] = { mimeType.c_str(), nullptr };
        gdk_clipboard_read_async(m_clipboard->gobj(), types, G_PRIORITY_DEFAULT, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                std::unique_ptr<BytesCallback> callback(static_cast<BytesCallback*>(data));
                GInputStream* stream = gdk_clipboard_read_finish(GDK_CLIPBOARD(source), result, nullptr, nullptr);
                if (!stream) {
                    (*callback)(std::nullopt);
                    return;
                }
                // The callback is handed on to the second asynchronous stage, which calls it once
                // the stream has been read. The stream reference from the finish call is then no
                // longer needed here.
                readAll(stream, std::move(*callback));
                g_object_unref(stream);
            },
            new BytesCallback(std::move(done)));
    }

    void readText(BytesCallback done) override
    {
        // Uses GDK's own text read instead of the base class's request for one MIME type, so GDK
        // handles the conversion to UTF-8. A null result means failure and becomes an empty
        // optional.
        gdk_clipboard_read_text_async(m_clipboard->gobj(), nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                std::unique_ptr<BytesCallback> callback(static_cast<BytesCallback*>(data));
                char* text = gdk_clipboard_read_text_finish(GDK_CLIPBOARD(source), result, nullptr);
                std::optional<std::string> value;
                if (text)
                    value = std::string(text);
                g_free(text);
                (*callback)(std::move(value));
            },
            new BytesCallback(std::move(done)));
    }

    void readDecodedImagePNG(BytesCallback done) override
    {
        gdk_clipboard_read_texture_async(m_clipboard->gobj(), nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                std::unique_ptr<BytesCallback> callback(static_cast<BytesCallback*>(data));
                GdkTexture* texture = gdk_clipboard_read_texture_finish(GDK_CLIPBOARD(source), result, nullptr);
                auto png = pngOf(texture);
                // The finish call passes ownership of the texture to the caller, so it is released
                // after the PNG is made.
                if (texture)
                    g_object_unref(texture);
                (*callback)(std::move(png));
            },
            new BytesCallback(std::move(done)));
    }

private:
    Glib::RefPtr<Gdk::Clipboard> m_clipboard;
};

// Adapter for a drop. It does not override readText, so text from a drop would go through the base
// class as plain UTF-8 bytes.
class DropContent final : public OfferedContent {
public:
    explicit DropContent(Glib::RefPtr<Gdk::Drop> drop) : m_drop(std::move(drop)) { }

    std::vector<std::string> mimeTypes() const override { return mimeTypesOf(gdk_drop_get_formats(m_drop->gobj())); }
    bool offersDecodedImage() const override { return gdk_content_formats_contain_gtype(gdk_drop_get_formats(m_drop->gobj()), GDK_TYPE_TEXTURE); }

    void readBytes(const std::string& mimeType, BytesCallback done) override
    {
        const char* types[] = { mimeType.c_str(), nullptr };
        gdk_drop_read_async(m_drop->gobj(), types, G_PRIORITY_DEFAULT, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                std::unique_ptr<BytesCallback> callback(static_cast<BytesCallback*>(data));
                GInputStream* stream = gdk_drop_read_finish(GDK_DROP(source), result, nullptr, nullptr);
                if (!stream) {
                    (*callback)(std::nullopt);
                    return;
                }
                readAll(stream, std::move(*callback));
                g_object_unref(stream);
            },
            new BytesCallback(std::move(done)));
    }

    void readDecodedImagePNG(BytesCallback done) override
    {
        gdk_drop_read_value_async(m_drop->gobj(), GDK_TYPE_TEXTURE, G_PRIORITY_DEFAULT, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                std::unique_ptr<BytesCallback> callback(static_cast<BytesCallback*>(data));
                // Unlike the clipboard's texture, this value stays owned by the drop, so nothing
                // is released here. Its type is checked before the cast, and a null value or
                // another type yields an empty optional.
                const GValue* value = gdk_drop_read_value_finish(GDK_DROP(source), result, nullptr);
                (*callback)(value && G_VALUE_HOLDS(value, GDK_TYPE_TEXTURE) ? pngOf(GDK_TEXTURE(g_value_get_object(value))) : std::nullopt);
            },
            new BytesCallback(std::move(done)));
    }

private:
    Glib::RefPtr<Gdk::Drop> m_drop;
};

// One step after another, each deciding whether the next runs.
struct ImageRead : std::enable_shared_from_this<ImageRead> {
    // Each pending callback captures a shared pointer to this object, which keeps it and the
    // content alive between steps. It must therefore be created as a shared_ptr before start is
    // called, or shared_from_this throws.
    std::shared_ptr<OfferedContent> content;
    ImageReadPurpose purpose;
    ImagePayloads::ReadPlan plan;
    std::function<void(ImageReadResult)> done;

    void start() { readFiles(); }

    void readFiles()
    {
        // A step that the plan leaves out calls the next one directly. A list that cannot be read,
        // or that holds no image files, also moves on to the text.
        if (!plan.readsFileList)
            return readText();
        content->readBytes(std::string(ClipboardTypes::uriList), [self = shared_from_this()](std::optional<std::string> list) {
            auto urls = list ? ImagePayloads::imageFileURLs(*list, self->purpose == ImageReadPurpose::paste) : std::vector<std::string> {};
            if (!urls.empty())
                return self->finish(ImageReadResult { .urls = std::move(urls) });
            self->readText();
        });
    }

    void readText()
    {
        // Text is considered only for a paste; any other purpose goes straight to the
        // representation.
        if (!plan.readsText || purpose != ImageReadPurpose::paste)
            return readRepresentation();
        content->readText([self = shared_from_this()](std::optional<std::string> text) {
            if (text) {
                // Text that yields no image addresses does not end the read, since the same offer
                // may also carry image data.
                if (auto addresses = ImagePayloads::imageAddressesInText(*text))
                    return self->finish(ImageReadResult { .urls = std::move(*addresses) });
            }
            self->readRepresentation();
        });
    }

    void readRepresentation()
    {
        // The decoded image is an alternative to an encoded representation, not a fallback for it:
        // once the plan names a representation, a failed read or rejected bytes end with an empty
        // result.
        if (!plan.representation)
            return readDecodedImage();
        const ImageRepresentation representation = *plan.representation;
        content->readBytes(std::string(representation.mimeType), [self = shared_from_this(), representation](std::optional<std::string> bytes) {
            if (bytes) {
                if (auto payload = ImagePayloads::bytesPayload(std::move(*bytes), representation.pathExtension))
                    return self->finish(ImageReadResult { .payloads = { std::move(*payload) } });
            }
            self->finish({});
        });
    }

    void readDecodedImage()
    {
        // The last step, so with nothing left to read the result is empty rather than an error.
        if (!plan.readsDecodedImage)
            return finish({});
        content->readDecodedImagePNG([self = shared_from_this()](std::optional<std::string> png) {
            if (png) {
                if (auto payload = ImagePayloads::bytesPayload(std::move(*png), "png"))
                    return self->finish(ImageReadResult { .payloads = { std::move(*payload) } });
            }
            self->finish({});
        });
    }

    void finish(ImageReadResult result)
    {
        // The callback is taken out before it runs, so it can be called at most once, and whatever
        // it captured is released when this scope ends.
        if (auto callback = std::exchange(done, nullptr))
            callback(std::move(result));
    }
};

} // namespace

void OfferedContent::readText(std::function<void(std::optional<std::string>)> done)
{
    // Default for content without a text read of its own: the bytes of the plain UTF-8 type are
    // passed on unchanged.
    readBytes(std::string(ClipboardTypes::plainTextUTF8), std::move(done));
}

std::shared_ptr<OfferedContent> OfferedContent::clipboard(const Glib::RefPtr<Gdk::Clipboard>& clipboard)
{
    return std::make_shared<ClipboardContent>(clipboard);
}

std::shared_ptr<OfferedContent> OfferedContent::drop(const Glib::RefPtr<Gdk::Drop>& drop)
{
    return std::make_shared<DropContent>(drop);
}

void readImageContent(std::shared_ptr<OfferedContent> content, ImageReadPurpose purpose, std::function<void(ImageReadResult)> done)
{
    auto read = std::make_shared<ImageRead>();
    // The plan is made before the content is moved into the read, because the pointer is empty
    // afterwards. The content must not be null. If the plan has nothing to read, done runs before
    // this function returns, so callers must be ready for that.
    read->plan = ImagePayloads::planRead(content->mimeTypes(), content->offersDecodedImage());
    read->content = std::move(content);
    read->purpose = purpose;
    read->done = std::move(done);
    read->start();
}

} // namespace tolvin::desktop

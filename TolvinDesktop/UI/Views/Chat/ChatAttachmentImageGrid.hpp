// The images of a user message: a grid of one column (fewer than two images) or two, of
// 112-point thumbnails scaled to fill with rounded corners, a placeholder while there is no
// picture. A click opens an image file or a web address through the desktop launcher; any
// other stored path does nothing.
#pragma once

#include "Platform/Url.hpp"

#include <gtkmm.h>

#include <memory>
#include <string>
#include <vector>

namespace tolvin::desktop {

class DesktopLauncher;
class TaskScheduler;

class ChatAttachmentThumbnail final : public Gtk::Box {
public:
    // `launcher` may be null: the thumbnail then does not open. A web image is fetched
    // through the core's HTTP client on `scheduler`'s worker; without one it is not.
    ChatAttachmentThumbnail(Url url, double size, DesktopLauncher* launcher, TaskScheduler* scheduler = nullptr);
    ~ChatAttachmentThumbnail() override;

    const Url& url() const { return m_url; }
    bool showsImage() const { return m_picture != nullptr; }
    // A click on the thumbnail; true when the address was opened.
    bool activate();

private:
    void showPlaceholder();
    void showTexture(const Glib::RefPtr<Gdk::Texture>& texture);

    Url m_url;
    double m_size;
    DesktopLauncher* m_launcher;
    Gtk::Widget* m_content = nullptr;
    Gtk::Picture* m_picture = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class ChatAttachmentImageGrid final : public Gtk::Grid {
public:
    ChatAttachmentImageGrid(const std::vector<std::string>& imagePaths, double maxWidth, DesktopLauncher* launcher,
        TaskScheduler* scheduler = nullptr);

    const std::vector<ChatAttachmentThumbnail*>& thumbnails() const { return m_thumbnails; }

private:
    std::vector<ChatAttachmentThumbnail*> m_thumbnails;
};

} // namespace tolvin::desktop

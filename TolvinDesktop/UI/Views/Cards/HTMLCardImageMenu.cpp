#include "UI/Views/Cards/HTMLCardImageMenu.hpp"

#include "UI/Kit/AfterNextFrame.hpp"

#include <gtkmm.h>

#include <filesystem>
#include <memory>
#include <utility>

namespace tolvin::desktop {

namespace {

// What the menu needs while it is open; the popover, its actions and the chooser hold it.
// The popover is the page's child, which the page does not own: it leaves the page once
// it has closed, or at once when the page goes first, so that no page is finalized with it
// still attached and nothing reaches a freed page afterwards.
struct ImageMenuTarget {
    HTMLCardRuntimeRegistry* registry = nullptr;
    Uuid cardId;
    std::string blockId;
    std::string projectPath;
    Gtk::PopoverMenu* popover = nullptr;
    Glib::RefPtr<Gtk::FileChooserNative> chooser;
    sigc::connection pageGoing;
    sigc::connection pageHidden;
    AfterNextFrame leaving;
};

// Takes the popover off its page, once; `target` is held here, as the popover's slots,
// gone with it, may have held its last owner.
void takeOffPage(const std::shared_ptr<ImageMenuTarget> target)
{
    if (Gtk::PopoverMenu* shown = std::exchange(target->popover, nullptr))
        shown->unparent();
    target->pageGoing.disconnect();
    target->pageHidden.disconnect();
    target->leaving.cancel();
}

void chooseReplacement(const std::shared_ptr<ImageMenuTarget>& target, Gtk::Widget& page)
{
    const std::string title(HTMLCardImageMenu::chooserMessage);
    auto* window = dynamic_cast<Gtk::Window*>(page.get_root());
    target->chooser = window ? Gtk::FileChooserNative::create(title, *window, Gtk::FileChooser::Action::OPEN, "Replace", "Cancel")
                             : Gtk::FileChooserNative::create(title, Gtk::FileChooser::Action::OPEN, "Replace", "Cancel");
    const auto filter = Gtk::FileFilter::create();
    filter->set_name("Images");
    filter->add_mime_type("image/*");
    target->chooser->add_filter(filter);
    target->chooser->set_modal(true);
    const std::filesystem::path resources = std::filesystem::path(target->projectPath) / "resources";
    std::error_code error;
    if (!target->projectPath.empty() && std::filesystem::is_directory(resources, error))
        target->chooser->set_current_folder(Gio::File::create_for_path(resources.string()));
    target->chooser->signal_response().connect([target](int response) {
        const auto file = target->chooser->get_file();
        target->chooser.reset();
        if (response != Gtk::ResponseType::ACCEPT || !file || file->get_path().empty() || target->projectPath.empty())
            return;
        target->registry->replaceImageWithFile(target->cardId, target->blockId, target->projectPath, file->get_path());
    });
    target->chooser->show();
}

} // namespace

void HTMLCardImageMenu::show(HTMLCardRuntimeRegistry& registry, const HTMLCardImageMenuRequest& request)
{
    auto* widget = request.webView ? static_cast<GtkWidget*>(request.webView->widgetHandle()) : nullptr;
    if (!widget)
        return;
    Gtk::Widget* page = Glib::wrap(widget);
    const auto target = std::make_shared<ImageMenuTarget>();
    target->registry = &registry;
    target->cardId = request.cardId;
    target->blockId = request.blockId;
    target->projectPath = request.projectPath;

    const auto menu = Gio::Menu::create();
    menu->append(std::string(itemTitle), "html-card-image.replace");
    auto* popover = Gtk::make_managed<Gtk::PopoverMenu>(menu);
    target->popover = popover;
    // The popover keeps its own actions: the page is left as it was.
    const auto actions = Gio::SimpleActionGroup::create();
    actions->add_action("replace", [target, page] {
        if (target->popover)
            target->popover->popdown();
        chooseReplacement(target, *page);
    });
    popover->insert_action_group("html-card-image", actions);
    popover->set_parent(*page);
    popover->set_has_arrow(false);
    const Point at = request.clickPointInWebView.value_or(Point { page->get_width() / 2.0, page->get_height() / 2.0 });
    popover->set_pointing_to(Gdk::Rectangle(int(at.x), int(at.y), 1, 1));
    target->pageGoing = page->signal_destroy().connect([target] { takeOffPage(target); });
    // Off the page once closed, after the frame that lets go of it (the item's action may
    // still be running when it closes). The keyboard goes back to the page, where the keys
    // that follow act: GTK keeps a popover whose hidden item still has it.
    popover->signal_closed().connect([target, page] {
        if (page->get_root())
            page->grab_focus();
        if (target->popover && !target->leaving.isScheduled())
            target->leaving.schedule(*page, [target] { takeOffPage(target); });
    });
    // A page taken off the screen (its card going, or moving to another host) closes its
    // menu while it can still take the keyboard back.
    target->pageHidden = page->signal_unmap().connect([target] {
        if (target->popover && target->popover->get_visible())
            target->popover->popdown();
    });
    popover->popup();
}

} // namespace tolvin::desktop

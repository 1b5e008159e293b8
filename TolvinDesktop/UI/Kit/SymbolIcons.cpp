/*
 * Shows a named symbol in an image after making sure the image's display has the application's
 * icon resources on its theme's search path.
 */
#include "UI/Kit/SymbolIcons.hpp"

#include "Model/Kit/SymbolTable.hpp"
#include "Render/Controls/SymbolImages.hpp"

namespace tolvin::desktop {

void SymbolIcons::install(const Glib::RefPtr<Gdk::Display>& display)
{
    if (!display)
        return;
    // The mark lives on the display itself, so a second display gets its own installation; the
    // stored pointer only has to be non-null.
    static const Glib::Quark installed("tolvin-symbol-icons-installed");
    if (display->get_data(installed))
        return;
    SymbolImages::registerResources();
    Gtk::IconTheme::get_for_display(display)->add_resource_path(std::string(SymbolTable::resourcePath));
    display->set_data(installed, display->gobj());
}

void SymbolIcons::show(Gtk::Image& image, std::string_view symbolName, int pixelSize)
{
    install(image.get_display());
    image.set_from_icon_name(std::string(SymbolTable::iconName(symbolName)));
    image.set_pixel_size(pixelSize);
}

} // namespace tolvin::desktop

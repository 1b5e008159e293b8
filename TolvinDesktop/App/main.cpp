// The desktop application's entry: the project's fonts, then one main window.
#include "UI/Kit/FontConfiguration.hpp"

#include "Platform/Environment.hpp"

#include <gtkmm.h>

int main(int argc, char* argv[])
{
    using tolvin::desktop::FontConfiguration;
    // A font configuration given from outside (tests do) is left as it is.
    if (!tolvin::environmentValue(tolvin::ProcessEnvironment::snapshot(), "FONTCONFIG_FILE")) {
        if (const auto file = FontConfiguration::projectFile())
            FontConfiguration::use(*file);
    }

    auto application = Gtk::Application::create("com.tolvin.TolvinDesktop");
    application->signal_activate().connect([&application] {
        auto* window = new Gtk::ApplicationWindow(application);
        window->set_title("Tolvin");
        window->set_default_size(1280, 800);
        window->signal_hide().connect([window] { delete window; });
        window->present();
    });
    return application->run(argc, argv);
}

// The floor of the desktop launch figures: a bare GTK 4 window in a process of its own that
// says "First frame drawn." at its first frame and quits there.
#include <gtkmm.h>

#include <iostream>
#include <memory>

int main(int argc, char* argv[])
{
    auto application = Gtk::Application::create("com.tolvin.BareWindowBench", Gio::Application::Flags::NON_UNIQUE);
    std::unique_ptr<Gtk::Window> window;
    application->signal_activate().connect([&] {
        window = std::make_unique<Gtk::Window>();
        window->set_default_size(1200, 800);
        application->add_window(*window);
        window->add_tick_callback([&](const Glib::RefPtr<Gdk::FrameClock>&) {
            std::cout << "First frame drawn." << std::endl;
            application->quit();
            return false;
        });
        window->present();
    });
    const int status = application->run(argc, argv);
    window.reset();
    return status;
}

// Starts GTK (and gtkmm) once for the display tests; scripts/xvfb-test provides the
// display, fonts and settings.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <gtkmm/init.h>

// LeakSanitizer would report the caches GTK, GLib's type system and fontconfig keep for
// the process's life. Leaks of our own coroutine frames are caught by the kit tests.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

namespace {

// Started only when tests run, so listing them needs no display.
class GtkEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Numbers are never formatted through the locale; keep GTK from changing it.
        gtk_disable_setlocale();
        gtk_init();
        Gtk::init_gtkmm_internals();
    }
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new GtkEnvironment);
    return RUN_ALL_TESTS();
}

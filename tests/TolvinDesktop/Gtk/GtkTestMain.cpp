// Starts GTK (and gtkmm) once for the display tests; scripts/xvfb-test provides the
// display, fonts and settings.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <gtkmm/init.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Numbers are never formatted through the locale; keep GTK from changing it.
    gtk_disable_setlocale();
    gtk_init();
    Gtk::init_gtkmm_internals();
    return RUN_ALL_TESTS();
}

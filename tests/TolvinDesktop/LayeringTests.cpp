// The desktop layers as the build declares them (the graph CMake wrote), held against
// planted trees: each layer includes only those before it, and the model no GTK, GDK or
// WebKit.
#include "LayeringCheck.hpp"

#include "Platform/FileSystem.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using namespace tolvin::layering;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Each test gets a fresh fixture and with it a fresh temporary tree, so a file planted by one test
// cannot cause a violation in another.
class DesktopLayers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One header in each layer, so that quoted includes resolve as in the real tree.
        write("TolvinDesktop/Model/Kit/Task.hpp", "#pragma once\n#include <glib.h>\n#include <cairo.h>\n#include <pango/pango.h>\n");
        // Render may use librsvg and gdk-pixbuf besides what it includes from the model; these
        // lines are the allowed cases that the planted files are set against.
        write("TolvinDesktop/Render/Painter.hpp", "#pragma once\n#include \"Model/Kit/Task.hpp\"\n#include <librsvg/rsvg.h>\n#include <gdk-pixbuf/gdk-pixbuf.h>\n");
        write("TolvinDesktop/UI/Widget.hpp", "#pragma once\n#include \"Render/Painter.hpp\"\n#include <gtkmm.h>\n#include <webkit/webkit.h>\n");
        write("TolvinDesktop/App/main.cpp", "#include \"UI/Widget.hpp\"\n#include \"Model/Kit/Task.hpp\"\n");
    }

    // The parent directories are created first because an ofstream does not make them. The stream
    // is a temporary, so the file is flushed and closed before the check can read it.
    void write(const std::string& path, const std::string& text)
    {
        fs::create_directories((m_tree.path() / path).parent_path());
        std::ofstream(m_tree.path() / path) << text;
    }

    // Reads the graph and checks the tree anew at each call, so files written since the last call
    // count. Each text has the form path:line: message.
    std::vector<std::string> violations() const
    {
        std::vector<std::string> texts;
        for (const auto& violation : check(m_tree.path(), readGraph(TOLVIN_LAYERING_GRAPH)))
            texts.push_back(violation.text());
        return texts;
    }

    tolvin::TemporaryDirectory m_tree;
};

} // namespace

// The untouched tree must give nothing; otherwise the exact lists in the other tests would hold
// more than their planted files.
TEST_F(DesktopLayers, EachLayerIncludesThoseBeforeIt)
{
    EXPECT_THAT(violations(), IsEmpty());
}

TEST_F(DesktopLayers, AModelFileIncludingGtkGdkOrWebKitFails)
{
    write("TolvinDesktop/Model/Planted.cpp", "#include <gtk/gtk.h>\n#include <gdk/gdk.h>\n#include <webkit/webkit.h>\n#include <gtkmm.h>\n");
    // The whole texts are compared in order, so the line numbers 1 to 4 show that each include is
    // reported at its own place.
    EXPECT_THAT(violations(),
        ElementsAre("TolvinDesktop/Model/Planted.cpp:1: includes <gtk/gtk.h>, which is outside the standard library; only Platform/ and the loadable modules may include it",
            "TolvinDesktop/Model/Planted.cpp:2: includes <gdk/gdk.h>, which is outside the standard library; only Platform/ and the loadable modules may include it",
            "TolvinDesktop/Model/Planted.cpp:3: includes <webkit/webkit.h>, which is outside the standard library; only Platform/ and the loadable modules may include it",
            "TolvinDesktop/Model/Planted.cpp:4: includes <gtkmm.h>, which is outside the standard library; only Platform/ and the loadable modules may include it"));
}

TEST_F(DesktopLayers, AnUpwardIncludeFails)
{
    // The included headers exist from SetUp(), so the quoted paths can be traced to a layer. The
    // model file is reported once, for its direct include, and not for what Painter.hpp includes
    // in turn.
    write("TolvinDesktop/Model/Upward.cpp", "#include \"Render/Painter.hpp\"\n");
    write("TolvinDesktop/Render/Upward.cpp", "#include \"UI/Widget.hpp\"\n#include <gtk/gtk.h>\n");
    EXPECT_THAT(violations(),
        ElementsAre("TolvinDesktop/Model/Upward.cpp:1: TolvinDesktop/Model includes Render/Painter.hpp from TolvinDesktop/Render, which it does not declare as a dependency",
            "TolvinDesktop/Render/Upward.cpp:1: TolvinDesktop/Render includes UI/Widget.hpp from TolvinDesktop/UI, which it does not declare as a dependency",
            "TolvinDesktop/Render/Upward.cpp:2: includes <gtk/gtk.h>, which is outside the standard library; only Platform/ and the loadable modules may include it"));
}

TEST_F(DesktopLayers, TheModelMakesNoOperatingSystemCalls)
{
    write("TolvinDesktop/Model/Environment.cpp", "#include <cstdlib>\nconst char* home() { return std::getenv(\"HOME\"); }\n");
    EXPECT_THAT(violations(), ElementsAre("TolvinDesktop/Model/Environment.cpp:2: calls getenv(); operating-system calls belong in Platform/"));
}

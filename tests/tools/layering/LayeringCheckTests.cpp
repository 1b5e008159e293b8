/*
 * Runs the layering check on small source trees written to a temporary folder and compares the
 * complete violation texts, in order. The fixture starts each test with a tree that passes; a test
 * then plants a file or edits its copy of the graph, and expects just the violations this causes.
 * The graph file reader is tested from the same folder.
 */
#include "LayeringCheck.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;
using namespace tolvin::layering;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A small source tree of three layers: Core/Platform at the bottom, Core/Model on it,
// Core/Tools on Model, and an application folder App on Tools.
class LayeringTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The random suffix keeps tests running at the same time out of each other's folders.
        std::random_device random;
        m_root = fs::temp_directory_path() / ("layering-" + std::to_string(random()));
        write("Core/Platform/Files.hpp", "#pragma once\n#include <unistd.h>\n#include <string>\n");
        write("Core/Platform/Files.cpp", "#include \"Platform/Files.hpp\"\nvoid f() { ::getenv(\"HOME\"); }\n");
        write("Core/Model/Card.hpp", "#pragma once\n#include \"Platform/Files.hpp\"\n#include <vector>\n");
        // Covers both ways a quoted include resolves: through the Core include root, and beside
        // the including file.
        write("Core/Model/Card.cpp", "#include \"Model/Card.hpp\"\n#include \"Card.hpp\"\n");
        // Tools declares only Model, so its include of Platform passes only if dependencies are
        // followed transitively.
        write("Core/Tools/Tool.hpp", "#pragma once\n#include \"Model/Card.hpp\"\n#include \"Platform/Files.hpp\"\n");
        write("App/main.cpp", "#include \"Tools/Tool.hpp\"\n#include <gtk/gtk.h>\n");
    }

    void TearDown() override { fs::remove_all(m_root); }

    void write(const std::string& path, const std::string& text)
    {
        fs::create_directories((m_root / path).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // check() reads it.
        std::ofstream(m_root / path) << text;
    }

    // Tests change entries by index, 1 for Core/Model and 2 for Core/Tools, so the order here
    // matters.
    std::vector<Component> graph() const
    {
        return {
            { "Core/Platform", { "Core" }, {}, { "*" } },
            { "Core/Model", { "Core" }, { "Core/Platform" }, {} },
            { "Core/Tools", { "Core" }, { "Core/Model" }, {} },
            { "App", { "Core" }, { "Core/Tools" }, { "gtk/" } },
        };
    }

    std::vector<std::string> violations(const std::vector<Component>& components) const
    {
        std::vector<std::string> texts;
        for (const auto& violation : check(m_root, components))
            texts.push_back(violation.text());
        return texts;
    }

    fs::path m_root;
};

} // namespace

TEST_F(LayeringTree, ADeclaredGraphWithDownwardAndTransitiveIncludesPasses)
{
    EXPECT_THAT(violations(graph()), IsEmpty());
}

TEST_F(LayeringTree, APlantedUpwardIncludeFails)
{
    write("Core/Model/Upward.cpp", "#include <string>\n#include \"Tools/Tool.hpp\"\n");
    EXPECT_THAT(violations(graph()),
        ElementsAre("Core/Model/Upward.cpp:2: Core/Model includes Tools/Tool.hpp from Core/Tools, which it does not declare as a dependency"));
}

TEST_F(LayeringTree, OutsideHeadersAndSystemCallsOnlyWhereDeclared)
{
    // The third and fifth lines must give nothing: one call is behind //, the other has a dot
    // before its name.
    write("Core/Model/System.cpp",
        "#include <sys/stat.h>\n"
        "#include <cstdlib>\n"
        "// std::getenv(\"X\") in a comment is fine\n"
        "const char* home() { return std::getenv(\"HOME\"); }\n"
        "void open() { stream.fopen(\"member calls are not the C library\"); }\n");
    write("App/Window.cpp", "#include <gtk/gtk.h>\n#include <webkit/webkit.h>\n");
    // App comes first although it is declared last, because trees are scanned in sorted order.
    EXPECT_THAT(violations(graph()),
        ElementsAre("App/Window.cpp:2: includes <webkit/webkit.h>, which is outside the standard library; only Platform/ and the loadable modules may include it",
            "Core/Model/System.cpp:1: includes <sys/stat.h>, which is outside the standard library; only Platform/ and the loadable modules may include it",
            "Core/Model/System.cpp:4: calls getenv(); operating-system calls belong in Platform/"));
}

TEST_F(LayeringTree, AModelLayerAllowedGLibButNotGtkFailsOnAGtkInclude)
{
    auto components = graph();
    // Entries are prefixes: "pango" admits pango/pango.h, while gtk/gtk.h starts with none of the
    // three.
    components[1].externalHeaders = { "glib", "cairo", "pango" };
    write("Core/Model/View.cpp", "#include <glib.h>\n#include <pango/pango.h>\n#include <gtk/gtk.h>\n");
    EXPECT_THAT(violations(components),
        ElementsAre("Core/Model/View.cpp:3: includes <gtk/gtk.h>, which is outside the standard library; only Platform/ and the loadable modules may include it"));
}

TEST_F(LayeringTree, CyclesUnknownDependenciesAndUndeclaredFoldersFail)
{
    auto components = graph();
    components[1].dependencies.push_back("Core/Tools");
    components[2].dependencies.push_back("Core/Search");
    write("Core/Search/Index.cpp", "int x;\n");
    const auto found = violations(components);
    // Graph violations come before file ones. The walk enters from App, reaches Tools and then
    // Model, and finds Tools still on its path, so the cycle is reported on Core/Model and starts
    // at Core/Tools.
    EXPECT_THAT(found,
        ElementsAre("Core/Tools: declares Core/Search, which is not a declared folder",
            "Core/Model: declared dependencies form a cycle: Core/Tools -> Core/Model -> Core/Tools",
            "Core/Search/Index.cpp: belongs to no declared folder; declare its folder in CMake"));
}

TEST_F(LayeringTree, GraphFileReadsAndRefusesMalformedLines)
{
    // The second line ends in a bar, which still counts as a fourth, empty field; the blank line
    // after it is skipped.
    write("graph.txt", "Core/Platform|Core||*\nCore/Model|Core|Core/Platform|\n\n");
    const auto components = readGraph(m_root / "graph.txt");
    ASSERT_EQ(components.size(), 2u);
    EXPECT_EQ(components[1].folder, "Core/Model");
    EXPECT_THAT(components[1].dependencies, ElementsAre("Core/Platform"));
    EXPECT_THAT(components[1].externalHeaders, IsEmpty());

    write("bad.txt", "Core/Model|Core\n");
    EXPECT_THROW(readGraph(m_root / "bad.txt"), std::runtime_error);
}

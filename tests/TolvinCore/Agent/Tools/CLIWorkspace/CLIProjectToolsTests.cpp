// `create_project` and `compile_project` on temporary folders.
#include "Agent/Tools/CLIWorkspace/CompileProjectTool.hpp"
#include "Agent/Tools/CLIWorkspace/CreateProjectTool.hpp"
#include "Platform/CodingError.hpp"

#include "TolvinCore/Agent/AgentTestSupport.hpp"
#include "CLIWorkspaceTestSupport.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace tolvin;
using namespace tolvin::testing;
namespace fs = std::filesystem;

namespace {

// Creates and compiles boards in temporary folders, checking both the JSON answers and what is
// then on disk. The create tests go from trimming and resolving the path to the overwrite rules,
// which decide what may be removed. The compile tests run on boards written by the create tool or
// by the test itself, and compare whole results once the timing is taken out. The two tools meet
// in the compile token, which must be the same for an unchanged project.
AnyCodableValue createInput(const fs::path& path, std::optional<bool> overwrite = std::nullopt)
{
    JsonObject input { { "project_path", path.string() } };
    // The key is left out when no value is given, so the tool's own default applies.
    if (overwrite)
        input.set("overwrite_if_exists", *overwrite);
    return input;
}

AnyCodableValue readBoard(const fs::path& project)
{
    return AnyCodableValue::parse(FileSystem::readFile(project / ".tolvin/workspace.json"));
}

// The counts of a compile result, without its timing.
AnyCodableValue counts(const AnyCodableValue& result)
{
    JsonObject summary = *result["summary"]->objectValue();
    summary.erase("elapsed_ms");
    return summary;
}

// Runs the body with the working folder set to `folder`.
template<typename Body>
void inWorkingFolder(const fs::path& folder, Body body)
{
    // The working folder belongs to the whole process. It is put back after a throw as well, or
    // later tests would resolve relative paths in the wrong place.
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    try {
        body();
    } catch (...) {
        fs::current_path(previous);
        throw;
    }
    fs::current_path(previous);
}

TEST(CreateProjectTool, CreatesABaselineProjectThatCompiles)
{
    TemporaryDirectory root;
    CreateProjectTool create;
    // Neither the folder nor its parent x exists yet, so the tool has to make both. The blanks and
    // the newline around the path are trimmed and the .TOLV ending is dropped, but the blank
    // inside the name stays.
    const fs::path requested = root.path() / "x" / "My Board.TOLV";

    const auto result = callWithValue(create, createInput("  " + requested.string() + " \n"));

    const fs::path project = root.path() / "x" / "My Board";
    EXPECT_EQ(sortedKeys(result), (std::vector<std::string> { "compile_token", "created", "project_path", "status", "summary" }));
    EXPECT_EQ(*result["status"], "ok");
    EXPECT_EQ(*result["project_path"], project.string());
    EXPECT_EQ(*result["created"], true);
    EXPECT_EQ((*result["compile_token"]).stringValue()->size(), 64u);
    EXPECT_EQ(*(*result["summary"])["card_count"], 0);
    EXPECT_EQ(*(*result["summary"])["error_count"], 0);
    EXPECT_TRUE(fs::is_directory(project / "resources"));
    EXPECT_TRUE(fs::is_empty(project / "resources"));

    const auto board = readBoard(project);
    EXPECT_EQ(*board["version"], 1);
    EXPECT_EQ(*board["entries"], AnyCodableValue(JsonArray {}));
    // A new board carries one moment as both dates.
    EXPECT_EQ(*board["createdAt"], *board["updatedAt"]);
    EXPECT_TRUE(DateTime::parseISO8601(*(*board["createdAt"]).stringValue()));
    EXPECT_TRUE(Uuid::fromString(*(*board["projectId"]).stringValue()));
    // The whole object is compared, so unset values have to be written as explicit nulls and may
    // not be left out.
    EXPECT_EQ(*board["uiState"], AnyCodableValue::parse(R"({"backgroundStyle":"Dots","viewportCenter":null,"currentFolderId":null,
        "leftSidebarOpen":null,"chatSidebarWidth":null,"chatSidebarOpen":null,"boardAgentGuideCardId":null,
        "agentAffinityByScope":{},"viewportCentersByFolder":{},"zoomLevelsByFolder":{}})"));

    // Nothing touches the project between the two calls, so compiling it must give the token that
    // create answered with.
    CompileProjectTool compile(WorkspaceProjectCompiler(), project);
    const auto compiled = call(compile, "{}");
    EXPECT_EQ(*compiled["status"], "ok");
    EXPECT_EQ(*compiled["diagnostics"], AnyCodableValue(JsonArray {}));
    EXPECT_EQ(*compiled["compile_token"], *result["compile_token"]);
}

TEST(CreateProjectTool, RelativePathsStartAtTheWorkingFolder)
{
    TemporaryDirectory root;
    CreateProjectTool create;
    inWorkingFolder(root.path(), [&] {
        const auto result = call(create, R"({"project_path":"a/../b"})");
        // The expected path starts from current_path, since the system may spell the temporary
        // folder differently once it is the working folder, for example when a link leads to it.
        EXPECT_EQ(*result["project_path"], (fs::current_path() / "b").string());
    });
    EXPECT_TRUE(fs::exists(root.path() / "b/.tolvin/workspace.json"));
    // The path is reduced to b before anything is created, so the step through a leaves no folder
    // behind.
    EXPECT_FALSE(fs::exists(root.path() / "a"));
}

TEST(CreateProjectTool, OverwritesOnlyWhenAskedAndOnlyProjectOrEmptyFolders)
{
    TemporaryDirectory root;
    CreateProjectTool create;
    const fs::path project = root.path() / "Board";
    callWithValue(create, createInput(project));
    // This file shows whether the folder was replaced, and the project id shows whether the board
    // is a new one.
    FileSystem::writeFileAtomically(project / "notes.md", "keep me");
    const auto firstID = *readBoard(project)["projectId"];

    EXPECT_EQ(invalidPlanMessage(create, createInput(project).serialized()), "create_project target already exists. Set overwrite_if_exists=true to replace it.");
    EXPECT_TRUE(fs::exists(project / "notes.md"));

    // Overwriting replaces the whole folder, so files that are not part of the board go as well.
    callWithValue(create, createInput(project, true));
    EXPECT_FALSE(fs::exists(project / "notes.md"));
    EXPECT_NE(*readBoard(project)["projectId"], firstID);

    // An empty folder holds nothing to lose and is accepted without being a project.
    FileSystem::createDirectories(root.path() / "empty");
    EXPECT_EQ(*callWithValue(create, createInput(root.path() / "empty", true))["created"], true);
}

TEST(CreateProjectTool, OverwriteNeverRemovesWhatIsNotAProjectFolder)
{
    TemporaryDirectory root;
    CreateProjectTool create;
    const fs::path documents = root.path() / "Documents";
    FileSystem::createDirectories(documents);
    FileSystem::writeFileAtomically(documents / "taxes.pdf", "precious");
    const fs::path file = root.path() / "report.txt";
    FileSystem::writeFileAtomically(file, "precious");
    callWithValue(create, createInput(root.path() / "Real"));
    const fs::path link = root.path() / "Link";
    // The link leads to a real project, so this target is refused only if the link itself is
    // judged and not what it points to.
    fs::create_directory_symlink(root.path() / "Real", link);

    const std::string refusal = "create_project overwrite_if_exists only replaces an existing Tolvin project folder or an empty folder.";
    for (const fs::path& target : { documents, file, link })
        EXPECT_EQ(invalidPlanMessage(create, createInput(target, true).serialized()), refusal) << target;
    // The contents are read back because a refusal that came after the removal would carry the
    // same message.
    EXPECT_EQ(FileSystem::readFile(documents / "taxes.pdf"), "precious");
    EXPECT_EQ(FileSystem::readFile(file), "precious");
    EXPECT_TRUE(fs::is_symlink(link));
}

TEST(CreateProjectTool, RefusesInputWithoutAPath)
{
    CreateProjectTool create;
    // A blank path decodes and is refused by the tool. The inputs below fail earlier, in decoding,
    // and their error is passed on as it is.
    EXPECT_EQ(invalidPlanMessage(create, R"({"project_path":" \n "})"), "create_project.project_path must be non-empty.");
    EXPECT_THROW(call(create, "{}"), DecodingError);
    EXPECT_THROW(call(create, R"({"project_path":"/tmp/x","overwrite_if_exists":"yes"})"), DecodingError);
    EXPECT_THROW(call(create, "[]"), DecodingError);
}

TEST(CompileProjectTool, ResolvesTheProjectAndPassesTheLimits)
{
    TestProject project;
    // Card 1 appears twice and card 2 names a file that is not there. This gives at least two
    // errors, so the limit of 1 further down has something to cut.
    project.writeBoard({ { .id = 1 }, { .id = 1 }, { .id = 2, .kind = "richText", .relativePath = "missing.md" } });
    CompileProjectTool bound(WorkspaceProjectCompiler(), project.path());

    // A blank project_path counts as absent, and the bound folder is used.
    const auto all = call(bound, R"({"project_path":"  "})");
    EXPECT_EQ(*all["status"], "error");
    const auto errors = (*(*all["summary"])["error_count"]).intValue().value_or(0);
    EXPECT_GE(errors, 2);
    // Without a limit the list holds one diagnostic for each counted error and warning.
    EXPECT_EQ((*all["diagnostics"]).arrayValue()->size(), static_cast<size_t>(errors + *(*(*all["summary"])["warning_count"]).intValue()));

    // The limit shortens the list and leaves the summary alone. The mode and the changed paths do
    // not alter the counts here either.
    const auto capped = call(bound, R"({"max_diagnostics":1,"mode":"full","changed_paths":["a.md"]})");
    EXPECT_EQ((*capped["diagnostics"]).arrayValue()->size(), 1u);
    EXPECT_EQ(counts(capped), counts(all)) << "counts cover everything";

    CompileProjectTool unbound(WorkspaceProjectCompiler(), std::nullopt);
    EXPECT_EQ(invalidPlanMessage(unbound, "{}"), "compile_project requires project_path when session is not bound.");
    EXPECT_EQ(counts(callWithValue(unbound, createInput(project.path()))), counts(all));
    // An unknown mode is a decoding failure and does not fall back to a default.
    EXPECT_THROW(call(bound, R"({"mode":"quick"})"), DecodingError);
}

TEST(CompileProjectTool, UsesANamedPathAsSpelledWithItsBlanks)
{
    TemporaryDirectory root;
    CreateProjectTool create;
    callWithValue(create, createInput(root.path() / "Board"));
    // A second board whose folder name ends in a blank, holding one card.
    const fs::path spaced = root.path() / "Board ";
    // Written by hand because the create tool trims its path and would take this folder for
    // "Board".
    FileSystem::createDirectories(spaced / ".tolvin");
    // Serves only to produce the JSON of a board with one card, which is then copied over.
    TestProject withCard;
    withCard.writeBoard({ { .id = 1 } });
    FileSystem::writeFileAtomically(spaced / ".tolvin/workspace.json", FileSystem::readFile(withCard.path() / ".tolvin/workspace.json"));

    CompileProjectTool unbound(WorkspaceProjectCompiler(), std::nullopt);
    // The card count tells the folders apart: 1 with the trailing blank, 0 without. A tool that
    // trimmed the path would open the other board and raise no error.
    EXPECT_EQ(*(*callWithValue(unbound, createInput(spaced))["summary"])["card_count"], 1);
    EXPECT_EQ(*(*callWithValue(unbound, createInput(root.path() / "Board"))["summary"])["card_count"], 0);
}

} // namespace

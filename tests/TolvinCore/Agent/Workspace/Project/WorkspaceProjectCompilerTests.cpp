/*
 * Compiles small project folders and checks what comes back: status, diagnostics, summary counts
 * and compile token. One test runs the stored fixture projects against golden JSON files. The
 * others build a folder on disk through ProjectFolder, compile it with a request made by the
 * helper below, and compare fields directly, except the last, which asks the compiler who owns a
 * failing file. The token checks rebuild the hashed text by hand, so a change to that text's
 * format must be made here as well. All tests share one const compiler, so nothing may carry over
 * between compiles.
 */
#include "Agent/Workspace/Project/WorkspaceProjectCompiler.hpp"
#include "support/GoldenFile.hpp"
#include "Platform/Crypto.hpp"
#include "Platform/FileSystem.hpp"
#include "WorkspaceProjectTestSupport.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using namespace tolvin::testing;
namespace fs = std::filesystem;

namespace {

const WorkspaceProjectCompiler compiler;

WorkspaceCompileRequest request(bool includeWarnings = true, int64_t maxDiagnostics = 200)
{
    return { .mode = WorkspaceCompileRequest::Mode::full, .includeWarnings = includeWarnings, .maxDiagnostics = maxDiagnostics };
}

// Reduces a result to its diagnostic codes in the order returned, so that a single comparison
// checks number, kind and order.
std::vector<std::string> codes(const WorkspaceCompileResult& result)
{
    std::vector<std::string> codes;
    for (const auto& diagnostic : result.diagnostics)
        codes.push_back(diagnostic.code);
    return codes;
}

// Golden results of the fixture projects. Elapsed time is zeroed; where the result depends
// on where the checkout lies (a failure's token names the folder, file-system messages
// name absolute paths), the token is checked here and masked, and the fixture folder is
// written "<fixtures>".
TEST(WorkspaceProjectCompiler, FixtureProjectsMatchTheirGoldenResults)
{
    struct Case {
        const char* project;
        WorkspaceCompileRequest request;
        const char* golden;
    };
    // A project may appear several times under different requests, so the golden file has a name
    // of its own: "diagnostics-cap" is compiled with a cap of 4, with a cap of 0 and without
    // warnings, against three files.
    const Case cases[] = {
        { "valid", request(), "valid" },
        { "parse-errors", request(), "parse-errors" },
        { "structure-and-layout", request(), "structure-and-layout" },
        { "constraints-and-groups", request(), "constraints-and-groups" },
        { "quality-warnings", request(), "quality-warnings" },
        { "quality-warnings", request(false), "quality-warnings.errors-only" },
        { "symlink-escape", request(), "symlink-escape" },
        { "unreadable-board", request(), "unreadable-board" },
        { "invalid-board", request(), "invalid-board" },
        { "hidden-chat-board", request(), "hidden-chat-board" },
        { "diagnostics-cap", request(true, 4), "diagnostics-cap.max-4" },
        { "diagnostics-cap", request(true, 0), "diagnostics-cap.max-0" },
        { "diagnostics-cap", request(false, 200), "diagnostics-cap.errors-only" },
    };
    const fs::path projects = fixturePath("Agent/WorkspaceProjects");
    for (const auto& test : cases) {
        SCOPED_TRACE(test.golden);
        const fs::path folder = projects / test.project;
        auto result = compiler.compile(folder, test.request);
        result.summary.elapsedMS = 0;
        // A first diagnostic of "parse.project" means the project did not load, and then the token
        // hashes the absolute folder path and differs between checkouts.
        if (!result.diagnostics.empty() && result.diagnostics[0].code == "parse.project") {
            const auto& failure = result.diagnostics[0];
            const std::string prefix = "error|" + folder.native() + "|";
            // The diagnostic's message lacks the "Failed to decode <path>: " prefix that a
            // decoding error carries in the token's text. Other failures hash the message as it
            // stands. The fixtures may fail either way, so both forms are accepted before the
            // token is masked.
            EXPECT_TRUE(result.compileToken == sha256Hex(prefix + "Failed to decode " + failure.path + ": " + failure.message)
                || result.compileToken == sha256Hex(prefix + failure.message));
            result.compileToken = "<depends on the folder's path>";
        }
        std::string text = *result.toJSON().jsonString();
        // The folder is encoded as JSON first because the result text is JSON: any character the
        // encoder escapes then looks the same in both, and the search finds it.
        std::string escapedRoot = *AnyCodableValue(projects.native()).jsonString();
        // Drops the quotes around the encoded string: "/a/b" has 6 characters with its quotes, and
        // substr(1, 4) leaves /a/b.
        escapedRoot = escapedRoot.substr(1, escapedRoot.size() - 2);
        for (size_t at = text.find(escapedRoot); at != std::string::npos; at = text.find(escapedRoot, at))
            text.replace(at, escapedRoot.size(), "<fixtures>");
        expectMatchesGolden(text, fs::path("Agent/WorkspaceCompileResults") / (std::string(test.golden) + ".json"));
    }
}

TEST(WorkspaceProjectCompiler, CountsEveryDiagnosticButReturnsOnlyTheKeptOnes)
{
    ProjectFolder project;
    // The first card names a missing file, so it gives parse.card and is not loaded. The second
    // loads but has zero width and a malformed URL, which gives one error and one warning. That
    // makes 2 errors, 1 warning and 1 card, and the board file is the one file checked.
    project.writeBoard({
        { .id = testID(1), .relativePath = "gone.md" },
        { .id = testID(2), .payload = R"({"link":{"url":"http://[x"}})", .layout = R"({"position":{"x":0,"y":0},"zIndex":0,"actualWidth":0,"actualHeight":1})" },
    });
    const auto all = compiler.compile(project.path(), request());
    EXPECT_EQ(codes(all), (std::vector<std::string> { "parse.card", "layout.invalid_size", "quality.url_malformed" }));
    EXPECT_EQ(all.status, WorkspaceCompileResult::Status::error);
    EXPECT_EQ(all.summary.errorCount, 2);
    EXPECT_EQ(all.summary.warningCount, 1);
    EXPECT_EQ(all.summary.cardCount, 1);
    EXPECT_EQ(all.summary.checkedFiles, 1);

    // Caps below 1 act like 1: a result with diagnostics still returns the first of them. The
    // summary goes on counting what the cap cut off.
    for (int64_t cap : { 0, -5, 1 }) {
        SCOPED_TRACE(cap);
        const auto capped = compiler.compile(project.path(), request(true, cap));
        EXPECT_EQ(codes(capped), (std::vector<std::string> { "parse.card" }));
        EXPECT_EQ(capped.summary.errorCount, 2);
        EXPECT_EQ(capped.summary.warningCount, 1);
    }

    // With the default layout only the URL warning is left. Leaving warnings out empties the list
    // but not the count, and a warning alone keeps the status ok.
    project.writeBoard({ { .id = testID(2), .payload = R"({"link":{"url":"http://[x"}})" } });
    const auto warningsOnly = compiler.compile(project.path(), request(false));
    EXPECT_EQ(warningsOnly.status, WorkspaceCompileResult::Status::ok);
    EXPECT_TRUE(warningsOnly.diagnostics.empty());
    EXPECT_EQ(warningsOnly.summary.warningCount, 1);
}

TEST(WorkspaceProjectCompiler, TokenFollowsProjectIdFingerprintAndCounts)
{
    ProjectFolder project;
    project.write("a.md", "A");
    project.writeBoard({ { .id = testID(1), .relativePath = "a.md" } });
    const auto first = compiler.compile(project.path(), request());
    const auto again = compiler.compile(project.path(), request());
    EXPECT_EQ(first.compileToken, again.compileToken);

    const WorkspaceProjectSnapshotStore store;
    const auto snapshot = store.loadSnapshot(project.path());
    // The hashed text joins the project id, the fingerprint, a count, the status and two more
    // counts with bars. One card without errors or warnings gives "1|ok|0|0".
    EXPECT_EQ(first.compileToken, sha256Hex("test-project|" + snapshot.projectFingerprint + "|1|ok|0|0"));
    EXPECT_EQ(first.compileToken, WorkspaceProjectCompiler::compileTokenRaw("test-project|" + snapshot.projectFingerprint + "|1|ok|0|0"));

    // The same project elsewhere keeps its token: it names no folder.
    ProjectFolder copy;
    copy.write("a.md", "A");
    // The board file is copied byte for byte because its own hash is part of the fingerprint.
    copy.write(".tolvin/workspace.json", FileSystem::readFile(project.path() / ".tolvin/workspace.json"));
    EXPECT_EQ(compiler.compile(copy.path(), request()).compileToken, first.compileToken);

    // The board file stays as it was; the changed content file alone must move the fingerprint and
    // with it the token.
    project.write("a.md", "B");
    EXPECT_NE(compiler.compile(project.path(), request()).compileToken, first.compileToken);

    // A broken project's token names its folder.
    project.write(".tolvin/workspace.json", "[");
    // Both folders hold the same broken text, so the folder path is what tells the two tokens
    // apart.
    copy.write(".tolvin/workspace.json", "[");
    const auto broken = compiler.compile(project.path(), request());
    EXPECT_NE(broken.compileToken, compiler.compile(copy.path(), request()).compileToken);
    EXPECT_EQ(broken.compileToken,
        sha256Hex("error|" + project.path().native() + "|Failed to decode .tolvin/workspace.json: " + broken.diagnostics[0].message));
}

TEST(WorkspaceProjectCompiler, ProjectThatDoesNotLoadIsOneParseProjectError)
{
    ProjectFolder project;
    project.write(".tolvin/workspace.json", "{ not json");
    // Neither leaving out warnings nor a cap of 0 may hide the load error.
    const auto result = compiler.compile(project.path(), request(false, 0));
    EXPECT_EQ(result.status, WorkspaceCompileResult::Status::error);
    EXPECT_EQ(result.summary.checkedFiles, 0);
    EXPECT_EQ(result.summary.cardCount, 0);
    EXPECT_EQ(result.summary.errorCount, 1);
    ASSERT_EQ(result.diagnostics.size(), 1u);
    const auto& diagnostic = result.diagnostics[0];
    EXPECT_EQ(diagnostic.code, "parse.project");
    EXPECT_EQ(diagnostic.path, ".tolvin/workspace.json");
    EXPECT_EQ(diagnostic.message, "The given data was not valid JSON.");
    EXPECT_EQ(diagnostic.hint, std::string(WorkspaceProjectCompiler::parseProjectHint));
    EXPECT_EQ(diagnostic.owner, WorkspaceCompileDiagnosticOwner::unknown);
    EXPECT_EQ(diagnostic.actionability, WorkspaceCompileDiagnosticActionability::inspect);

    // A folder without a board file is an empty, valid project.
    ProjectFolder empty;
    const auto emptyResult = compiler.compile(empty.path(), request());
    EXPECT_EQ(emptyResult.status, WorkspaceCompileResult::Status::ok);
    EXPECT_EQ(emptyResult.summary.cardCount, 0);
}

// A board file that exists but cannot be read names itself, not a "project.json" that
// no project has.
TEST(WorkspaceProjectCompiler, UnreadableBoardFileIsReportedAtItsOwnPath)
{
    ProjectFolder project;
    // A directory in the board file's place exists but fails when read. Unlike a file without read
    // permission, it fails for the root user too.
    FileSystem::createDirectories(project.path() / ".tolvin/workspace.json");
    const auto result = compiler.compile(project.path(), request());
    ASSERT_EQ(result.diagnostics.size(), 1u);
    EXPECT_EQ(result.diagnostics[0].path, ".tolvin/workspace.json");
    EXPECT_NE(result.diagnostics[0].message.find("Is a directory"), std::string::npos) << result.diagnostics[0].message;
    // This is a read failure, not a decoding one, so the token's text has the bare message without
    // "Failed to decode".
    EXPECT_EQ(result.compileToken, sha256Hex("error|" + project.path().native() + "|" + result.diagnostics[0].message));
}

TEST(WorkspaceProjectCompiler, FailureOwnershipComesFromTheFailingFile)
{
    struct Case {
        const char* path;
        const char* contents;
        WorkspaceCompileDiagnosticOwner owner;
    };
    using Owner = WorkspaceCompileDiagnosticOwner;
    // An invisible chat belongs to the runtime, whether the flag sits in the chat object or
    // directly on the payload. Another object payload with a type belongs to the user, and "Chat"
    // with a capital is not a chat. Where the payload is no object, the JSON does not parse, the
    // extension is not lower-case .json or the file is missing, the owner is unknown.
    const Case cases[] = {
        { "a.json", R"({"payload":{"type":"chat","chat":{"isInvisible":true}}})", Owner::runtime },
        { "a.json", R"({"payload":{"type":"chat","chat":{"isInvisible":false},"isInvisible":true}})", Owner::runtime },
        { "a.json", R"({"payload":{"type":"chat"}})", Owner::user },
        { "a.json", R"({"payload":{"type":"Chat","isInvisible":true}})", Owner::user },
        { "a.json", R"({"payload":"chat"})", Owner::unknown },
        { "a.json", R"([1])", Owner::unknown },
        { "a.json", "{", Owner::unknown },
        { "a.JSON", R"({"payload":{"type":"chat","isInvisible":true}})", Owner::unknown },
        { "missing.json", nullptr, Owner::unknown },
    };
    for (const auto& test : cases) {
        // A null contents pointer must not reach std::string, so the trace shows "-" for it.
        SCOPED_TRACE(std::string(test.path) + " " + (test.contents ? test.contents : "-"));
        ProjectFolder project;
        // Null contents mean that no file is written, which is how the missing.json case gets its
        // missing file.
        if (test.contents)
            project.write(test.path, test.contents);
        const auto [owner, actionability] = WorkspaceProjectCompiler::diagnosticOwnershipForFailure(project.path(), test.path);
        EXPECT_EQ(owner, test.owner);
        EXPECT_EQ(actionability, owner == Owner::runtime ? WorkspaceCompileDiagnosticActionability::reportOnly
                : owner == Owner::user                   ? WorkspaceCompileDiagnosticActionability::fixable
                                                         : WorkspaceCompileDiagnosticActionability::inspect);
    }
}

} // namespace

#include "AgentCLI/CoreAgentInstructionText.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Process.hpp"
#include "support/ExecutableFile.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

using namespace tolvin;
using namespace tolvin::testing;
namespace stdfs = std::filesystem;

namespace {

// The lines of `text`, without their line feeds.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        result.push_back(line);
    return result;
}

TEST(AgentInstructionText, KeepsItsLayoutAndEndsWithABlankLine)
{
    const auto text = CoreAgentInstructionText::text("/p");
    ASSERT_TRUE(text.ends_with(".\n\n"));
    EXPECT_EQ(text.find("{{"), std::string::npos);
    const auto all = lines(text);
    // Stops the test here if the text is too short for the fixed indexes below.
    ASSERT_GT(all.size(), 2u);
    EXPECT_TRUE(all[0].starts_with("You are running inside Tolvin"));
    EXPECT_TRUE(all[1].empty());

    const std::vector<std::string> expectedHeadings { "Core operating rules:", "Output contract (strict):", "Tooling guidance:",
        "Decision and stop conditions:", "Web and retrieval ladder:", "Deterministic computation:", "Image generation and media workflows:",
        "Card access and editing contracts:", "Group and layout contracts:", "Examples:", "User-facing messaging during execution:" };
    std::vector<std::string> headings;
    // The opening line and the blank after it are already checked; starting at 2 also keeps index
    // - 1 in range.
    for (size_t index = 2; index < all.size(); ++index) {
        const auto& line = all[index];
        if (line.empty())
            continue;
        // Whatever is neither blank nor a bullet is taken as a heading, so a stray line of prose
        // makes the comparison fail too.
        if (line.starts_with("- ") || line.starts_with("  - "))
            continue;
        EXPECT_TRUE(all[index - 1].empty()) << "a heading follows a blank line: " << line;
        headings.push_back(line);
    }
    EXPECT_EQ(headings, expectedHeadings);
    EXPECT_NE(text.find("\n- Internet access is allowed for this run when needed.\n"), std::string::npos);
    // The board's filesystem guidance stands unchanged, one rule per paragraph.
    EXPECT_NE(text.find("\n- Filesystem-first rule for boards: the project root is a normal folder."), std::string::npos);
    EXPECT_NE(text.find("\n- When direct edits touch existing card envelopes,"), std::string::npos);
}

// Every shell command the text gives the agent: each stands on a line of its own.
std::vector<std::string> commandLines(const std::string& text)
{
    std::vector<std::string> commands;
    for (const auto& line : lines(text)) {
        // The bullet's indent and dash are four characters, which are cut off so that the command
        // starts with the tool's name.
        if (line.starts_with("  - tolvin "))
            commands.push_back(line.substr(4));
    }
    return commands;
}

TEST(AgentInstructionText, AProjectPathCannotInjectIntoTheShellCommands)
{
    TemporaryDirectory temporary("instruction-text-test");
    // Holds both kinds of quote, both forms of command substitution and a command separator. Each
    // planted touch would leave a file behind if the shell ran it.
    const std::string hostilePath = "/tmp/it's a \"board\" $(touch pwned) `touch pwned2` ; touch pwned3";
    const auto text = CoreAgentInstructionText::text(hostilePath);
    // The prose names the path exactly as it is.
    EXPECT_NE(text.find("Act only on the Tolvin project at " + hostilePath + "."), std::string::npos);

    // The path appears nowhere else: not in prose, not in a code span.
    size_t occurrences = 0;
    for (const auto& line : lines(text)) {
        if (line.find("/tmp/it") == std::string::npos)
            continue;
        ++occurrences;
        EXPECT_TRUE(line.starts_with("  - tolvin ") || line.starts_with("- Act only on the Tolvin project at ")) << line;
    }
    // One line for each command plus the one prose line.
    EXPECT_EQ(occurrences, commandLines(text).size() + 1);

    // A stand-in `tolvin` that writes its arguments, one per line.
    writeScript(temporary.path() / "bin/tolvin", R"(for argument in "$@"; do printf '%s\n' "$argument"; done >> "$TOLVIN_ARGS")");
    const auto commands = commandLines(text);
    // An exact count, so that a command whose layout changes is noticed here and does not silently
    // drop out of the loop.
    ASSERT_EQ(commands.size(), 17u);
    for (const auto& command : commands) {
        const auto output = temporary.path() / "args";
        stdfs::remove(output);
        const auto result = Process::runToCompletion({ .executable = "/bin/sh",
            .arguments = { "-c", command },
            .environment = EnvironmentMap { { "PATH", (temporary.path() / "bin").native() + ":/usr/bin:/bin" },
                { "TOLVIN_ARGS", output.native() }, { "ARGS_FILE", "args.json" } },
            .workingDirectory = temporary.path() });
        ASSERT_TRUE(result.status.isSuccess()) << command << "\n" << result.standardError;
        const auto words = lines(FileSystem::readFileIfExists(output).value_or(""));
        // Matching a whole recorded line shows that the path arrived as one unchanged argument,
        // not split or expanded.
        EXPECT_NE(std::find(words.begin(), words.end(), hostilePath), words.end()) << command;
        const auto json = std::find(words.begin(), words.end(), "--args-json");
        if (json != words.end()) {
            // The value is the argument after the flag, so it must exist before it is read.
            ASSERT_NE(json + 1, words.end());
            EXPECT_NO_THROW(AnyCodableValue::parse(*(json + 1))) << command;
        }
    }
    for (const auto* planted : { "pwned", "pwned2", "pwned3" })
        EXPECT_FALSE(stdfs::exists(temporary.path() / planted)) << planted;
}

// Inside single quotes a quote cannot be escaped, so it closes the string, adds an escaped quote
// and opens it again. Empty text still becomes a pair of quotes, which keeps it an argument.
TEST(AgentInstructionText, ShellQuotingWrapsEverySingleQuote)
{
    EXPECT_EQ(CoreAgentInstructionText::shellQuoted("/a b"), "'/a b'");
    EXPECT_EQ(CoreAgentInstructionText::shellQuoted("it's"), "'it'\\''s'");
    EXPECT_EQ(CoreAgentInstructionText::shellQuoted(""), "''");
}

} // namespace

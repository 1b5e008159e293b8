// The commands an agent calls most on an ASCII board start and finish without loading the
// Unicode module (ICU): the dynamic loader names every file it opens when LD_DEBUG asks.
#include "CLITestSupport.hpp"

namespace tolvin::testing {

namespace {

bool loadsUnicodeModule(const CLIRun& run)
{
    return run.standardError.find("libTolvinUnicode.so") != std::string::npos;
}

TEST(StartupLibraries, ASCIIBoardCommandsLeaveTheUnicodeModuleUnloaded)
{
    const std::string board = examplesPath("welcome").string();
    const auto workspace = AnyCodableValue::parse(FileSystem::readFile(examplesPath("welcome") / ".tolvin/workspace.json"));
    const auto* entries = workspace["entries"];
    ASSERT_TRUE(entries && entries->arrayValue() && !entries->arrayValue()->empty());
    const std::string card = *(*entries->arrayValue())[0]["id"]->stringValue();
    const auto call = [&](std::string tool, std::string arguments) {
        return std::vector<std::string> { "agent", "call", std::move(tool), "--project", board, "--args-json", std::move(arguments) };
    };
    const std::vector<std::vector<std::string>> commands {
        { "version" },
        { "help" },
        { "agent", "list-tools", "--project", board },
        call("get_card_content", R"({"card_ids":[")" + card + R"("]})"),
        call("list_card_metadata", R"({"max_cards":20})"),
        call("search_cards", R"({"query":"welcome board"})"),
        call("grep_cards", R"({"query":"card"})"),
        call("grep_cards", R"({"query":"card","mode":"word"})"),
    };
    CLIProcess process;
    process.setEnvironment("LD_DEBUG", "files");
    // Twice: the first call builds the board index, the second reads it.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& arguments : commands) {
            SCOPED_TRACE(arguments.size() > 2 ? arguments[2] : arguments[0]);
            const auto run = process.run(arguments);
            EXPECT_EQ(run.exitCode, 0) << run.standardOutput;
            EXPECT_FALSE(loadsUnicodeModule(run));
        }
    }
    // A pattern only ICU can search for loads it, and the loader says so.
    const auto regex = process.run(call("grep_cards", R"({"query":"[[:alpha:]]+ome","mode":"regex"})"));
    EXPECT_EQ(regex.exitCode, 0);
    EXPECT_TRUE(loadsUnicodeModule(regex));
}

} // namespace

} // namespace tolvin::testing

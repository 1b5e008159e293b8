// The `tolvin` command-line tool. One run of the program makes one instance, routes its
// words to one command of the command table (CLICommand) and exits; nothing survives the
// process.
//
// Output rules shared by every command: results and help go to standard output through
// the line printer (JSON pretty-printed with sorted keys, "{}" when a value has no JSON
// text); errors are thrown as TolvinCLIError (or passed through) and only the entry point
// writes to standard error.
#pragma once

#include "Agent/AnyAgentTool.hpp"
#include "Agent/Tools/RuntimeControl/RuntimeControlBridge.hpp"
#include "Agent/Workspace/Cards/WorkspaceCardModels.hpp"
#include "Agent/Workspace/Toolkit/WorkspaceBoardCards.hpp"
#include "TolvinCLI/CLIHelp.hpp"
#include "TolvinCLI/ProjectDiscovery.hpp"
#include "TolvinCLI/TolvinCLIContext.hpp"
#include "TolvinCLI/TolvinCLIError.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvin {

class TolvinCLI {
public:
    using Context = TolvinCLIContext;
    using LinePrinter = TolvinCLIContext::LinePrinter;

    TolvinCLI(std::shared_ptr<const RuntimeControlBridge> runtimeBridge, Context context);

    // Routes the words after the program name to a command of the table, or to a group's
    // help. Throws TolvinCLIError or any error a command passes through.
    void run(const std::vector<std::string>& arguments);

    const Context& context() const { return m_context; }
    const std::shared_ptr<const RuntimeControlBridge>& runtimeBridge() const { return m_runtimeBridge; }
    ProjectDiscovery discovery() const { return ProjectDiscovery(m_context, m_runtimeBridge); }
    CLIHelp help() const { return CLIHelp(m_context); }

    void printLine(std::string_view line) const;
    // The value's JSON text, or "{}" when it has none.
    void printJSON(const AnyCodableValue& value) const;
    void printHelp(HelpTopic topic, bool asJSON) const;

    // MARK: Board grep tool

    // The "grep_cards" tool over the loaded cards, in board order; the cards are shared,
    // not copied.
    static std::shared_ptr<AnyAgentTool> makeBoardGrepTool(std::shared_ptr<const WorkspaceBoardCards> cards);
    static std::shared_ptr<AnyAgentTool> makeBoardGrepTool(std::vector<WorkspaceCard> cards);
    // The (location, length) ranges, in UTF-16 code units, of the first `limit` matches.
    // Throws AgentError::invalidPlan when the pattern does not compile.
    static std::vector<std::pair<size_t, size_t>> boardGrepRegexMatches(std::u16string_view text, std::u16string_view pattern, bool caseSensitive, size_t limit);

private:
    std::shared_ptr<const RuntimeControlBridge> m_runtimeBridge;
    Context m_context;
};

// The program entry: runs one command and maps its outcome to an exit code, writing the
// error line (if any) through `writeError`.
struct TolvinCLIMain {
    TolvinCLIMain() = delete;

    using ErrorWriter = std::function<void(std::string_view text)>;

    // Ends the process with the exit code once its output is flushed (see
    // StandardStreams::exitAfterFlushing); never returns.
    [[noreturn]] static int main(int argc, char** argv);
    static int run(TolvinCLI& cli, const std::vector<std::string>& arguments, const ErrorWriter& writeError);
};

} // namespace tolvin

/*
 * Gives an agent's environment a bash start-up file that puts a tool's folder back at the front of
 * PATH. applying() asks startupFile() for the file, which is written on demand, then hands the
 * folder and any earlier BASH_ENV to the script as variables. The environment is changed only once
 * the file is in place.
 */
#include "AgentCLI/CoreAgentShell.hpp"

#include "Platform/Error.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Log.hpp"
#include "Platform/SafeFs.hpp"

#include <mutex>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

const Logger logger { "com.TolvinCore.agent", "shell" };

constexpr std::string_view script = R"SH(# Read by the shells of the agents Tolvin runs (BASH_ENV): puts the tolvin command-line
# tool's folder first on PATH again after a login profile set PATH afresh.
if [ -n "${TOLVIN_AGENT_PREVIOUS_BASH_ENV-}" ] && [ -r "$TOLVIN_AGENT_PREVIOUS_BASH_ENV" ]; then
    . "$TOLVIN_AGENT_PREVIOUS_BASH_ENV"
fi
if [ -n "${TOLVIN_AGENT_TOOL_FOLDER-}" ]; then
    PATH="$TOLVIN_AGENT_TOOL_FOLDER${PATH:+:$PATH}"
    export PATH
fi
)SH";

} // namespace

std::string_view CoreAgentShell::startupScript()
{
    return script;
}

fs::path CoreAgentShell::startupFile()
{
    static std::mutex lock;
    const std::lock_guard held(lock);
    const auto file = SafeFs::privateTemporaryDirectory("agent-shell") / "bash-env.sh";
    std::error_code error;
    // symlink_status does not follow links, so a symbolic link at this path counts as not regular
    // and the script is written without reading through it.
    if (!fs::is_regular_file(fs::symlink_status(file, error)) || FileSystem::readFile(file) != script)
        FileSystem::writeFileAtomically(file, script, 0600);
    return file;
}

EnvironmentMap CoreAgentShell::applying(EnvironmentMap environment, const std::string& toolExecutable)
{
    fs::path file;
    try {
        file = startupFile();
    } catch (const std::exception& failure) {
        logger.error("agent_shell_startup_file_failed", { { "error", failure.what() } });
        return environment;
    }
    // An environment that already passed through here names this very file; recording it as the
    // previous one would make the script source itself without end.
    if (const auto previous = environmentValue(environment, "BASH_ENV"); previous && *previous != file.native())
        environment.insert_or_assign(std::string(previousBashEnvKey), *previous);
    environment.insert_or_assign("BASH_ENV", file.native());
    environment.insert_or_assign(std::string(toolFolderEnvKey), fs::path(toolExecutable).parent_path().native());
    return environment;
}

} // namespace tolvin

/*
 * Opens web addresses by starting xdg-open as a child process and judging its exit status. open()
 * refuses other schemes, finds the program, has launchOptions build the command and waits a
 * limited time for the outcome. Each failure it detects is thrown as an Error with its reason.
 */
#include "Platform/UrlOpener.hpp"

#include "Platform/Error.hpp"
#include "Platform/ExecutableLookup.hpp"
#include "Platform/Process.hpp"
#include "Platform/Unicode.hpp"

#include <cstdlib>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

// The fallback applies only when PATH is unset; an empty PATH is used as it is.
std::string_view searchPath()
{
    const char* path = std::getenv("PATH");
    return path ? path : "/usr/local/bin:/usr/bin:/bin";
}

bool isWebAddress(const Url& url)
{
    if (!url.scheme())
        return false;
    // Url keeps the scheme as written, so "HTTPS" has to be lower-cased before the comparison.
    const auto scheme = unicode::lowercased(*url.scheme());
    return scheme == "http" || scheme == "https";
}

// `program` in a new session (util-linux setsid, waiting to pass on the exit status), so
// that stopping our child never reaches a browser xdg-open started; `program` itself
// where setsid is missing.
ProcessOptions launchOptions(const fs::path& program, const std::string& url)
{
    ProcessOptions options { .standardOutput = ProcessOutput::discard, .standardError = ProcessOutput::discard };
    if (const auto setsid = findExecutable("setsid", searchPath())) {
        options.executable = *setsid;
        options.arguments = { "--wait", program.string(), url };
    } else {
        options.executable = program;
        options.arguments = { url };
    }
    return options;
}

} // namespace

std::shared_ptr<UrlOpener> UrlOpener::system()
{
    return std::make_shared<XdgUrlOpener>();
}

void XdgUrlOpener::open(const Url& url)
{
    // Checked before any lookup, so a refused scheme starts no process.
    if (!isWebAddress(url))
        throw Error("Only http and https addresses are opened in the browser.");
    const auto program = m_options.program ? std::optional(*m_options.program) : findExecutable("xdg-open", searchPath());
    if (!program)
        throw Error("xdg-open is not available to open the browser.");
    auto process = Process::spawn(launchOptions(*program, url.string()));
    const auto status = process.waitForExit(m_options.verdictWait);
    // No status means the wait ran out with the program still running, which is not an error.
    if (status && !status->isSuccess())
        throw Error("xdg-open could not open the address (" + status->description() + ").");
}

} // namespace tolvin

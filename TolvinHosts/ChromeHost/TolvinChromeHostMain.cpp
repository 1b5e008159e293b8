// TolvinChromeHost: the Chrome extension's native-messaging host. Chrome starts it and
// speaks framed JSON on its standard input and output; standard output carries frames
// only, diagnostics go to standard error. Arguments and environment are not read, except
// for where the app group lives.
#include "TolvinHosts/ChromeHost/ChromeHostSession.hpp"
#include "TolvinHosts/ChromeHost/NativeMessagingChannel.hpp"

#include <csignal>
#include <iostream>
#include <unistd.h>

namespace {

void log(std::string_view line)
{
    std::cerr << "[TolvinChromeHost] " << line << '\n' << std::flush;
}

} // namespace

int main()
{
    // A reader that went away shows as a failed write, which ends the run.
    std::signal(SIGPIPE, SIG_IGN);
    log("Starting host");
    tolvin::hosts::NativeMessagingChannel channel(STDIN_FILENO, STDOUT_FILENO);
    tolvin::hosts::ChromeHostSession session(log);
    while (const auto body = channel.readFrame()) {
        const auto reply = session.reply(*body);
        if (!reply || !channel.writeFrame(*reply))
            break;
    }
    log("Exiting host");
    return 0;
}

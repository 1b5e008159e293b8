// The options that several commands declare alike.
#pragma once

#include "TolvinCLI/CommandLineSyntax.hpp"

namespace tolvin {

struct CommandOptions {
    CommandOptions() = delete;

    // `--project <path>`: the project folder, named explicitly.
    static CommandOption project() { return { .names = { "--project" }, .kind = CommandOption::Kind::value, .missingValueMessage = "--project requires a path value." }; }
    // `--app <desktop_entry>`: the application whose heartbeats alone count in discovery.
    static CommandOption app() { return { .names = { "--app" }, .kind = CommandOption::Kind::value, .missingValueMessage = "--app requires a bundle path value." }; }
    // `--json`: machine-readable output.
    static CommandOption json() { return { .names = { "--json" } }; }
    // `-h`, `--help`: the command group's help, at once.
    static CommandOption help() { return { .names = { "-h", "--help" }, .kind = CommandOption::Kind::help }; }
};

} // namespace tolvin

// How the resolvers of the outside agents find a program on this machine: an override
// variable, the search path, the caller's own places, then the user's login shell; and
// the rules for candidates, "~" and the per-user install folders they share.
#pragma once

#include "Platform/Environment.hpp"
#include "Platform/Log.hpp"
#include "Platform/LogOnChange.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

// Answers are absolute, standardised paths (symbolic links kept) of executable regular
// files. One instance may search on several threads at once; it remembers only whether
// each name was last found, so that a program that stays absent is logged once.
class CoreAgentCLIExecutableSearch {
public:
    using PathList = std::vector<std::string>;
    // Where the user's shell finds a command; only a hint, checked like any candidate.
    using ShellLookup = std::function<std::optional<std::string>(const std::string& name)>;
    // The caller's own places for a program, tried after the search path; `requestID`
    // ties together the log lines of one resolution.
    using Fallback = std::function<std::optional<std::string>(const EnvironmentMap& environment, const std::string& requestID)>;

    // `shellLookup` empty: the login shell is not asked.
    explicit CoreAgentCLIExecutableSearch(ShellLookup shellLookup);

    // In order: the value of `overrideKey` when it is set (one that does not resolve is
    // logged and passed over), `name` on "PATH", `fallback`, the login shell. Nothing
    // found is logged with the first entries of "PATH", once until the name is found again.
    std::optional<std::string> resolve(const std::string& name, std::string_view overrideKey, const EnvironmentMap& environment,
        const Fallback& fallback) const;
    // The login shell's answer for `name` when it resolves; an answer that does not is logged.
    std::optional<std::string> resolveFromLoginShell(const std::string& name, const EnvironmentMap& environment,
        const std::string& requestID) const;

    // A candidate, trimmed: one holding "/" is a path ("~" expanded), anything else a
    // command name looked up in the environment's "PATH" (entries "~"-expanded, blanks
    // skipped).
    static std::optional<std::string> resolveCandidate(std::string_view candidate, const EnvironmentMap& environment);
    // The standardised absolute path when it names an executable regular file.
    static std::optional<std::string> normalizeExecutablePath(const std::string& path);
    // `name` in the folder ("~" expanded); absent for an empty folder.
    static std::optional<std::string> resolveExecutableInDirectory(const std::string& name, const std::string& directory,
        const EnvironmentMap& environment);
    // The standardised absolute path ("~" expanded) when it names an existing folder.
    static std::optional<std::string> normalizeDirectoryPath(const std::string& path, const EnvironmentMap& environment);
    // "~", "~/…", "~user" and "~user/…" expanded (Paths::expandingTilde), the current
    // user's home being the environment's "HOME" when that is not empty; any other path,
    // or one whose home is unknown, unchanged.
    static std::string expandingTilde(std::string_view path, const EnvironmentMap& environment);

    // Trimmed, non-empty, each text once, in the order given.
    static PathList deduplicatedNonEmptyPaths(const PathList& paths);
    // Per-user install folders of package and version managers, in the order they are
    // tried: the virtual and conda environments' "bin", pipx's folder, then under "HOME"
    // .local/bin (.cargo/bin after it when asked), the pyenv shims, .npm-global, volta,
    // asdf, yarn and bun folders, and the node versions' "bin" folders, newest first.
    static PathList commonUserBinHints(const EnvironmentMap& environment, bool includeCargo);
    // The "bin" folder of every node version under "<home>/.nvm/versions/node", newest
    // first (localizedStandardCompare: "v20.10.0", "v18.0.0", "v9.11.2"), existing or not.
    static PathList nodeVersionBinHints(const std::filesystem::path& home);
    // The entries of a folder whose names do not start with ".", sorted by path; none when
    // it cannot be listed.
    static std::vector<std::filesystem::path> visibleEntries(const std::filesystem::path& folder);
    // The non-blank lines of a child's output, trimmed; absent when it is not UTF-8.
    static std::optional<PathList> meaningfulLines(const std::string& output);

    // Asks the user's shell ($SHELL when it is an absolute executable, else /bin/bash; as
    // a login shell, then as an interactive one) for `command -v` of the name, each
    // attempt bounded in time; the last answer line holding "/" wins. Names with
    // characters outside letters, digits and "._+-" start no shell.
    static std::optional<std::string> defaultShellLookup(const std::string& name);

private:
    std::optional<std::string> search(const std::string& name, std::string_view overrideKey, const EnvironmentMap& environment,
        const Fallback& fallback) const;

    ShellLookup m_shellLookup;
    LogOnChange m_outcomes;
    Logger m_logger { "com.TolvinCore.codex", "resolver" };
};

} // namespace tolvin

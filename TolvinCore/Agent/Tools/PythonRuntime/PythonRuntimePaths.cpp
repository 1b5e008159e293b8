#include "Agent/Tools/PythonRuntime/PythonRuntimePaths.hpp"

#include "Platform/Crypto.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Paths.hpp"
#include "Platform/UnicodeProperties.hpp"

namespace tolvin {

PythonRuntimePaths::PythonRuntimePaths(std::optional<Path> base)
    : baseURL(base ? std::move(*base) : Paths::applicationSupportDirectory() / "python")
    , runtimesURL(baseURL / "runtimes")
    , envsURL(baseURL / "envs")
    , downloadsURL(baseURL / "downloads")
    , statusURL(baseURL / "runtime-status.json")
    , activeRuntimeURL(baseURL / "active-runtime.json")
{
}

PythonRuntimePaths::Path PythonRuntimePaths::runtimeDirectory(std::string_view runtimeVersion, std::string_view arch) const
{
    return runtimesURL / (safePathToken(runtimeVersion) + "-" + safePathToken(arch));
}

PythonRuntimePaths::Path PythonRuntimePaths::projectEnvironmentDirectory(const Path& project) const
{
    auto path = FileSystem::standardized(std::filesystem::absolute(project)).string();
    if (path.size() > 1 && path.ends_with('/'))
        path.pop_back();
    return envsURL / sha256Hex(path).substr(0, 16);
}

PythonRuntimePaths::Path PythonRuntimePaths::projectSitePackagesDirectory(const Path& project) const
{
    return projectEnvironmentDirectory(project) / "site-packages";
}

PythonRuntimePaths::Path PythonRuntimePaths::appending(const Path& base, std::string_view relative)
{
    while (relative.starts_with('/'))
        relative.remove_prefix(1);
    return base / relative;
}

std::string PythonRuntimePaths::safePathToken(std::string_view text)
{
    std::string token;
    for (const char32_t scalar : unicode::scalars(text)) {
        const bool isKept = unicode::isLetterMarkOrNumber(scalar) || scalar == U'-' || scalar == U'.' || scalar == U'_';
        token += isKept ? unicode::utf8(scalar) : "-";
    }
    const size_t first = token.find_first_not_of('-');
    if (first == std::string::npos)
        return {};
    return token.substr(first, token.find_last_not_of('-') - first + 1);
}

} // namespace tolvin

/*
 * Checks that a source tree keeps to a declared graph of folders. The graph itself is checked
 * first, for unknown dependencies and cycles; then each source file under the declared top folders
 * is matched to its owning component and read line by line for includes and system calls. Quoted
 * includes are resolved to a file in the tree and judged by that file's owner, angled ones by the
 * standard headers and the component's allowed prefixes. Problems are collected as violations
 * rather than thrown; only reading the graph file throws.
 */
#include "LayeringCheck.hpp"

#include "StandardHeaders.hpp"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

namespace tolvin::layering {

namespace fs = std::filesystem;

namespace {

// Empty items are dropped: "a,,b" gives a and b, and an empty text gives an empty list.
std::vector<std::string> splitList(const std::string& text, char separator)
{
    std::vector<std::string> items;
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, separator)) {
        if (!item.empty())
            items.push_back(item);
    }
    return items;
}

// The slash test keeps Core/ModelKit/A.hpp out of Core/Model. A folder is not within itself, and
// the size test makes the index valid.
bool isWithin(const std::string& path, const std::string& folder)
{
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

bool isSourceFile(const fs::path& path)
{
    const auto extension = path.extension().string();
    return extension == ".cpp" || extension == ".hpp" || extension == ".h" || extension == ".cc";
}

// Good for one run: run() moves the collected violations out.
class Checker {
public:
    Checker(fs::path root, const std::vector<Component>& components)
        : m_root(std::move(root))
    {
        for (const auto& component : components)
            m_components.emplace(component.folder, component);
    }

    std::vector<Violation> run()
    {
        checkGraph();
        for (const auto& top : topFolders())
            scanTree(top);
        return std::move(m_violations);
    }

private:
    void report(std::string file, int line, std::string message)
    {
        m_violations.push_back({ std::move(file), line, std::move(message) });
    }

    void checkGraph()
    {
        for (const auto& [folder, component] : m_components) {
            for (const auto& dependency : component.dependencies) {
                if (!m_components.contains(dependency))
                    report(folder, 0, "declares " + dependency + ", which is not a declared folder");
            }
        }
        // A depth-first walk; meeting a folder in state 1 again means the declared dependencies
        // lead back to it.
        std::map<std::string, int> state; // 0 unvisited, 1 on the path, 2 done
        std::vector<std::string> path;
        std::function<void(const std::string&)> visit = [&](const std::string& folder) {
            state[folder] = 1;
            path.push_back(folder);
            for (const auto& dependency : m_components.at(folder).dependencies) {
                // Already reported above, and at() would throw for it if it were visited.
                if (!m_components.contains(dependency))
                    continue;
                if (state[dependency] == 1) {
                    // The cycle is the part of the path from the dependency onwards. With path
                    // App, Core/Tools, Core/Model and dependency Core/Tools, App is left out of
                    // the message.
                    auto start = std::find(path.begin(), path.end(), dependency);
                    std::string cycle;
                    for (auto it = start; it != path.end(); ++it)
                        cycle += *it + " -> ";
                    report(folder, 0, "declared dependencies form a cycle: " + cycle + dependency);
                } else if (state[dependency] == 0) {
                    visit(dependency);
                }
            }
            path.pop_back();
            // A finished folder is not entered again, so a cycle is not reported anew from each
            // folder that leads to it.
            state[folder] = 2;
        };
        for (const auto& [folder, component] : m_components) {
            if (state[folder] == 0)
                visit(folder);
        }
    }

    // The folder itself and everything reachable through its dependencies. Results are cached, and
    // the returned reference stays valid as the map grows.
    const std::set<std::string>& closure(const std::string& folder)
    {
        if (auto found = m_closures.find(folder); found != m_closures.end())
            return found->second;
        std::set<std::string> reached;
        std::vector<std::string> pending { folder };
        while (!pending.empty()) {
            auto current = pending.back();
            pending.pop_back();
            // Skipping folders already reached is what ends the loop when the graph has a cycle.
            if (!reached.insert(current).second)
                continue;
            if (auto component = m_components.find(current); component != m_components.end()) {
                for (const auto& dependency : component->second.dependencies)
                    pending.push_back(dependency);
            }
        }
        return m_closures.emplace(folder, std::move(reached)).first->second;
    }

    // The first path component of every declared folder: the trees whose every source
    // file must belong to a declared folder.
    std::set<std::string> topFolders() const
    {
        std::set<std::string> tops;
        for (const auto& [folder, component] : m_components)
            tops.insert(folder.substr(0, folder.find('/')));
        return tops;
    }

    // The component whose folder is the longest one holding `path`.
    const Component* owner(const std::string& path) const
    {
        const Component* best = nullptr;
        for (const auto& [folder, component] : m_components) {
            // With Core/Model and Core/Model/Kit both declared, Core/Model/Kit/A.hpp belongs to
            // the second.
            if (isWithin(path, folder) && (!best || folder.size() > best->folder.size()))
                best = &component;
        }
        return best;
    }

    void scanTree(const std::string& top)
    {
        const auto base = m_root / top;
        if (!fs::is_directory(base))
            return;
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(base)) {
            if (entry.is_regular_file() && isSourceFile(entry.path()))
                files.push_back(entry.path().lexically_relative(m_root).generic_string());
        }
        // Directory iteration has no fixed order; sorting keeps the report the same between runs.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            const auto* component = owner(file);
            if (!component) {
                report(file, 0, "belongs to no declared folder; declare its folder in CMake");
                continue;
            }
            scanFile(file, *component);
        }
    }

    // Looks beside the including file first, then in the include roots in their declared order;
    // the first existing file wins.
    std::optional<std::string> resolveQuoted(const std::string& file, const Component& component, const std::string& header) const
    {
        std::vector<fs::path> candidates { fs::path(file).parent_path() / header };
        for (const auto& root : component.includeRoots)
            candidates.push_back(fs::path(root) / header);
        for (const auto& candidate : candidates) {
            // Owners are found by comparing text, so Core/Model/../Platform/Files.hpp must first
            // become Core/Platform/Files.hpp.
            auto normal = candidate.lexically_normal();
            if (fs::is_regular_file(m_root / normal))
                return normal.generic_string();
        }
        return std::nullopt;
    }

    bool allowsExternal(const Component& component, const std::string& header) const
    {
        return std::any_of(component.externalHeaders.begin(), component.externalHeaders.end(), [&](const std::string& prefix) {
            // A plain prefix match: "gtk/" admits gtk/gtk.h but not webkit/webkit.h.
            return prefix == "*" || header.rfind(prefix, 0) == 0;
        });
    }

    void scanFile(const std::string& file, const Component& component)
    {
        static const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
        static const std::regex angled(R"re(^\s*#\s*include\s*<([^>]+)>)re");
        // Calls into the operating system that belong behind Platform/.
        static const std::regex systemCall(R"re((^|[^\w.>:]|std::)(getenv|secure_getenv|setenv|unsetenv|putenv|fopen|popen|dlopen|dlsym)\s*\()re");
        std::ifstream input(m_root / file);
        std::string line;
        int number = 0;
        // Passing "*" as the header asks whether the component lists the wildcard, which also
        // lifts the ban on system calls.
        const bool mayCallSystem = allowsExternal(component, "*");
        while (std::getline(input, line)) {
            ++number;
            std::smatch match;
            if (std::regex_search(line, match, quoted)) {
                checkQuoted(file, number, component, match[1]);
                continue;
            }
            if (std::regex_search(line, match, angled)) {
                const std::string header = match[1];
                if (!isStandardHeader(header) && !allowsExternal(component, header))
                    report(file, number, "includes <" + header + ">, which is outside the standard library; only Platform/ and the loadable modules may include it");
                continue;
            }
            const auto code = line.substr(0, line.find("//"));
            // The pattern's first group holds what precedes the name, so the function is group 2.
            // A dot or > before the name rules out member calls such as stream.fopen().
            if (!mayCallSystem && std::regex_search(code, match, systemCall))
                report(file, number, "calls " + match[2].str() + "(); operating-system calls belong in Platform/");
        }
    }

    void checkQuoted(const std::string& file, int number, const Component& component, const std::string& header)
    {
        auto target = resolveQuoted(file, component, header);
        // A header found neither beside the file nor under an include root is not reported.
        if (!target)
            return;
        const auto* targetComponent = owner(*target);
        if (!targetComponent) {
            // Only files inside a scanned top folder need an owner; a target elsewhere in the
            // source root is let through.
            if (topFolders().contains(target->substr(0, target->find('/'))))
                report(file, number, "includes " + header + ", which belongs to no declared folder");
            return;
        }
        // Dependencies count transitively: if Core/Tools declares Core/Model, which declares
        // Core/Platform, Core/Tools may include from all three. The pointer comparison works
        // because owner() points into m_components, which stays unchanged after construction.
        if (targetComponent == &component || closure(component.folder).contains(targetComponent->folder))
            return;
        report(file, number, component.folder + " includes " + header + " from " + targetComponent->folder + ", which it does not declare as a dependency");
    }

    fs::path m_root;
    std::map<std::string, Component> m_components;
    std::map<std::string, std::set<std::string>> m_closures;
    std::vector<Violation> m_violations;
};

} // namespace

std::string Violation::text() const
{
    if (line == 0)
        return file + ": " + message;
    return file + ":" + std::to_string(line) + ": " + message;
}

// Each line holds folder, include roots, dependencies and external header prefixes, split by bars,
// with commas inside the last three.
std::vector<Component> readGraph(const fs::path& graphFile)
{
    std::ifstream input(graphFile);
    if (!input)
        throw std::runtime_error("cannot read " + graphFile.string());
    std::vector<Component> components;
    std::string line;
    while (std::getline(input, line)) {
        if (line.empty())
            continue;
        std::vector<std::string> fields;
        std::string::size_type start = 0;
        for (;;) {
            auto bar = line.find('|', start);
            // At the last field bar is npos and the length runs past the end, so substr takes the
            // rest. Unlike splitList, this keeps empty fields, so the count below is exact.
            fields.push_back(line.substr(start, bar - start));
            if (bar == std::string::npos)
                break;
            start = bar + 1;
        }
        if (fields.size() != 4 || fields[0].empty())
            throw std::runtime_error("malformed layering line: " + line);
        components.push_back({ fields[0], splitList(fields[1], ','), splitList(fields[2], ','), splitList(fields[3], ',') });
    }
    return components;
}

std::vector<Violation> check(const fs::path& sourceRoot, const std::vector<Component>& components)
{
    return Checker(sourceRoot, components).run();
}

} // namespace tolvin::layering

/*
 * Keeps the tools of a host in a map guarded by one mutex and lists their specs in a stable order.
 * Lookups go by the key stored at registration, while listings ask each tool for its spec again.
 * catalog() is built on allSpecs(), which does the locking and sorting for both.
 */
#include "Agent/AgentToolRegistry.hpp"

#include "Platform/Unicode.hpp"

#include <algorithm>
#include <utility>

namespace tolvin {

namespace {

void sortByName(std::vector<AgentToolSpec>& specs)
{
    // Each name is normalized once up front instead of in every comparison.
    std::vector<std::pair<std::string, AgentToolSpec>> keyed;
    keyed.reserve(specs.size());
    // std::move is only a cast here; the name is read for the key before the spec is actually
    // moved into the pair.
    for (auto& spec : specs)
        keyed.emplace_back(unicode::nfc(spec.name), std::move(spec));
    // Byte order of UTF-8 equals code-point order, so "Zoom" sorts before "add".
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    specs.clear();
    for (auto& [key, spec] : keyed)
        specs.push_back(std::move(spec));
}

} // namespace

void AgentToolRegistry::registerTool(std::shared_ptr<AgentTool> tool)
{
    std::lock_guard lock(m_mutex);
    // Runs under the lock, and the mutex is not recursive: a spec() that called back into this
    // registry would lock it twice.
    auto name = tool->spec().name;
    m_tools.insert_or_assign(std::move(name), std::move(tool));
}

bool AgentToolRegistry::replaceTool(std::string_view name, const AgentTool* expected, std::shared_ptr<AgentTool> replacement)
{
    std::lock_guard lock(m_mutex);
    auto it = m_tools.find(std::string(name));
    // A free name counts as nullptr, so one comparison covers both "still this tool" and "still
    // free". If A was expected but B has been registered since, nothing changes and B stays.
    const AgentTool* current = it == m_tools.end() ? nullptr : it->second.get();
    if (current != expected)
        return false;
    if (!replacement) {
        // Reached when the name is free and nothing is to be stored: there is no entry to remove.
        if (it == m_tools.end())
            return false;
        m_tools.erase(it);
        return true;
    }
    m_tools.insert_or_assign(std::string(name), std::move(replacement));
    return true;
}

std::shared_ptr<AgentTool> AgentToolRegistry::tool(std::string_view named) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_tools.find(std::string(named));
    return it == m_tools.end() ? nullptr : it->second;
}

std::optional<AgentToolSpec> AgentToolRegistry::spec(std::string_view name) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_tools.find(std::string(name));
    if (it == m_tools.end())
        return std::nullopt;
    return it->second->spec();
}

std::vector<AgentToolCatalogEntry> AgentToolRegistry::catalog() const
{
    std::vector<AgentToolCatalogEntry> entries;
    // No lock is taken here, because allSpecs() takes it and a second lock on the same thread
    // would be undefined behavior.
    for (auto& spec : allSpecs())
        entries.push_back(AgentToolCatalogEntry::of(std::move(spec)));
    return entries;
}

std::vector<AgentToolSpec> AgentToolRegistry::allSpecs() const
{
    std::vector<AgentToolSpec> specs;
    {
        // The inner scope releases the lock before sorting, which works on local copies only.
        std::lock_guard lock(m_mutex);
        specs.reserve(m_tools.size());
        for (const auto& [key, tool] : m_tools)
            specs.push_back(tool->spec());
    }
    sortByName(specs);
    return specs;
}

} // namespace tolvin

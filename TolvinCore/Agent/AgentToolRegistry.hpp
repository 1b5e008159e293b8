// The tools of one host by name: the one place where a tool name becomes a tool.
#pragma once

#include "Agent/AgentTool.hpp"
#include "Agent/AgentToolCatalogEntry.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tolvin {

// Safe to use from any thread: every operation runs alone under one lock. Specs are read
// inside that lock and afresh on every call, so listings always show current specs;
// tools are run by the host outside it. Nothing here fails.
class AgentToolRegistry {
public:
    AgentToolRegistry() = default;
    AgentToolRegistry(const AgentToolRegistry&) = delete;
    AgentToolRegistry& operator=(const AgentToolRegistry&) = delete;

    // Stores the tool under its spec's name at this moment; a tool already stored under
    // that name is replaced. Any name is accepted, the empty one included.
    void registerTool(std::shared_ptr<AgentTool> tool);
    // Stores `replacement` under `name` only while the tool stored there is `expected`
    // (nullptr: only while the name is free); a null `replacement` removes the entry.
    // Returns whether it changed anything. Lets a host lend a name for a while and give
    // it back without undoing a registration someone else made meanwhile. `replacement`
    // must carry `name` in its spec.
    bool replaceTool(std::string_view name, const AgentTool* expected, std::shared_ptr<AgentTool> replacement);

    // Exact, case-sensitive lookup.
    std::shared_ptr<AgentTool> tool(std::string_view named) const;
    std::optional<AgentToolSpec> spec(std::string_view name) const;

    // Sorted by name in canonical (NFC) code-point order, so the order never depends on
    // registration; names come from the current specs, not the keys.
    std::vector<AgentToolCatalogEntry> catalog() const;
    std::vector<AgentToolSpec> allSpecs() const;

private:
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, std::shared_ptr<AgentTool>> m_tools;
};

} // namespace tolvin

// The help texts and their JSON payloads, the schema document, the version line and the
// hints to where the installed tool and its documentation lie.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "TolvinCLI/TolvinCLIContext.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

enum class HelpTopic { root, project, runtime, agent, doctor, schema };

class CLIHelp {
public:
    static constexpr std::string_view validTopics = "Valid topics: project, runtime, agent, doctor, schema.";

    // Reads the program's path and working folder from the context, for the hints.
    explicit CLIHelp(const TolvinCLIContext& context) : m_context(context) { }

    // "project", "runtime", "agent", "doctor" or "schema", exactly.
    static std::optional<HelpTopic> topicNamed(std::string_view name);
    // The help as text (the root help ends with the documentation hint) or as a payload.
    std::string text(HelpTopic topic) const;
    AnyCodableValue payload(HelpTopic topic) const;

    AnyCodableValue rootHelpPayload() const;
    static AnyCodableValue projectHelpPayload();
    static AnyCodableValue runtimeHelpPayload();
    static AnyCodableValue agentHelpPayload();
    static AnyCodableValue doctorHelpPayload();
    static AnyCodableValue schemaHelpPayload();
    // {"schema_version": 1, "format": "tolvin_cli_schema", "cli": the root payload}.
    AnyCodableValue schemaDocument() const;

    // "tolvin <version> (<build>)" from the version compiled into this program.
    static std::string versionString();
    static std::string versionString(std::string_view shortVersion, std::string_view build);

    // Where the installed tool and its documentation lie, judged from the program's path.
    std::string bundledCLIExecutablePathHint() const;
    std::string bundledCLIDocsPathHint() const;

private:
    std::optional<std::string> bundledPrefix() const;

    const TolvinCLIContext& m_context;
};

} // namespace tolvin

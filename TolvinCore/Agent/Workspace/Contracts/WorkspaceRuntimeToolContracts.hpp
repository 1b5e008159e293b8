// The contracts of the live board tools (specs, shared schema pieces and the failure
// payloads that stand in for a result the desktop application could not give), shared by
// the command-line tool that forwards the calls and the application that serves them.
#pragma once

#include "Agent/AgentToolSpec.hpp"

#include <optional>
#include <string>

namespace tolvin {

// Every name, summary, schema, example and note of these tools is written once, here, so
// both sides agree byte for byte. Each function builds a fresh value; none fails.
//
// The spec functions are implemented one tool per file (CreateCardsContract.cpp, …);
// this class's own source holds the shared fragments and the failure dispatcher.
struct WorkspaceRuntimeToolContracts {
    WorkspaceRuntimeToolContracts() = delete;

    static AgentToolSpec createCardsSpec();
    static AgentToolSpec groupCardsSpec();
    static AgentToolSpec editCardsSpec();
    static AgentToolSpec deleteCardsSpec();
    static AgentToolSpec resizeCardsSpec();
    static AgentToolSpec compileHTMLSpec();
    static AgentToolSpec parsePDFSpec();
    // The live listing, which also offers the selection scope.
    static AgentToolSpec listCardMetadataSpec();
    // The listing read from the project snapshot on disk, which cannot see a selection;
    // for the core library's board tool only.
    static AgentToolSpec listCardMetadataBoardOnlySpec();

    // What the agent receives when a live tool gave no result of its own: an object in the
    // tool's output shape that shows nothing was applied. `input` is the call's arguments
    // (any kind; a non-object counts as empty); a blank or missing message becomes
    // "<tool> failed before returning a payload.". Absent for a tool without a payload.
    static std::optional<AnyCodableValue> runtimeBridgeFailurePayload(const std::string& toolName, const std::optional<AnyCodableValue>& input,
        const std::optional<std::string>& errorCode, const std::optional<std::string>& message);

    // Shared schema pieces.
    // A nullable {x, y} point of numbers.
    static AnyCodableValue nullablePointObjectSchema();
    // A nullable {width, height} size of numbers; "description" only when one is given.
    static AnyCodableValue nullableSizeObjectSchema(const std::optional<std::string>& description = std::nullopt);
    // One diagnostic of compiling an HTML card; line, column and source_url are optional.
    static AnyCodableValue workspaceCompileDiagnosticSchema();
    // One diagnostic of loading the project from disk.
    static AnyCodableValue workspaceProjectDiagnosticSchema();
    // The public-function contract of an HTML card, under the caller's description.
    static AnyCodableValue htmlPublicFunctionsSchema(const std::string& description);

    // The output of either list_card_metadata contract and its parts.
    static AnyCodableValue listCardMetadataOutputSchema();
    static AnyCodableValue listCardMetadataMetadataSchema();
    static AnyCodableValue listCardMetadataBoardHealthSchema();

private:
    static std::string normalizedRuntimeBridgeFailureMessage(const std::string& toolName, const std::optional<std::string>& message);

    // One per tool, each in its tool's file. `message` is already normalised.
    static AnyCodableValue createCardsRuntimeBridgeFailurePayload(const AnyCodableValue* input, const std::optional<std::string>& errorCode, std::string message);
    static AnyCodableValue groupCardsRuntimeBridgeFailurePayload(const AnyCodableValue* input, const std::optional<std::string>& errorCode, std::string message);
    static AnyCodableValue editCardsRuntimeBridgeFailurePayload(const AnyCodableValue* input, const std::optional<std::string>& errorCode, std::string message);
    static AnyCodableValue deleteCardsRuntimeBridgeFailurePayload(const AnyCodableValue* input, const std::optional<std::string>& errorCode, std::string message);
    static AnyCodableValue resizeCardsRuntimeBridgeFailurePayload(const AnyCodableValue* input, const std::optional<std::string>& errorCode, std::string message);
    static AnyCodableValue compileHTMLRuntimeBridgeFailurePayload(const AnyCodableValue* input, const std::optional<std::string>& errorCode, std::string message);
    static AnyCodableValue listCardMetadataRuntimeBridgeFailurePayload(const AnyCodableValue* input, const std::optional<std::string>& errorCode, std::string message);
    static AnyCodableValue parsePDFRuntimeBridgeFailurePayload(const AnyCodableValue* input, const std::optional<std::string>& errorCode, std::string message);
};

} // namespace tolvin

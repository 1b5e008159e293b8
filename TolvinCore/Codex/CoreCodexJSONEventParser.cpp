/*
 * Turns one line of agent output into a typed event in two stages: the trimmed line must parse as
 * a JSON object with a string type, then that type decides which other members are read. An
 * optional member that is missing or has the wrong type becomes an absent value and does not
 * reject the event. Nothing is kept between calls.
 */
#include "Codex/CoreCodexJSONEventParser.hpp"

#include "AgentCLI/CoreAgentCLISupport.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/NumberText.hpp"

namespace tolvin {

namespace {

// A member of another type, such as a number, reads the same as a missing one. The text is copied
// out, so the result does not depend on the parsed object staying alive.
std::optional<std::string> stringMember(const AnyCodableValue& object, std::string_view key)
{
    const auto* member = object[key];
    if (!member || !member->stringValue())
        return std::nullopt;
    return *member->stringValue();
}

// An error's message: the value itself when it is a string, or an object's "message" string.
std::optional<std::string> messageFrom(const AnyCodableValue* errorObject)
{
    if (!errorObject)
        return std::nullopt;
    if (const auto* text = errorObject->stringValue())
        return *text;
    if (errorObject->isObject())
        return stringMember(*errorObject, "message");
    return std::nullopt;
}

// A whole number as it is; another number cut toward zero; absent when the result leaves
// the signed 64-bit range or the member is no number.
std::optional<int64_t> exitCodeFrom(const AnyCodableValue* member)
{
    if (!member)
        return std::nullopt;
    // Integers are tried first because a double holds every whole number exactly only up to 2^53.
    // A value of 3.9 takes the second path and becomes 3, and -3.9 becomes -3.
    if (const auto integer = member->intValue())
        return integer;
    const auto number = member->doubleValue();
    return number ? NumberText::truncatedInteger(*number) : std::nullopt;
}

std::optional<CoreCodexJSONItem> itemFrom(const AnyCodableValue& event)
{
    const auto* item = event["item"];
    if (!item || !item->isObject())
        return std::nullopt;
    auto type = stringMember(*item, "type");
    // The type is the one member an item must have; without it parseLine reports the whole event
    // as unknown.
    if (!type)
        return std::nullopt;
    CoreCodexJSONItem result;
    result.id = stringMember(*item, "id");
    result.type = std::move(*type);
    result.text = stringMember(*item, "text");
    // Only a missing or non-string "text" gives way to "message"; an empty "text" is kept.
    if (!result.text)
        result.text = stringMember(*item, "message");
    result.command = stringMember(*item, "command");
    result.aggregatedOutput = stringMember(*item, "aggregated_output");
    result.status = stringMember(*item, "status");
    result.exitCode = exitCodeFrom((*item)["exit_code"]);
    return result;
}

} // namespace

std::optional<CoreCodexJSONEvent> CoreCodexJSONEventParser::parseLine(std::string_view line) const
{
    const auto text = CoreAgentCLISupport::trimmed(line);
    if (text.empty())
        return std::nullopt;
    const auto object = parseJSONIfValid(std::string_view(text));
    if (!object || !object->isObject())
        return std::nullopt;
    const auto type = stringMember(*object, "type");
    if (!type)
        return std::nullopt;

    if (*type == "thread.started")
        return CoreCodexJSONEvent::threadStarted(stringMember(*object, "thread_id").value_or(std::string {}));
    if (*type == "turn.started")
        return CoreCodexJSONEvent::turnStarted();
    if (*type == "turn.completed")
        return CoreCodexJSONEvent::turnCompleted();
    if (*type == "turn.failed")
        return CoreCodexJSONEvent::turnFailed(messageFrom((*object)["error"]));
    if (*type == "error") {
        // "error" is consulted only when "message" is missing altogether: a numeric "message"
        // beside a string "error" gives an error event without text.
        const auto* message = (*object)["message"];
        return CoreCodexJSONEvent::error(messageFrom(message ? message : (*object)["error"]));
    }
    if (*type == "item.started" || *type == "item.completed") {
        auto item = itemFrom(*object);
        if (!item)
            return CoreCodexJSONEvent::unknown(*type);
        if (*type == "item.started")
            return CoreCodexJSONEvent::itemStarted(std::move(*item));
        return CoreCodexJSONEvent::itemCompleted(std::move(*item));
    }
    // An unrecognised type still yields an event, so a caller can tell it from a line that holds
    // no event at all.
    return CoreCodexJSONEvent::unknown(*type);
}

} // namespace tolvin

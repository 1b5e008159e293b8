/*
 * Starts the command-line tool once per question and turns its JSON answer into plain structs. The
 * questions go through run(), which reports failure as an absent value plus an optional reason.
 * layouts() turns that into an exception, while viewport() passes the absence on, so a caller can
 * ask again until the application answers.
 */
#include "journeys/support/CommandLineTool.hpp"

#include "Platform/Process.hpp"

#include <algorithm>
#include <stdexcept>

namespace tolvin::journeys {

namespace {

// A missing value and one that is not a number both read as 0.
double number(const AnyCodableValue* value)
{
    return value ? value->numberValue().value_or(0) : 0;
}

} // namespace

// The pointer goes into the caller's vector and is good only until that vector changes or goes.
// With duplicate ids the first card wins.
const CardLayout* cardWithId(const std::vector<CardLayout>& cards, const std::string& id)
{
    const auto found = std::find_if(cards.begin(), cards.end(), [&](const CardLayout& card) { return card.id == id; });
    return found == cards.end() ? nullptr : &*found;
}

// `failure` is written only when the result is absent, so a caller's string keeps its old content
// after a success.
std::optional<AnyCodableValue> CommandLineTool::run(const std::vector<std::string>& arguments, std::string* failure) const
{
    const auto result = Process::runToCompletion(
        ProcessOptions { .executable = TOLVIN_CLI_EXECUTABLE, .arguments = arguments, .environment = m_environment }, std::chrono::seconds(120));
    if (!result.status.isSuccess()) {
        // Standard output is added as well, since a tool may explain its failure on either stream.
        if (failure)
            *failure = result.status.description() + ": " + result.standardError + result.standardOutput;
        return std::nullopt;
    }
    try {
        return AnyCodableValue::parse(result.standardOutput);
    } catch (const std::exception& error) {
        // A successful exit is not enough: output that does not parse counts as a failure, and its
        // text is kept in the reason.
        if (failure)
            *failure = std::string("unreadable answer: ") + error.what() + "\n" + result.standardOutput;
        return std::nullopt;
    }
}

std::vector<CardLayout> CommandLineTool::layouts(const std::filesystem::path& board) const
{
    std::string failure;
    const auto answer = run({ "project", "inspect", "list_card_layouts", "--project", board.string(), "--args-json", R"({"scope":"board"})" }, &failure);
    if (!answer)
        throw std::runtime_error("list_card_layouts failed: " + failure);
    std::vector<CardLayout> cards;
    const AnyCodableValue* layouts = (*answer)["layouts"];
    // An answer without a layouts array gives an empty list, whereas a failed run throws above.
    if (!layouts || !layouts->arrayValue())
        return cards;
    for (const AnyCodableValue& layout : *layouts->arrayValue()) {
        const AnyCodableValue* frame = layout["frame"];
        CardLayout card {
            .id = layout["card_id"] && layout["card_id"]->stringValue() ? *layout["card_id"]->stringValue() : std::string(),
            .frame = { { number((*frame)["x"]), number((*frame)["y"]) }, { number((*frame)["width"]), number((*frame)["height"]) } },
            .zIndex = layout["z_index"] ? layout["z_index"]->intValue().value_or(0) : 0,
        };
        // A missing or null parent_id leaves parentId absent, which marks a top-level card for
        // emptyScreenPoint().
        if (const AnyCodableValue* parent = layout["parent_id"]; parent && parent->stringValue())
            card.parentId = *parent->stringValue();
        cards.push_back(std::move(card));
    }
    return cards;
}

std::optional<Viewport> CommandLineTool::viewport(const std::filesystem::path& board) const
{
    const auto answer = run({ "runtime", "inspect", "viewport_state", "--project", board.string() });
    // An answer without a centre is treated like no answer.
    if (!answer || !(*answer)["center"])
        return std::nullopt;
    const AnyCodableValue* folder = (*answer)["folder_id"];
    return Viewport { { number((*(*answer)["center"])["x"]), number((*(*answer)["center"])["y"]) }, number((*answer)["zoom"]),
        folder && folder->stringValue() ? std::optional(*folder->stringValue()) : std::nullopt };
}

bool CommandLineTool::validates(const std::filesystem::path& board, std::string* report) const
{
    // --json matters here: run() must be able to parse the output, or a board that passes would be
    // reported as failing.
    return run({ "project", "validate", board.string(), "--json" }, report).has_value();
}

} // namespace tolvin::journeys

// Node inputs and template placeholders of PipelineContext.

#include "Pipeline/PipelineContext.hpp"

#include "Platform/DateTime.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/JsonWriter.hpp"
#include "Platform/Regex.hpp"

#include <algorithm>
#include <charconv>

namespace tolvin {

namespace {

// Filled-in text may hold placeholders itself, so passes repeat, and this bound ends text that
// would not settle. With the input "a{{input}}" the template "{{input}}" gains one "a" a pass and
// stops with ten of them in front of "{{input}}".
constexpr int maximumTemplatePasses = 10;

// The pieces between dots, empty pieces dropped.
std::vector<std::string_view> pathPieces(std::string_view path)
{
    // The views point into the caller's string, which must outlive them. "a..b" gives "a" and "b";
    // a path of dots alone gives no pieces, and the callers then stay at the value they started
    // from.
    std::vector<std::string_view> pieces;
    while (!path.empty()) {
        const size_t dot = path.find('.');
        const auto piece = path.substr(0, dot);
        if (!piece.empty())
            pieces.push_back(piece);
        if (dot == std::string_view::npos)
            break;
        path.remove_prefix(dot + 1);
    }
    return pieces;
}

// Replaces every occurrence, never looking into text it has put in.
void replaceAll(std::string& text, std::string_view placeholder, std::string_view replacement)
{
    // The placeholder must not be empty: find would match at each position, and with an empty
    // replacement the loop would not advance.
    for (size_t position = text.find(placeholder); position != std::string::npos;
         position = text.find(placeholder, position + replacement.size()))
        text.replace(position, placeholder.size(), replacement);
}

// The placeholders and their captured names, read before the text changes.
std::vector<std::pair<std::string, std::string>> placeholders(const Regex& pattern, const std::string& text)
{
    // Copies, since the callers rewrite the text while going through the list. A placeholder
    // written twice is listed twice; the first replaceAll fills both places. A pattern passed in
    // must have a group 1 that takes part in each match, as both groups are dereferenced.
    std::vector<std::pair<std::string, std::string>> found;
    for (const auto& match : pattern.allMatches(text))
        found.emplace_back(std::string(*match.group(0)), std::string(*match.group(1)));
    return found;
}

std::optional<size_t> arrayIndex(std::string_view piece, size_t count)
{
    size_t index = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), index);
    // The whole piece has to be a number below count: with count 3, "2" gives 2, while "3", "1a",
    // "-1" and a number too large for size_t give nothing.
    if (error != std::errc() || end != piece.data() + piece.size() || index >= count)
        return std::nullopt;
    return index;
}

// Strings without quotes, numbers and booleans as written, containers as compact JSON;
// null has no text.
std::optional<std::string> filePropertyText(const AnyCodableValue& value)
{
    switch (value.kind()) {
    case AnyCodableValue::Kind::null:
        return std::nullopt;
    case AnyCodableValue::Kind::string:
        return *value.stringValue();
    case AnyCodableValue::Kind::boolean:
        return *value.boolValue() ? "true" : "false";
    case AnyCodableValue::Kind::integer:
        return std::to_string(*value.intValue());
    case AnyCodableValue::Kind::floating:
        return jsonNumberText(*value.doubleValue());
    case AnyCodableValue::Kind::array:
    case AnyCodableValue::Kind::object:
        break;
    }
    return value.serialized();
}

const Regex& inputPathPattern()
{
    static const Regex pattern = Regex::fixed(R"(\{\{input\.([a-zA-Z0-9_.]+)\}\})");
    return pattern;
}

const Regex& variablePattern()
{
    static const Regex pattern = Regex::fixed(R"(\{\{var\.([a-zA-Z0-9_]+)\}\})");
    return pattern;
}

const Regex& filePattern()
{
    // Dots may only stand between names here, so "{{files.a..b}}" is not matched and stays as
    // written, whereas the input pattern accepts such a path.
    static const Regex pattern = Regex::fixed(R"(\{\{files\.([a-zA-Z0-9_]+(?:\.[a-zA-Z0-9_]+)*)\}\})");
    return pattern;
}

} // namespace

std::optional<NodeOutput> PipelineContext::resolve(const NodeRef& ref) const
{
    const auto& outputs = nodeOutputs.get();
    const auto output = outputs.find(ref.nodeID);
    if (output == outputs.end())
        return std::nullopt;
    if (!ref.outputKey)
        return output->second;
    return output->second[*ref.outputKey];
}

NodeOutput PipelineContext::resolveInputs(const std::vector<NodeRef>& refs, const std::optional<Uuid>& forNodeID) const
{
    if (refs.size() == 1)
        return resolve(refs.front()).value_or(NodeOutput::empty());
    if (refs.empty()) {
        if (const auto& input = branchInput.get())
            return *input;
        if (forNodeID) {
            if (const auto own = nodeOutputs.get().find(*forNodeID); own != nodeOutputs.get().end())
                return own->second;
        }
        return NodeOutput::empty();
    }
    JsonObject combined;
    for (const auto& ref : refs) {
        const auto output = resolve(ref);
        auto json = output ? output->asJSON() : std::nullopt;
        // A reference with no output or no JSON form is left out, so the object can have fewer
        // members than there are references, or none.
        if (!json)
            continue;
        auto key = ref.outputKey ? *ref.outputKey : ref.nodeID.lowercaseString().substr(0, 8);
        combined.set(std::move(key), std::move(*json));
    }
    return NodeOutput::json(std::move(combined));
}

std::string PipelineContext::resolveTemplate(std::string_view templateText, const NodeOutput& input) const
{
    std::string text(templateText);
    if (text.empty())
        return text;
    for (int pass = 0; pass < maximumTemplatePasses; ++pass) {
        // Read once a pass, so the timestamps filled in together agree.
        const auto timestamp = DateTime::formatISO8601(std::chrono::system_clock::now());
        auto next = resolvePass(text, input, timestamp);
        const bool hasChanged = next != text;
        text = std::move(next);
        if (!hasChanged)
            break;
    }
    return text;
}

// Each step sees what the steps before it put in, while a placeholder of an earlier kind waits for
// the next pass. With the input "hi" and a variable a holding "{{input}}", "{{var.a}}" becomes
// "{{input}}" in pass one and "hi" in pass two; pass three changes nothing and ends the loop.
std::string PipelineContext::resolvePass(std::string text, const NodeOutput& input, const std::string& timestamp) const
{
    if (const auto inputText = textOf(input))
        replaceAll(text, "{{input}}", *inputText);

    for (const auto& [placeholder, path] : placeholders(inputPathPattern(), text)) {
        if (const auto value = resolveFieldPath(path, input))
            replaceAll(text, placeholder, *value);
    }

    for (const auto& [placeholder, name] : placeholders(variablePattern(), text)) {
        const auto variable = variables.get().find(name);
        if (variable == variables.get().end())
            continue;
        if (const auto value = textOf(variable->second))
            replaceAll(text, placeholder, *value);
    }

    for (const auto& [placeholder, path] : placeholders(filePattern(), text)) {
        if (!fileRegistry)
            break;
        // The file name ends at the first dot: "report.rows.0" asks for the file "report" and the
        // path "rows.0" inside it. Without a dot the whole text is the name.
        const size_t dot = path.find('.');
        const auto content = fileRegistry->fileContent(std::string_view(path).substr(0, dot));
        if (!content)
            continue;
        if (dot == std::string::npos) {
            replaceAll(text, placeholder, *content);
            continue;
        }
        if (const auto value = resolveFilePropertyPath(std::string_view(path).substr(dot + 1), *content))
            replaceAll(text, placeholder, *value);
    }

    replaceAll(text, "{{timestamp}}", timestamp);
    return text;
}

std::optional<std::string> PipelineContext::resolveFieldPath(std::string_view path, const NodeOutput& output) const
{
    NodeOutput current = output;
    for (const auto piece : pathPieces(path)) {
        auto member = current[piece];
        if (!member)
            return std::nullopt;
        current = std::move(*member);
    }
    return textOf(current);
}

std::optional<std::string> PipelineContext::resolveFilePropertyPath(std::string_view path, std::string_view content)
{
    const auto parsed = parseJSONIfValid(content);
    if (!parsed || !(parsed->isObject() || parsed->isArray()))
        return std::nullopt;
    // Points into parsed, which lives until filePropertyText has copied the text out.
    const AnyCodableValue* current = &*parsed;
    for (const auto piece : pathPieces(path)) {
        // An object's member named "0" is found here; a number serves as an index only in an
        // array. In {"rows":[{"id":7}]} the path "rows.0.id" goes through the member rows, element
        // 0 and the member id to "7".
        if (const auto* member = (*current)[piece]) {
            current = member;
            continue;
        }
        const auto* elements = current->arrayValue();
        const auto index = elements ? arrayIndex(piece, elements->size()) : std::nullopt;
        if (!index)
            return std::nullopt;
        current = &(*elements)[*index];
    }
    return filePropertyText(*current);
}

} // namespace tolvin

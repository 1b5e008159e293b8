/*
 * Turns a node's settings and input into one chat request, sends it and converts the answer. Text
 * for prompts, messages, images and the schema comes from the node itself or from a binding, which
 * is either a script run on the input or a registry entry. A non-blank messages text takes
 * precedence over the prompts, and either route yields the messages together with a flag for image
 * content. That flag and the search setting decide which model may serve the request, so the
 * messages must be prepared before a client is picked. A stream handler in the context switches
 * the sending to chunks.
 */
#include "Pipeline/Execution/ExecutableNode.hpp"

#include "Pipeline/JSRuntime.hpp"
#include "Pipeline/LLMModelRegistry.hpp"
#include "Pipeline/PipelineError.hpp"
#include "Platform/CodingError.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/NumberText.hpp"
#include "Platform/Regex.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <set>

namespace tolvin {

namespace {

using Part = ChatMessage::Part;

// The kinds of part a messages text may hold; "imageURL" is another spelling of "image_url".
enum class PipelineMessagePartKind { text, imageURL, imageURLCamel };

} // namespace

// An explicit specialization cannot sit inside the unnamed namespace, so that namespace is closed
// above and reopened below. It also has to come before decodeMessagePart, which decodes this enum.
template<>
struct EnumTraits<PipelineMessagePartKind> {
    static constexpr std::string_view name = "PartKind";
    static constexpr std::array values {
        std::pair { PipelineMessagePartKind::text, std::string_view("text") },
        std::pair { PipelineMessagePartKind::imageURL, std::string_view("image_url") },
        std::pair { PipelineMessagePartKind::imageURLCamel, std::string_view("imageURL") },
    };
};

namespace {

// One element of a node's messages text; decoded only.
struct PipelineMessage {
    struct MessagePart {
        PipelineMessagePartKind kind = PipelineMessagePartKind::text;
        // The text itself or the image's address, depending on the kind.
        std::string value;
    };

    ChatMessage::Role role = ChatMessage::Role::user;
    // Required even when `parts` is given.
    std::string content;
    // Empty when the key is absent or null; chatMessage treats an empty list the same way and uses
    // the content.
    std::optional<std::vector<MessagePart>> parts;
};

// Reads a JSON array element by element, each error prefixed with its index.
template<typename Element, typename DecodeElement>
std::vector<Element> decodeList(const AnyCodableValue& value, DecodeElement&& decodeElement)
{
    const auto* elements = value.arrayValue();
    if (!elements)
        throwTypeMismatch("Array<Any>", value);
    std::vector<Element> list;
    for (size_t index = 0; index < elements->size(); ++index) {
        try {
            list.push_back(decodeElement((*elements)[index]));
        } catch (const DecodingError& error) {
            // Prefixes are added from the inside out. A fault in the second part of the first
            // message gets index 1 here, then "parts" in decodePipelineMessage, then index 0 here
            // again, so the finished path reads from the outermost element inwards.
            throw error.prefixed(codingIndexStep(index));
        }
    }
    return list;
}

PipelineMessage::MessagePart decodeMessagePart(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    return { reader.decode<PipelineMessagePartKind>("type"), reader.decode<std::string>("value") };
}

PipelineMessage decodePipelineMessage(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    PipelineMessage message {
        .role = reader.decode<ChatMessage::Role>("role"),
        .content = reader.decode<std::string>("content"),
    };
    if (const auto* parts = reader.raw("parts"); parts && !parts->isNull()) {
        try {
            message.parts = decodeList<PipelineMessage::MessagePart>(*parts, decodeMessagePart);
        } catch (const DecodingError& error) {
            throw error.prefixed("parts");
        }
    }
    return message;
}

// Non-empty parts take the place of the content, which is then not sent. Parts with an empty value
// are left out.
ChatMessage chatMessage(const PipelineMessage& message)
{
    if (!message.parts || message.parts->empty())
        return ChatMessage(message.role, message.content);
    std::vector<Part> parts;
    for (const auto& part : *message.parts) {
        if (part.value.empty())
            continue;
        if (part.kind == PipelineMessagePartKind::text)
            parts.push_back(ChatMessage::TextPart { part.value });
        else
            parts.push_back(ChatMessage::ImageURLPart { part.value });
    }
    return ChatMessage(message.role, std::move(parts));
}

std::vector<ChatMessage> decodeMessages(std::string_view text)
{
    if (!unicode::isValidUTF8(text))
        throw PipelineError::invalidInput("Invalid UTF-8 for messages JSON");
    // Errors from parsing or from a wrong element pass on to the caller; no partial list is
    // returned.
    const auto value = AnyCodableValue::parse(unicode::trimmingWhitespace(text));
    std::vector<ChatMessage> messages;
    for (const auto& message : decodeList<PipelineMessage>(value, decodePipelineMessage))
        messages.push_back(chatMessage(message));
    return messages;
}

bool isBlank(std::string_view text)
{
    return unicode::trimmingWhitespace(text).empty();
}

// The field's own text, replaced by what the binding yields when it yields something.
std::string buildRawPrompt(const std::optional<std::string>& text, const std::optional<FieldBinding>& binding,
    const std::optional<AnyCodableValue>& inputJSON, const PipelineContext& context)
{
    std::string raw = text.value_or("");
    if (!binding)
        return raw;
    // Stays unset when a registry binding meets a context without a registry, and the field's own
    // text is then used.
    std::optional<std::string> bound;
    if (const auto code = binding->scriptCode())
        bound = JSRuntime::evaluateToString(*code, inputJSON, context.fileRegistry.get());
    else if (context.fileRegistry)
        bound = context.fileRegistry->fileContent(*binding->registryID());
    // A bound empty string counts as a value and replaces the field's own text; the text survives
    // only when the binding gives nothing at all.
    return bound ? std::move(*bound) : raw;
}

// The image a file's content describes: its "dataURI", its "url", or its "base64" as a
// JPEG data URI, the first that is a non-empty string.
std::optional<std::string> extractImageURL(std::string_view content)
{
    const auto trimmed = unicode::trimmingWhitespace(content);
    // Plain addresses and bare image data do not start with a brace, so they skip the JSON parse
    // and callers use them as they are.
    if (!trimmed.starts_with('{'))
        return std::nullopt;
    const auto parsed = parseJSONIfValid(std::string_view(trimmed));
    if (!parsed || !parsed->isObject())
        return std::nullopt;
    for (const auto* key : { "dataURI", "url", "base64" }) {
        const auto* member = (*parsed)[key];
        const auto* text = member ? member->stringValue() : nullptr;
        if (!text || text->empty())
            continue;
        // The loop variable is a character pointer, so it is wrapped to compare the characters
        // instead of the addresses.
        if (std::string_view(key) == "base64")
            return "data:image/jpeg;base64," + *text;
        return *text;
    }
    return std::nullopt;
}

// Gives the text to send as the image address, or nothing when the source cannot be resolved.
// Content that extractImageURL cannot read is passed on whole, so a file or script may hold a bare
// address instead of an image object.
std::optional<std::string> resolveImageString(const LLMRequestNode::ImageAttachment::ImageSource& source,
    const std::optional<AnyCodableValue>& inputJSON, const PipelineContext& context)
{
    using ImageSource = LLMRequestNode::ImageAttachment::ImageSource;
    if (const auto* url = std::get_if<ImageSource::URLSource>(&source.value))
        return url->url;
    const auto* registry = context.fileRegistry.get();
    if (const auto* file = std::get_if<ImageSource::ImportedFileSource>(&source.value)) {
        const auto content = registry ? registry->fileContent(file->fileName) : std::nullopt;
        if (!content)
            return std::nullopt;
        return extractImageURL(*content).value_or(*content);
    }
    // The source is neither an address nor an imported file at this point, so std::get relies on a
    // field binding being the remaining choice.
    const auto& binding = std::get<ImageSource::FieldBindingSource>(source.value).binding;
    std::optional<std::string> result;
    if (const auto code = binding.scriptCode())
        result = JSRuntime::evaluateToString(*code, inputJSON, registry);
    else if (registry)
        result = registry->fileContent(*binding.registryID());
    if (!result || result->empty())
        return std::nullopt;
    return extractImageURL(*result).value_or(*result);
}

// Each usable image once, preceded by its description when it has one.
std::vector<Part> resolveImageAttachments(const LLMRequestNode& node, const std::optional<AnyCodableValue>& inputJSON, const PipelineContext& context)
{
    std::vector<Part> parts;
    std::set<std::string, std::less<>> seen;
    for (const auto& attachment : node.imageAttachments) {
        const auto text = resolveImageString(attachment.source, inputJSON, context);
        // An attachment that cannot be resolved is skipped without failing the request.
        if (!text)
            continue;
        auto trimmed = unicode::trimmingWhitespace(*text);
        // Comparison is on trimmed text, so " a.png" and "a.png" are one image. The test stands
        // before the description is added, which means a repeated image loses its description too.
        if (trimmed.empty() || !seen.insert(trimmed).second)
            continue;
        if (attachment.description) {
            if (auto description = unicode::trimmingWhitespace(*attachment.description); !description.empty())
                parts.push_back(ChatMessage::TextPart { std::move(description) });
        }
        parts.push_back(ChatMessage::ImageURLPart { std::move(trimmed) });
    }
    return parts;
}

// The image references of a prompt, "images[2].url" for "{{input.images[2].url}}", each once.
std::vector<std::string> extractImageReferences(std::string_view text)
{
    // Built on first use and shared by later calls. The match is strict: spaces inside the braces,
    // as in "{{ input.images[0].url }}", are not accepted. Group 1 leaves out the braces and
    // "input.", so the path starts at the root of the input JSON.
    static const Regex pattern = Regex::fixed(R"(\{\{input\.(images\[\d+\]\.url)\}\})");
    std::vector<std::string> references;
    for (const auto& match : pattern.allMatches(text)) {
        std::string reference(*match.group(1));
        if (std::find(references.begin(), references.end(), reference) == references.end())
            references.push_back(std::move(reference));
    }
    return references;
}

using PathComponent = std::variant<std::string, int64_t>;

// "a.b[2].c" as key a, key b, index 2, key c. Index text that is no decimal integer is
// dropped; an unclosed bracket ends the path.
std::vector<PathComponent> parseFieldPath(std::string_view path)
{
    std::vector<PathComponent> components;
    std::string pending;
    // Ends the key being collected. An empty key is not stored, so "a..b" gives just a and b, and
    // the dot after a bracket adds nothing.
    const auto flush = [&] {
        if (!pending.empty())
            components.emplace_back(std::exchange(pending, {}));
    };
    for (size_t position = 0; position < path.size(); ++position) {
        const char character = path[position];
        if (character == '.') {
            flush();
        } else if (character == '[') {
            flush();
            const size_t close = path.find(']', position + 1);
            // For "images[2].url" this is "2". Without a closing bracket it is the rest of the
            // path, so "a[2" still gives key a and index 2 before the return below.
            const auto indexText = path.substr(position + 1, close == std::string_view::npos ? std::string_view::npos : close - position - 1);
            if (const auto index = NumberText::parseInteger(indexText); index && !indexText.empty())
                components.emplace_back(*index);
            if (close == std::string_view::npos)
                return components;
            // Continue from the closing bracket; the loop's increment then steps over it.
            position = close;
        } else if (character != ']') {
            pending += character;
        }
    }
    flush();
    return components;
}

// Follows the path one step at a time; a step that finds nothing makes the result null. The
// pointer refers into the given value, so that value must outlive it. An empty path gives the
// value itself.
const AnyCodableValue* resolveFieldPath(const std::vector<PathComponent>& components, const AnyCodableValue* value)
{
    for (const auto& component : components) {
        if (!value)
            return nullptr;
        if (const auto* key = std::get_if<std::string>(&component))
            value = (*value)[std::string_view(*key)];
        else
            value = (*value)[std::get<int64_t>(component)];
    }
    return value;
}

// References that lead nowhere, or to something other than a non-empty string, are dropped.
// Without input JSON the list is empty. Trimming and removal of repeats are left to
// mergeImageParts.
std::vector<std::string> resolveImageReferences(const std::vector<std::string>& paths, const std::optional<AnyCodableValue>& inputJSON)
{
    std::vector<std::string> urls;
    for (const auto& path : paths) {
        const auto* value = resolveFieldPath(parseFieldPath(path), inputJSON ? &*inputJSON : nullptr);
        const auto* text = value ? value->stringValue() : nullptr;
        if (text && !text->empty())
            urls.push_back(*text);
    }
    return urls;
}

std::vector<Part> mergeImageParts(std::vector<Part> parts, const std::vector<std::string>& referencedURLs)
{
    // Starts with the attachments' addresses, which resolveImageAttachments has already trimmed,
    // so an image that is both attached and referenced is sent once, at the attachment's place.
    std::set<std::string, std::less<>> collected;
    for (const auto& part : parts) {
        if (const auto* image = std::get_if<ChatMessage::ImageURLPart>(&part))
            collected.insert(image->url);
    }
    for (const auto& url : referencedURLs) {
        auto trimmed = unicode::trimmingWhitespace(url);
        // insert copies the string, so it can still be moved into the part afterwards.
        if (!trimmed.empty() && collected.insert(trimmed).second)
            parts.push_back(ChatMessage::ImageURLPart { std::move(trimmed) });
    }
    return parts;
}

bool partsContainImages(const std::vector<Part>& parts)
{
    return std::any_of(parts.begin(), parts.end(), [](const Part& part) { return std::holds_alternative<ChatMessage::ImageURLPart>(part); });
}

bool messageListContainsImages(const std::vector<ChatMessage>& messages)
{
    return std::any_of(messages.begin(), messages.end(), [](const ChatMessage& message) { return message.parts && partsContainImages(*message.parts); });
}

// The images join the last user message, after its own parts or its text; without a user
// message they are not sent.
std::vector<ChatMessage> attach(const std::vector<Part>& parts, std::vector<ChatMessage> messages)
{
    // Searching from the back finds the last user message even when assistant messages follow it.
    const auto lastUser = std::find_if(messages.rbegin(), messages.rend(), [](const ChatMessage& message) { return message.role == ChatMessage::Role::user; });
    if (lastUser == messages.rend())
        return messages;
    std::vector<Part> combined;
    // The message is rebuilt from parts, so plain content has to become a text part first or it
    // would be lost.
    if (const auto* own = lastUser->nonEmptyParts())
        combined = *own;
    else if (!lastUser->content.empty())
        combined.push_back(ChatMessage::TextPart { lastUser->content });
    combined.insert(combined.end(), parts.begin(), parts.end());
    *lastUser = ChatMessage(ChatMessage::Role::user, std::move(combined));
    return messages;
}

// What both message modes hand back: the list to send and whether selectLLMClient must look for a
// model that accepts images.
struct PreparedMessages {
    std::vector<ChatMessage> messages;
    bool requiresVision = false;
};

PreparedMessages messagesModeMessages(const LLMRequestNode& node, const std::string& messagesText, const std::string& resolvedSystem,
    const NodeOutput& input, const std::optional<AnyCodableValue>& inputJSON, const PipelineContext& context)
{
    // Placeholders are filled in before the JSON is decoded, so the text has to be a valid array
    // after the replacement, not before it.
    auto messages = decodeMessages(context.resolveTemplate(messagesText, input));
    // Goes in front of the whole list, and a system message already in the text stays behind it. A
    // blank system prompt adds no message.
    if (!isBlank(resolvedSystem))
        messages.insert(messages.begin(), ChatMessage(ChatMessage::Role::system, resolvedSystem));
    const auto parts = resolveImageAttachments(node, inputJSON, context);
    if (!parts.empty())
        messages = attach(parts, std::move(messages));
    // Image parts written in the messages text count as well as attachments, so a node without
    // attachments can still need a vision model.
    const bool requiresVision = messageListContainsImages(messages) || partsContainImages(parts);
    return { std::move(messages), requiresVision };
}

PreparedMessages promptModeMessages(const LLMRequestNode& node, const std::string& rawSystem, const std::string& resolvedSystem,
    const NodeOutput& input, const std::optional<AnyCodableValue>& inputJSON, const PipelineContext& context)
{
    const auto rawUser = buildRawPrompt(node.userPromptTemplate, node.userPromptBinding, inputJSON, context);
    // References are read from the raw prompts, where the placeholders are still written out; a
    // resolved prompt would no longer show which images were named.
    auto references = extractImageReferences(rawSystem);
    const auto userReferences = extractImageReferences(rawUser);
    // An image named in both prompts is in the list twice here; mergeImageParts lets it through
    // once.
    references.insert(references.end(), userReferences.begin(), userReferences.end());
    auto resolvedUser = context.resolveTemplate(rawUser, input);
    auto parts = mergeImageParts(resolveImageAttachments(node, inputJSON, context), resolveImageReferences(references, inputJSON));

    // Added even when the system prompt is empty, unlike in messages mode.
    std::vector<ChatMessage> messages { ChatMessage(ChatMessage::Role::system, resolvedSystem) };
    const bool requiresVision = partsContainImages(parts);
    if (parts.empty()) {
        messages.emplace_back(ChatMessage::Role::user, std::move(resolvedUser));
    } else {
        // The prompt text goes ahead of the images, whose order is attachments first, then
        // references.
        parts.insert(parts.begin(), ChatMessage::TextPart { std::move(resolvedUser) });
        messages.emplace_back(ChatMessage::Role::user, std::move(parts));
    }
    return { std::move(messages), requiresVision };
}

// Gives nothing for absent text, text that does not parse and JSON that is not an object, which
// lets the caller try its next source or send no format.
std::optional<ChatRequest::ResponseFormat> schemaFormat(const std::string& name, const std::optional<std::string>& text)
{
    auto schema = parseJSONIfValid(text);
    if (!schema || !schema->isObject())
        return std::nullopt;
    return ChatRequest::ResponseFormat::jsonSchema(name, std::move(*schema->objectValue()), true);
}

// The schema text first, then the schema binding; what is not a JSON object is passed over.
std::optional<ChatRequest::ResponseFormat> buildResponseFormat(const LLMRequestNode& node, const std::optional<AnyCodableValue>& inputJSON,
    const PipelineContext& context)
{
    if (node.outputType == LLMRequestNode::OutputType::text)
        return std::nullopt;
    const auto name = node.schemaName.value_or("output");
    // Schema text that is present but unusable does not end the search; the binding below still
    // gets its turn.
    if (node.schemaJSON && !node.schemaJSON->empty()) {
        if (auto format = schemaFormat(name, node.schemaJSON))
            return format;
    }
    if (!node.schemaBinding)
        return std::nullopt;
    std::optional<std::string> text;
    if (const auto code = node.schemaBinding->scriptCode())
        text = JSRuntime::evaluateToString(*code, inputJSON, context.fileRegistry.get());
    else if (context.fileRegistry)
        text = context.fileRegistry->fileContent(*node.schemaBinding->registryID());
    return schemaFormat(name, text);
}

// The model the node names, else the first registry model with every feature the
// request needs, else the default client when it needs none.
std::shared_ptr<const LLMChatClient> selectLLMClient(const LLMRequestNode& node, PipelineContext& context, bool requiresVision)
{
    if (node.modelID) {
        // A named model without a client is no error by itself: the choice goes on by features as
        // if no model had been named.
        if (auto client = context.llmClientForModelID(node.modelID))
            return client;
    }
    // One model has to cover the whole set. With search enabled and an image attached, a model
    // with web search alone is passed over, and two models are not combined.
    LLMFeatureSet required;
    if (node.enableSearch)
        required.insert(LLMFeature::webSearch);
    if (requiresVision)
        required.insert(LLMFeature::vision);
    if (!required.empty() && context.modelRegistry) {
        // Held in a local so that the iterator found below stays valid while its id is used.
        const auto models = context.modelRegistry->models();
        const auto model = std::find_if(models.begin(), models.end(), [&](const LLMModelDefinition& candidate) {
            // std::includes needs both ranges sorted in the same order, so the feature set has to
            // remain an ordered container.
            return std::includes(candidate.features.begin(), candidate.features.end(), required.begin(), required.end());
        });
        if (model != models.end()) {
            // Only the first match is tried; when it has no client, the errors below follow.
            if (auto client = context.llmClientForModelID(model->id))
                return client;
        }
    }
    // A needed feature is not quietly given up by using the default client. When search and vision
    // are both needed, the search error is the one thrown.
    if (node.enableSearch)
        throw PipelineError::invalidInput("LLMRequest '" + node.name + "' requires web search, but no web-search model is configured");
    if (requiresVision)
        throw PipelineError::invalidInput("LLMRequest '" + node.name + "' requires vision (image input), but no vision model is configured");
    if (!context.llmClient)
        throw PipelineError::missingService("llmClient");
    return context.llmClient;
}

// Streams to the context's handler when it has one, chunk by chunk as they arrive.
ChatResponse sendLLMRequest(const LLMRequestNode& node, const ChatRequest& request, const LLMChatClient& client, const PipelineContext& context)
{
    // Without a handler the whole answer comes back from one call.
    if (!context.llmStreamHandler)
        return client.sendChat(request);
    // The callback holds references to the handler and the node, so it is valid only for the
    // duration of the call below.
    const auto& handler = context.llmStreamHandler;
    return client.sendChatStream(request, [&](const LLMStreamChunk& chunk) { handler(LLMStreamEvent::fromChunk(chunk, node.id, node.name)); });
}

} // namespace

// Builds the chat request (messages or prompts, images, schema, search and reasoning),
// picks a client, sends it and outputs the answer: parsed JSON for a structured answer
// that has JSON text, else the answer text.
NodeOutput execute(const LLMRequestNode& node, const NodeOutput& input, PipelineContext& context)
{
    // Converted once and shared by the scripts of all bindings and by the image references.
    const auto inputJSON = input.asJSON();
    const bool isStreaming = static_cast<bool>(context.llmStreamHandler);
    // The raw form is kept beside the resolved one because prompt mode searches it for image
    // references.
    const auto rawSystem = buildRawPrompt(node.systemPrompt, node.systemPromptBinding, inputJSON, context);
    const auto resolvedSystem = context.resolveTemplate(rawSystem, input);

    std::optional<std::string> messagesText;
    if (node.messagesJSON || node.messagesBinding)
        messagesText = buildRawPrompt(node.messagesJSON, node.messagesBinding, inputJSON, context);
    // A messages text or binding that comes out blank falls back to the prompts instead of failing
    // as bad JSON.
    auto prepared = messagesText && !isBlank(*messagesText)
        ? messagesModeMessages(node, *messagesText, resolvedSystem, input, inputJSON, context)
        : promptModeMessages(node, rawSystem, resolvedSystem, input, inputJSON, context);

    auto responseFormat = buildResponseFormat(node, inputJSON, context);
    // Reads the vision flag, so it has to follow the preparation of the messages. With no suitable
    // model it throws before anything is sent.
    const auto client = selectLLMClient(node, context, prepared.requiresVision);

    // The stream flag is taken from the same handler test that sendLLMRequest makes, so the
    // request agrees with the call used to send it.
    ChatRequest request {
        .messages = std::move(prepared.messages),
        .temperature = node.temperature,
        .maxTokens = node.maxTokens,
        .stream = isStreaming,
        .responseFormat = std::move(responseFormat),
        .promptCacheKey = node.promptCacheKey,
    };
    // The search tool and the responses API type are set together; other requests leave both at
    // their defaults.
    if (node.enableSearch) {
        request.responseTools = { ChatRequest::Tool::webSearchPreview };
        request.apiType = LLMConfiguration::APIType::responses;
    }
    if (node.enableReasoning)
        request.reasoningEffort = "low";
    if (isStreaming)
        request.reasoningSummary = "auto";

    const auto response = sendLLMRequest(node, request, *client, context);
    // A structured node whose answer has no JSON text outputs a plain string, so a later node
    // cannot count on JSON. JSON text that does not parse throws.
    if (node.outputType == LLMRequestNode::OutputType::structured && response.jsonText)
        return NodeOutput::json(AnyCodableValue::parse(*response.jsonText));
    return NodeOutput::string(response.rawText);
}

} // namespace tolvin

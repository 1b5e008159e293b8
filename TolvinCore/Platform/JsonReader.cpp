// Reads JSON text into AnyCodableValue with simdjson's on-demand parser.
#include "Platform/AnyCodableValue.hpp"
#include "Platform/JsonParseLettingGo.hpp"

#include "Platform/CodingError.hpp"
#include "Platform/ParallelBatches.hpp"
#include "Platform/Unicode.hpp"

#include <simdjson.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <new>
#include <unordered_map>

namespace tolvin {

namespace {

using simdjson::ondemand::json_type;

[[noreturn]] void throwInvalidJSON()
{
    throw DecodingError::dataCorrupted("The given data was not valid JSON.");
}

template<typename T>
T check(simdjson::simdjson_result<T>&& result)
{
    T value;
    if (std::move(result).get(value) != simdjson::SUCCESS)
        throwInvalidJSON();
    return value;
}

std::string_view check(std::string_view value)
{
    return value;
}

// Whole numbers within the signed 64-bit range are integers, whether written 1, 1.0 or 1e0.
AnyCodableValue numberFromDouble(double value)
{
    if (auto integer = AnyCodableValue(value).jsonIntegerValue())
        return *integer;
    return value;
}

bool isJSONNumberGrammar(std::string_view text)
{
    size_t i = 0;
    auto digit = [&](size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
    if (i < text.size() && text[i] == '-')
        ++i;
    if (!digit(i))
        return false;
    if (text[i] == '0')
        ++i;
    else
        while (digit(i))
            ++i;
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (!digit(i))
            return false;
        while (digit(i))
            ++i;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (!digit(i))
            return false;
        while (digit(i))
            ++i;
    }
    return i == text.size();
}

// Integers beyond 64 bits become the nearest double.
AnyCodableValue numberFromToken(std::string_view token)
{
    while (!token.empty() && (token.back() == ' ' || token.back() == '\n' || token.back() == '\r' || token.back() == '\t'))
        token.remove_suffix(1);
    if (!isJSONNumberGrammar(token))
        throwInvalidJSON();
    if (token.find_first_of(".eE") == std::string_view::npos) {
        int64_t integer = 0;
        auto result = std::from_chars(token.data(), token.data() + token.size(), integer);
        if (result.ec == std::errc() && result.ptr == token.data() + token.size())
            return integer;
    }
    double value = 0;
    auto result = std::from_chars(token.data(), token.data() + token.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value))
        throwInvalidJSON();
    return numberFromDouble(value);
}

template<typename Source>
AnyCodableValue numberFrom(Source& source)
{
    simdjson::ondemand::number number;
    if (source.get_number().get(number) != simdjson::SUCCESS)
        return numberFromToken(check(source.raw_json_token()));
    switch (number.get_number_type()) {
    case simdjson::ondemand::number_type::signed_integer:
        return number.get_int64();
    case simdjson::ondemand::number_type::unsigned_integer: {
        uint64_t value = number.get_uint64();
        if (value <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return static_cast<int64_t>(value);
        return static_cast<double>(value);
    }
    case simdjson::ondemand::number_type::floating_point_number:
        break;
    }
    return numberFromDouble(number.get_double());
}

// `depth` counts the containers around the value being read. A value more than
// maximumNestingDepth levels down is refused before it is looked at, as the DOM parser
// refuses it, so the on-demand iterator never goes deeper either.
AnyCodableValue convert(simdjson::ondemand::value value, size_t depth);

// Elements and members are gathered on per-thread stacks shared by every nesting level,
// so each container is allocated once at its final size.
thread_local JsonArray elementStack;
thread_local std::vector<JsonObject::Member> memberStack;

AnyCodableValue convertArray(simdjson::ondemand::array array, size_t depth)
{
    const size_t base = elementStack.size();
    for (auto element : array) {
        AnyCodableValue value = convert(check(std::move(element)), depth);
        elementStack.push_back(std::move(value));
    }
    JsonArray elements(std::make_move_iterator(elementStack.begin() + std::ptrdiff_t(base)), std::make_move_iterator(elementStack.end()));
    elementStack.resize(base);
    return elements;
}

// Builds one object of a known member count. A repeated key keeps its last value, in the
// position of its first occurrence; small objects look keys up linearly, large ones index
// them.
class ObjectBuilder {
public:
    explicit ObjectBuilder(size_t count, JsonArena* arena = nullptr)
        : m_object(JsonObject::allocator_type(arena))
    {
        // Reserving the final size keeps the indexed keys in place.
        m_object.reserve(count);
        if (count > linearLimit)
            m_index.reserve(count);
    }

    void add(std::string&& key, AnyCodableValue&& value) { slot(key) = std::move(value); }

    // The place for the member `key`: a new one, or the earlier member of that key.
    AnyCodableValue& slot(std::string_view key)
    {
        if (m_object.size() < linearLimit && m_index.empty()) {
            if (auto* existing = m_object.find(key))
                return *existing;
            return m_object.appendUnchecked(std::string(key), {});
        }
        if (m_index.empty()) {
            for (auto& member : m_object)
                m_index.emplace(member.first, &member.second);
        }
        if (auto it = m_index.find(key); it != m_index.end())
            return *it->second;
        AnyCodableValue& value = m_object.appendUnchecked(std::string(key), {});
        m_index.emplace((m_object.end() - 1)->first, &value);
        return value;
    }

    JsonObject finish() { return std::move(m_object); }

private:
    static constexpr size_t linearLimit = 16;
    JsonObject m_object;
    std::unordered_map<std::string_view, AnyCodableValue*> m_index;
};

JsonObject takeMembers(size_t base)
{
    ObjectBuilder builder(memberStack.size() - base);
    for (size_t i = base; i < memberStack.size(); ++i)
        builder.add(std::move(memberStack[i].first), std::move(memberStack[i].second));
    memberStack.resize(base);
    return builder.finish();
}

AnyCodableValue convertObject(simdjson::ondemand::object object, size_t depth)
{
    const size_t base = memberStack.size();
    for (auto field : object) {
        auto member = check(std::move(field));
        std::string key(check(member.unescaped_key()));
        AnyCodableValue value = convert(member.value(), depth);
        memberStack.emplace_back(std::move(key), std::move(value));
    }
    return takeMembers(base);
}

AnyCodableValue convert(simdjson::ondemand::value value, size_t depth)
{
    if (depth >= AnyCodableValue::maximumNestingDepth)
        throwInvalidJSON();
    switch (check(value.type())) {
    case json_type::null:
        // A token that merely starts like null ("null1") is an error result, which the
        // implicit conversion to bool would throw as simdjson's own exception.
        if (!check(value.is_null()))
            throwInvalidJSON();
        return {};
    case json_type::boolean:
        return check(value.get_bool());
    case json_type::number:
        return numberFrom(value);
    case json_type::string:
        return std::string(check(value.get_string()));
    case json_type::array:
        return convertArray(check(value.get_array()), depth + 1);
    case json_type::object:
        return convertObject(check(value.get_object()), depth + 1);
    }
    throw DecodingError::dataCorrupted("Cannot decode AnyCodableValue");
}

// simdjson leaves tokens after a top-level scalar unchecked for some scalar kinds.
void checkNothingFollowsScalar(simdjson::ondemand::document& document, std::string_view text)
{
    std::string_view token = check(document.raw_json_token());
    size_t end = static_cast<size_t>(token.data() - text.data()) + token.size();
    if (text.find_first_not_of(" \t\r\n", end) != std::string_view::npos)
        throwInvalidJSON();
}

bool isContainer(json_type type)
{
    return type == json_type::array || type == json_type::object;
}

AnyCodableValue convertDocument(simdjson::ondemand::document& document, std::string_view text)
{
    json_type type = check(document.type());
    if (!isContainer(type))
        checkNothingFollowsScalar(document, text);
    switch (type) {
    case json_type::null:
        if (!check(document.is_null()))
            throwInvalidJSON();
        return {};
    case json_type::boolean:
        return check(document.get_bool());
    case json_type::number:
        return numberFromToken(check(document.raw_json_token()));
    case json_type::string:
        return std::string(check(document.get_string()));
    case json_type::array:
        return convertArray(check(document.get_array()), 1);
    case json_type::object:
        return convertObject(check(document.get_object()), 1);
    }
    throw DecodingError::dataCorrupted("Cannot decode AnyCodableValue");
}

// Both paths refuse text nested deeper than the one limit: the DOM parser checks it
// itself, the on-demand path above before it reads a value. The on-demand parser's own
// depth only sizes its bookkeeping, which counts the document as a level and looks one
// step past the deepest value it is handed.
template<typename Parser>
Parser parserWithDepth(size_t maximumDepth)
{
    Parser parser;
    if (parser.allocate(simdjson::SIMDJSON_PADDING, maximumDepth) != simdjson::SUCCESS)
        throw std::bad_alloc();
    return parser;
}

// The DOM parser knows every container's size up front, so it is the fast path; it
// rejects integers beyond 64 bits, which the on-demand path above reads as doubles.
// Values are built in place to spare a temporary per node.
void convertDOM(simdjson::dom::element element, AnyCodableValue& out, JsonArena* arena)
{
    using simdjson::dom::element_type;
    switch (element.type()) {
    case element_type::NULL_VALUE:
        out.emplace<std::monostate>();
        return;
    case element_type::BOOL:
        out.emplace<bool>(element.get_bool().value_unsafe());
        return;
    case element_type::INT64:
        out.emplace<int64_t>(element.get_int64().value_unsafe());
        return;
    case element_type::UINT64: {
        uint64_t value = element.get_uint64().value_unsafe();
        if (value <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            out.emplace<int64_t>(static_cast<int64_t>(value));
        else
            out.emplace<double>(static_cast<double>(value));
        return;
    }
    case element_type::DOUBLE:
        out = numberFromDouble(element.get_double().value_unsafe());
        return;
    case element_type::STRING:
        out.emplace<std::string>(element.get_string().value_unsafe());
        return;
    case element_type::ARRAY: {
        simdjson::dom::array array = element.get_array().value_unsafe();
        auto& elements = out.emplace<JsonArray>(JsonArray::allocator_type(arena));
        elements.reserve(array.size());
        for (simdjson::dom::element child : array)
            convertDOM(child, elements.emplace_back(), arena);
        return;
    }
    case element_type::OBJECT: {
        simdjson::dom::object object = element.get_object().value_unsafe();
        ObjectBuilder builder(object.size(), arena);
        for (auto field : object)
            convertDOM(field.value, builder.slot(field.key), arena);
        out.emplace<JsonObject>(builder.finish());
        return;
    }
    }
}

// Every tape slot yields at most one value in an array or half an object member, so an
// arena of this much per slot never runs short (if it did, the heap would take over).
constexpr size_t bytesPerSlot = std::max(sizeof(AnyCodableValue), (sizeof(JsonObject::Member) + 1) / 2);

size_t tapeSlots(const simdjson::dom::document& document)
{
    return document.tape[0] & simdjson::internal::JSON_VALUE_MASK;
}

// The arena of the containers one thread builds from a document, sealed when that thread
// is done with it. The builder's own reference goes with it; the containers hold theirs.
class BuildArena {
public:
    explicit BuildArena(size_t slots) : m_arena(JsonArena::create(bytesPerSlot * (slots + 1))) { }
    BuildArena(const BuildArena&) = delete;
    BuildArena& operator=(const BuildArena&) = delete;
    ~BuildArena()
    {
        m_arena->seal();
        m_arena->release();
    }

    JsonArena* get() const { return m_arena; }

private:
    JsonArena* m_arena;
};

// A long array at the top of a document (the document itself or a member of it, where a
// board keeps its cards) is converted on several threads when its elements are many and
// its tape long enough to pay for them.
constexpr size_t threadedElementsFrom = 2048;
constexpr size_t slotsPerThread = size_t(1) << 15;

// The threads that convert `element`: more than one only for a long array.
size_t conversionThreads(simdjson::dom::element element)
{
    simdjson::dom::array array;
    if (element.get_array().get(array) != simdjson::SUCCESS || array.size() < threadedElementsFrom)
        return 1;
    return parallelThreadCount(array.number_of_slots(), slotsPerThread);
}

// The elements converted together, from one arena: an arena goes once every value taken
// from it has gone, so a board whose cards are taken one by one in order gives its memory
// back as it goes rather than only with the last card.
constexpr size_t elementsPerArena = 256;

// The threads convert runs of consecutive elements into their places, each run taking its
// containers from an arena of its own, sized to the run's share of the array's tape with
// room to spare for uneven elements (the heap takes over past it); each arena is sealed
// before its thread moves on.
void convertOnThreads(simdjson::dom::array array, AnyCodableValue& out, JsonArena* arena, size_t threads)
{
    std::vector<simdjson::dom::element> children;
    children.reserve(array.size());
    for (simdjson::dom::element child : array)
        children.push_back(child);
    auto& elements = out.emplace<JsonArray>(JsonArray::allocator_type(arena));
    elements.resize(children.size());
    const size_t runs = (children.size() + elementsPerArena - 1) / elementsPerArena;
    const size_t share = array.number_of_slots() / runs;
    parallelBatches(runs, threads, 1, [&] {
        return [&](size_t run) {
            const BuildArena runArena(share + share / 2);
            for (size_t index = run * elementsPerArena; index < std::min(children.size(), (run + 1) * elementsPerArena); ++index)
                convertDOM(children[index], elements[index], runArena.get());
        };
    });
}

// Converts `element`, a value at the top of the document, giving long arrays to threads.
void convertTopValue(simdjson::dom::element element, AnyCodableValue& out, JsonArena* arena)
{
    if (size_t threads = conversionThreads(element); threads > 1)
        return convertOnThreads(element.get_array().value_unsafe(), out, arena, threads);
    convertDOM(element, out, arena);
}

void convertDOMDocument(const simdjson::dom::document& document, simdjson::dom::element root, AnyCodableValue& out)
{
    const size_t slots = tapeSlots(document);
    if (slots < 2 * slotsPerThread) {
        BuildArena arena(slots);
        return convertDOM(root, out, arena.get());
    }
    simdjson::dom::object object;
    const bool rootObject = root.get_object().get(object) == simdjson::SUCCESS;
    // The calling thread's arena leaves out what the threads build, but for the arrays'
    // own elements.
    size_t threadedSlots = 0;
    auto countThreaded = [&](simdjson::dom::element element) {
        if (conversionThreads(element) > 1) {
            simdjson::dom::array array = element.get_array().value_unsafe();
            threadedSlots += array.number_of_slots() - array.size();
        }
    };
    if (!rootObject)
        countThreaded(root);
    else
        for (auto field : object)
            countThreaded(field.value);
    BuildArena arena(slots - threadedSlots);
    if (!rootObject)
        return convertTopValue(root, out, arena.get());
    ObjectBuilder builder(object.size(), arena.get());
    for (auto field : object)
        convertTopValue(field.value, builder.slot(field.key), arena.get());
    out.emplace<JsonObject>(builder.finish());
}

} // namespace

// Documents larger than this do not keep the parser's buffers.
constexpr size_t releasedBuffersAbove = size_t(1) << 20;

namespace {

// `inPlace`: the bytes after the text are readable, so the DOM parser need not copy it.
// `letGo`: the string holding the text, emptied once the DOM holds the document (its
// strings are copied into the parser's own buffer).
AnyCodableValue parseText(std::string_view text, bool inPlace, std::string* letGo = nullptr,
    const std::function<void()>& beforeLettingGo = {})
{
    // The DOM parser may keep a large buffer per thread; that is the price of speed.
    // A failed parse leaves partial work on the stacks; start from empty ones.
    elementStack.clear();
    memberStack.clear();

    thread_local simdjson::dom::parser domParser = parserWithDepth<simdjson::dom::parser>(AnyCodableValue::maximumNestingDepth);
    simdjson::dom::element root;
    auto domError = domParser.parse(text.data(), text.size(), !inPlace).get(root);
    if (domError == simdjson::SUCCESS) {
        const size_t textSize = text.size();
        if (letGo) {
            if (beforeLettingGo)
                beforeLettingGo();
            std::string().swap(*letGo);
        }
        AnyCodableValue value;
        convertDOMDocument(domParser.doc, root, value);
        // After a large document the buffers (several times its size) are let go at once,
        // rather than kept for the rest of the thread: what parses a board goes on to build
        // from it, and small documents never reach this.
        if (textSize > releasedBuffersAbove)
            domParser = parserWithDepth<simdjson::dom::parser>(AnyCodableValue::maximumNestingDepth);
        return value;
    }
    if (domError == simdjson::UTF8_ERROR)
        throw AnyCodableValueError();
    if (domError != simdjson::NUMBER_ERROR)
        throwInvalidJSON();

    thread_local simdjson::ondemand::parser parser = parserWithDepth<simdjson::ondemand::parser>(AnyCodableValue::maximumNestingDepth + 2);
    simdjson::padded_string padded(text);
    simdjson::ondemand::document document;
    auto error = parser.iterate(padded).get(document);
    if (error == simdjson::UTF8_ERROR)
        throw AnyCodableValueError();
    if (error != simdjson::SUCCESS)
        throwInvalidJSON();
    bool container = isContainer(check(document.type()));
    AnyCodableValue value = convertDocument(document, std::string_view(padded.data(), padded.size()));
    // Anything left after a top-level array or object is trailing content; the scalar
    // readers check that themselves.
    const char* location = nullptr;
    if (container && document.current_location().get(location) == simdjson::SUCCESS)
        throwInvalidJSON();
    return value;
}

} // namespace

AnyCodableValue AnyCodableValue::parse(std::string_view text)
{
    return parseText(text, false);
}

AnyCodableValue AnyCodableValue::parseInPlace(const std::string& text)
{
    static_assert(inPlacePadding >= simdjson::SIMDJSON_PADDING);
    return parseText(text, text.capacity() - text.size() >= inPlacePadding);
}

AnyCodableValue parseLettingTextGo(std::string& text, const std::function<void()>& beforeLettingGo)
{
    return parseText(text, text.capacity() - text.size() >= AnyCodableValue::inPlacePadding, &text, beforeLettingGo);
}

AnyCodableValue AnyCodableValue::parse(const std::u16string& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t unit = text[i];
        bool lead = unit >= 0xD800 && unit <= 0xDBFF;
        bool trail = unit >= 0xDC00 && unit <= 0xDFFF;
        if (trail || (lead && (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)))
            throw AnyCodableValueError();
        if (lead)
            ++i;
    }
    return parse(unicode::fromUTF16(text));
}

void AnyCodableValue::checkJSONRoundTrip() const
{
    // One walk in the writer's order (members as they stand), without recursion: a value
    // built in code may be nested deeper than any parser would go.
    struct Pending {
        const AnyCodableValue* value;
        size_t depth; // containers around `value`
    };
    std::vector<Pending> pending { { this, 0 } };
    std::optional<double> firstNonFinite;
    bool invalidUTF8 = false;
    bool tooDeep = false;
    auto validUTF8 = [](const std::string& text) { return simdjson::validate_utf8(text.data(), text.size()); };
    while (!pending.empty()) {
        const auto [value, depth] = pending.back();
        pending.pop_back();
        tooDeep = tooDeep || depth >= maximumNestingDepth;
        switch (value->kind()) {
        case Kind::floating:
            if (!firstNonFinite && !std::isfinite(*value->doubleValue()))
                firstNonFinite = value->doubleValue();
            break;
        case Kind::string:
            invalidUTF8 = invalidUTF8 || !validUTF8(*value->stringValue());
            break;
        case Kind::array:
            for (auto it = value->arrayValue()->rbegin(); it != value->arrayValue()->rend(); ++it)
                pending.push_back({ &*it, depth + 1 });
            break;
        case Kind::object: {
            const JsonObject& object = *value->objectValue();
            for (auto it = std::make_reverse_iterator(object.end()); it != std::make_reverse_iterator(object.begin()); ++it) {
                invalidUTF8 = invalidUTF8 || !validUTF8(it->first);
                pending.push_back({ &it->second, depth + 1 });
            }
            break;
        }
        default:
            break;
        }
    }
    // In the order the round trip meets them: printing fails first, then the parser
    // checks the encoding of the whole text before its structure.
    if (firstNonFinite)
        (void)AnyCodableValue(*firstNonFinite).serialized();
    if (invalidUTF8)
        throw AnyCodableValueError();
    if (tooDeep)
        throwInvalidJSON();
}

} // namespace tolvin

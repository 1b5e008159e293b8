/*
 * Parses contract schema text and replaces references to named fragments with the fragments
 * themselves. parse() builds the whole value first, then walks it in place through objects and
 * arrays. Malformed text and unknown fragment names both surface as std::logic_error.
 */
#include "Agent/ContractSchemaText.hpp"

#include <algorithm>
#include <stdexcept>

namespace tolvin {

namespace {

// The referenced name when `value` is exactly {"$ref": "name"}.
const std::string* referenceName(const AnyCodableValue& value)
{
    const JsonObject* object = value.objectValue();
    // An object with a second member, such as {"$ref": "a", "title": "b"}, is no reference; the
    // walk treats it as an ordinary object.
    if (!object || object->size() != 1)
        return nullptr;
    const AnyCodableValue* name = object->find("$ref");
    return name ? name->stringValue() : nullptr;
}

void resolveReferences(AnyCodableValue& value, const ContractSchemaText::Fragments& fragments)
{
    if (const std::string* name = referenceName(value)) {
        // The search takes the first match, so the earlier of two fragments with the same name
        // wins.
        auto fragment = std::find_if(fragments.begin(), fragments.end(), [&](const auto& entry) { return entry.first == *name; });
        if (fragment == fragments.end())
            throw std::logic_error("Unknown schema fragment: " + *name);
        // The name points into the value being overwritten, so it must not be used after this. The
        // pasted copy is not walked, so references inside a fragment stay as they are.
        value = fragment->second;
        return;
    }
    if (JsonObject* object = value.objectValue()) {
        for (auto& member : *object)
            resolveReferences(member.second, fragments);
        return;
    }
    if (JsonArray* array = value.arrayValue()) {
        for (auto& element : *array)
            resolveReferences(element, fragments);
    }
}

} // namespace

AnyCodableValue ContractSchemaText::parse(std::string_view jsonText, const Fragments& fragments)
{
    AnyCodableValue value;
    try {
        value = AnyCodableValue::parse(jsonText);
    } catch (const std::exception& error) {
        throw std::logic_error(std::string("Malformed contract schema text: ") + error.what());
    }
    resolveReferences(value, fragments);
    return value;
}

} // namespace tolvin

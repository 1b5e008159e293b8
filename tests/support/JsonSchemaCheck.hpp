// A JSON Schema checker for exactly the keywords the registered tools' schemas use, so
// tests can hold examples and results to the schemas agents are shown.
#pragma once

#include "Platform/AnyCodableValue.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::testing {

namespace schema_check_detail {

// Callers take a null result to mean that the keyword is absent, and skip its check.
inline const AnyCodableValue* member(const AnyCodableValue& object, std::string_view key)
{
    return object[key];
}

// "number" takes integers as well as doubles. A name outside this list matches no value, so a
// misspelt type shows up as a wrong type.
inline bool matchesType(std::string_view type, const AnyCodableValue& value)
{
    if (type == "object")
        return value.isObject();
    if (type == "array")
        return value.isArray();
    if (type == "string")
        return value.isString();
    if (type == "boolean")
        return value.isBool();
    if (type == "integer")
        return value.isInt();
    if (type == "number")
        return value.isInt() || value.isDouble();
    if (type == "null")
        return value.isNull();
    return false;
}

// `type` is one name or an array of names, of which one has to match: ["string", "null"] takes a
// text or null. Array elements that aren't strings are passed over, and any other form of `type`
// matches nothing.
inline bool matchesTypeKeyword(const AnyCodableValue& type, const AnyCodableValue& value)
{
    if (const std::string* name = type.stringValue())
        return matchesType(*name, value);
    const JsonArray* names = type.arrayValue();
    return names && std::any_of(names->begin(), names->end(), [&](const AnyCodableValue& name) {
        return name.stringValue() && matchesType(*name.stringValue(), value);
    });
}

// The keywords the tool contracts keep to.
inline bool isKnownKeyword(std::string_view key)
{
    static constexpr std::array<std::string_view, 8> keywords { "type", "properties", "required", "items", "enum", "oneOf", "minItems", "description" };
    return std::find(keywords.begin(), keywords.end(), key) != keywords.end();
}

// The keywords the checker understands: the contracts' and those other tools use.
inline bool isCheckedKeyword(std::string_view key)
{
    static constexpr std::array<std::string_view, 8> others { "additionalProperties", "minLength", "maxLength", "maxItems", "minimum",
        "maximum", "exclusiveMinimum", "default" };
    return isKnownKeyword(key) || std::find(others.begin(), others.end(), key) != others.end();
}

// Characters as JSON Schema counts them: Unicode code points.
inline int64_t codePointCount(std::string_view text)
{
    // UTF-8 continuation bytes have the form 10xxxxxx; leaving them out counts each character
    // once, so "é" (C3 A9) has length 1.
    return std::count_if(text.begin(), text.end(), [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; });
}

// Appends to `violations` and goes on after a mismatch, so one call can report several. It
// descends along the value: the schema of a property the value lacks is never visited. The keyword
// operands are dereferenced unchecked, so `enum`, `required` and `oneOf` must hold arrays,
// `required` only strings, and the limits numbers.
inline void collect(const AnyCodableValue& schema, const AnyCodableValue& value, const std::string& path, std::vector<std::string>& violations)
{
    const JsonObject* keywords = schema.objectValue();
    if (!keywords) {
        violations.push_back(path + ": schema is not an object");
        return;
    }
    // Reporting unknown keywords keeps a constraint this checker can't test from passing
    // unnoticed.
    for (const auto& [key, ignored] : *keywords) {
        if (!isCheckedKeyword(key))
            violations.push_back(path + ": unsupported keyword " + key);
    }
    if (const AnyCodableValue* type = member(schema, "type"); type && !matchesTypeKeyword(*type, value))
        violations.push_back(path + ": wrong type");
    if (const AnyCodableValue* allowed = member(schema, "enum")) {
        const JsonArray& options = *allowed->arrayValue();
        if (std::find(options.begin(), options.end(), value) == options.end())
            violations.push_back(path + ": not in enum");
    }
    // Limits on length, number and item count apply only to values of their own kind: a number
    // against a string type with minLength yields just "wrong type".
    if (const std::string* text = value.stringValue()) {
        const int64_t length = codePointCount(*text);
        if (const AnyCodableValue* minLength = member(schema, "minLength"); minLength && length < *minLength->intValue())
            violations.push_back(path + ": too short");
        if (const AnyCodableValue* maxLength = member(schema, "maxLength"); maxLength && length > *maxLength->intValue())
            violations.push_back(path + ": too long");
    }
    if (const std::optional<double> number = value.doubleValue()) {
        if (const AnyCodableValue* minimum = member(schema, "minimum"); minimum && *number < *minimum->doubleValue())
            violations.push_back(path + ": below the minimum");
        if (const AnyCodableValue* maximum = member(schema, "maximum"); maximum && *number > *maximum->doubleValue())
            violations.push_back(path + ": above the maximum");
        // Unlike minimum, the bound itself is refused: 0 passes minimum 0 but not exclusiveMinimum
        // 0.
        if (const AnyCodableValue* bound = member(schema, "exclusiveMinimum"); bound && *number <= *bound->doubleValue())
            violations.push_back(path + ": not above the exclusive minimum");
    }
    if (const JsonObject* object = value.objectValue()) {
        if (const AnyCodableValue* required = member(schema, "required")) {
            for (const AnyCodableValue& name : *required->arrayValue()) {
                // Only the key's presence counts here; whether a null value will do is up to the
                // property's own schema.
                if (!object->contains(*name.stringValue()))
                    violations.push_back(path + ": missing " + *name.stringValue());
            }
        }
        const AnyCodableValue* properties = member(schema, "properties");
        const AnyCodableValue* additional = member(schema, "additionalProperties");
        // A declared property is checked against its own schema, and additionalProperties is
        // consulted only for the rest: false refuses them, an object serves as their schema. When
        // it is absent or true, undeclared properties pass silently.
        for (const auto& [key, propertyValue] : *object) {
            if (const AnyCodableValue* propertySchema = properties ? (*properties)[key] : nullptr)
                collect(*propertySchema, propertyValue, path + "." + key, violations);
            else if (additional && *additional == AnyCodableValue(false))
                violations.push_back(path + ": undeclared property " + key);
            else if (additional && additional->isObject())
                collect(*additional, propertyValue, path + "." + key, violations);
        }
    }
    if (const JsonArray* elements = value.arrayValue()) {
        if (const AnyCodableValue* minItems = member(schema, "minItems"); minItems && int64_t(elements->size()) < *minItems->intValue())
            violations.push_back(path + ": too few items");
        if (const AnyCodableValue* maxItems = member(schema, "maxItems"); maxItems && int64_t(elements->size()) > *maxItems->intValue())
            violations.push_back(path + ": too many items");
        if (const AnyCodableValue* items = member(schema, "items")) {
            for (size_t i = 0; i < elements->size(); ++i)
                collect(*items, (*elements)[i], path + "[" + std::to_string(i) + "]", violations);
        }
    }
    if (const AnyCodableValue* alternatives = member(schema, "oneOf")) {
        size_t passing = 0;
        for (const AnyCodableValue& alternative : *alternatives->arrayValue()) {
            // Each alternative gets a list of its own, so the failures of those that don't apply
            // stay out of the result. An unsupported keyword inside an alternative therefore shows
            // only as a failed match.
            std::vector<std::string> alternativeViolations;
            collect(alternative, value, path, alternativeViolations);
            passing += alternativeViolations.empty();
        }
        // Exactly one must pass; a value that fits two alternatives is as wrong as one that fits
        // none.
        if (passing != 1)
            violations.push_back(path + ": matches " + std::to_string(passing) + " oneOf alternatives");
    }
}

// Leaves out "null", which the style check accepts only as the second element of a pair.
inline bool isTypeName(const AnyCodableValue& value)
{
    static constexpr std::array<std::string_view, 6> names { "object", "array", "string", "boolean", "integer", "number" };
    const std::string* name = value.stringValue();
    return name && std::find(names.begin(), names.end(), *name) != names.end();
}

// Walks the whole schema without a value, so it also reaches parts that no example exercises.
// `enclosingProperties` are those of the object around a oneOf alternative, and null elsewhere.
inline void collectStyle(const AnyCodableValue& schema, const JsonObject* enclosingProperties, const std::string& path, std::vector<std::string>& violations)
{
    const JsonObject* keywords = schema.objectValue();
    if (!keywords) {
        violations.push_back(path + ": schema is not an object");
        return;
    }
    for (const auto& [key, ignored] : *keywords) {
        if (!isKnownKeyword(key))
            violations.push_back(path + ": unsupported keyword " + key);
    }
    const AnyCodableValue* type = member(schema, "type");
    if (type && !isTypeName(*type)) {
        const JsonArray* pair = type->arrayValue();
        // The size test comes before the indexing. Order matters too: ["string", "null"] passes,
        // while ["null", "string"] and ["string"] are reported.
        if (!pair || pair->size() != 2 || !isTypeName((*pair)[0]) || (*pair)[1] != AnyCodableValue("null"))
            violations.push_back(path + ": type is neither a name nor [name, \"null\"]");
    }
    if (const AnyCodableValue* description = member(schema, "description"); description && (!description->stringValue() || description->stringValue()->empty()))
        violations.push_back(path + ": empty description");
    // Without a type there is nothing to hold the options to, so they go unchecked.
    if (const AnyCodableValue* allowed = member(schema, "enum"); allowed && type) {
        for (const AnyCodableValue& option : *allowed->arrayValue()) {
            if (!matchesTypeKeyword(*type, option))
                violations.push_back(path + ": enum value of the wrong type");
        }
    }
    const AnyCodableValue* propertiesValue = member(schema, "properties");
    // An alternative often only lists required names, as in oneOf [{required: [a]}, {required:
    // [b]}], with a and b declared on the object around it. Properties of its own replace the
    // enclosing ones; the two aren't merged.
    const JsonObject* properties = propertiesValue ? propertiesValue->objectValue() : enclosingProperties;
    if (const AnyCodableValue* required = member(schema, "required")) {
        for (const AnyCodableValue& name : *required->arrayValue()) {
            if (!properties || !name.stringValue() || !properties->contains(*name.stringValue()))
                violations.push_back(path + ": requires an undeclared property");
        }
    }
    if (propertiesValue) {
        // Passing null starts afresh: a nested schema can't satisfy `required` with names declared
        // further out.
        for (const auto& [key, propertySchema] : *propertiesValue->objectValue())
            collectStyle(propertySchema, nullptr, path + "." + key, violations);
    }
    if (const AnyCodableValue* items = member(schema, "items"))
        collectStyle(*items, nullptr, path + "[]", violations);
    if (const AnyCodableValue* alternatives = member(schema, "oneOf")) {
        // Hands on `properties`, which may itself be the enclosing set, so a oneOf within a oneOf
        // still sees the outer declarations.
        for (const AnyCodableValue& alternative : *alternatives->arrayValue())
            collectStyle(alternative, properties, path + "|oneOf", violations);
    }
}

} // namespace schema_check_detail

// Where `value` breaks `schema`, one line per violation with its path; empty when it
// conforms. Knows type, properties, additionalProperties, required, items, enum, oneOf,
// minItems, maxItems, minLength, maxLength, minimum, maximum and exclusiveMinimum
// (default is only read past).
inline std::vector<std::string> schemaViolations(const AnyCodableValue& schema, const AnyCodableValue& value)
{
    std::vector<std::string> violations;
    // "$" stands for the root, and each level extends it, as in "$.tags[2]: wrong type".
    schema_check_detail::collect(schema, value, "$", violations);
    return violations;
}

// Where a schema strays from the contracts' conventions: only the known keywords, types
// as a name or [name, "null"], required names that are declared properties, enum values
// of the declared type, no empty descriptions.
inline std::vector<std::string> schemaStyleViolations(const AnyCodableValue& schema)
{
    std::vector<std::string> violations;
    schema_check_detail::collectStyle(schema, nullptr, "$", violations);
    return violations;
}

} // namespace tolvin::testing

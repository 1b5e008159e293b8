/*
 * Builds a JavaScript expression that samples a page's computed styles, and turns the answer it
 * returns into a snapshot. The script counts each property and value pair under one key, the two
 * joined by U+001F; the parser splits at that same character, ranks the pairs by count and cuts
 * the list to a limit. Script and parser share the separator and the answer's key names, so a
 * change to one needs the same change in the other. Parsing tolerates missing or mistyped members,
 * mostly by treating them as empty or absent.
 */
#include "Data/Capture/ComputedStyleSampling.hpp"

#include "Platform/Unicode.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace tolvin {

namespace {

// Written as a function expression of maxNodes; the caller appends the call.
constexpr std::string_view samplerFunction = R"JS((function (maxNodes) {
  try {
    var SEPARATOR = '\u001f';
    var PROPERTIES = ['color', 'background-color', 'border-color', 'outline-color', 'fill', 'stroke',
      'font-family', 'font-size', 'font-weight', 'line-height',
      'margin', 'margin-top', 'margin-right', 'margin-bottom', 'margin-left',
      'padding', 'padding-top', 'padding-right', 'padding-bottom', 'padding-left',
      'gap', 'row-gap', 'column-gap', 'border-radius', 'box-shadow', 'text-shadow',
      'transition-duration', 'transition-timing-function', 'animation-duration', 'animation-timing-function'];
    var normalize = function (value) {
      if (value === null || value === undefined) value = '';
      return String(value).trim().toLowerCase().replace(/\s+/g, ' ').replace(/\s*,\s*/g, ',');
    };
    var isSkipped = function (value) {
      return value === '' || value === 'initial' || value === 'inherit' || value === 'unset';
    };
    var isTransparent = function (color) {
      if (color === '' || color === 'transparent' || color === 'rgba(0,0,0,0)') return true;
      var match = /^rgba\((.*)\)$/.exec(color);
      if (!match) return false;
      var parts = match[1].split(',');
      if (parts.length !== 4) return false;
      var alpha = parts[3].trim();
      if (alpha === '') return false;
      var number = Number(alpha);
      return isFinite(number) && number === 0;
    };
    var count = function (counts, key) {
      counts[key] = (counts[key] || 0) + 1;
    };

    var declarationCounts = {};
    var sampled = 0;
    var candidates = document.querySelectorAll('body, body *');
    for (var i = 0; i < candidates.length && sampled < maxNodes; i++) {
      var element = candidates[i];
      if (!(element instanceof Element)) continue;
      var rect = element.getBoundingClientRect();
      if (rect.width <= 0 && rect.height <= 0) continue;
      var style = window.getComputedStyle(element);
      if (!style) continue;
      sampled++;
      for (var p = 0; p < PROPERTIES.length; p++) {
        var value = normalize(style.getPropertyValue(PROPERTIES[p]));
        if (!isSkipped(value)) count(declarationCounts, PROPERTIES[p] + SEPARATOR + value);
      }
    }

    var variableCounts = {};
    [document.documentElement, document.body].forEach(function (source) {
      if (!source) return;
      var style = window.getComputedStyle(source);
      if (!style) return;
      for (var v = 0; v < style.length; v++) {
        var name = style[v];
        if (name.indexOf('--') !== 0) continue;
        var value = normalize(style.getPropertyValue(name));
        if (!isSkipped(value)) count(variableCounts, name + SEPARATOR + value);
      }
    });

    var roles = [];
    [['html', document.documentElement], ['body', document.body], ['main', document.querySelector('main')]].forEach(function (pair) {
      if (!pair[1]) return;
      var style = window.getComputedStyle(pair[1]);
      var read = function (property) {
        var value = style ? normalize(style.getPropertyValue(property)) : '';
        return value === '' ? null : value;
      };
      roles.push({
        selector: pair[0],
        background_color: read('background-color'),
        text_color: read('color'),
        font_family: read('font-family'),
        font_size: read('font-size'),
        line_height: read('line-height')
      });
    });

    var root = document.documentElement;
    var width = window.innerWidth || (root && root.clientWidth) || 1366;
    var height = window.innerHeight || (root && root.clientHeight) || 900;
    var middleX = Math.max(1, Math.floor(width / 2));
    var middleY = Math.max(1, Math.floor(height / 2));
    var points = [[1, 1], [middleX, 1], [1, middleY], [middleX, middleY]];
    var colorCounts = {};
    var colorOrder = [];
    points.forEach(function (point) {
      for (var element = document.elementFromPoint(point[0], point[1]); element; element = element.parentElement) {
        var style = window.getComputedStyle(element);
        var color = normalize(style ? style.getPropertyValue('background-color') : '');
        if (isTransparent(color)) continue;
        if (!Object.prototype.hasOwnProperty.call(colorCounts, color)) {
          colorCounts[color] = 0;
          colorOrder.push(color);
        }
        colorCounts[color]++;
        return;
      }
    });
    var canvasBackground = null;
    colorOrder.forEach(function (color) {
      if (canvasBackground === null || colorCounts[color] > colorCounts[canvasBackground]) canvasBackground = color;
    });

    return {
      declaration_counts: declarationCounts,
      variable_counts: variableCounts,
      semantic_roles: roles,
      sampled_node_count: sampled,
      visual_canvas_background: canvasBackground,
      viewport_width: width,
      viewport_height: height
    };
  } catch (error) {
    return null;
  }
)JS";

const std::string* stringMember(const JsonObject& object, std::string_view key)
{
    const auto* value = object.find(key);
    return value ? value->stringValue() : nullptr;
}

// Spaces inside the text stay as they are; collapsing them is done only by the script's normalize
// function.
std::string trimmedLowercased(std::string_view text)
{
    return unicode::lowercased(unicode::trimmingWhitespace(text));
}

// A null pointer and a blank text both come back as absent, so callers can pass the result of
// stringMember without checking it.
std::optional<std::string> nonEmptyTrimmedLowercased(const std::string* text)
{
    if (!text)
        return std::nullopt;
    auto cleaned = trimmedLowercased(*text);
    if (cleaned.empty())
        return std::nullopt;
    return cleaned;
}

struct ParsedObservation {
    std::string name;
    std::string value;
    int64_t count = 0;
};

// A key "color", U+001F, "rgb(0,0,0)" with count 12 becomes name "color", value "rgb(0,0,0)",
// count 12. Entries without a separator, with a count below 1 or unreadable, or with a blank half
// are skipped, so they never use up the limit.
std::vector<ParsedObservation> sortedObservations(const JsonObject& counts, size_t limit)
{
    constexpr char separator = '\x1f';
    std::vector<ParsedObservation> observations;
    for (const auto& [key, countValue] : counts) {
        // The first separator ends the name; any later one stays in the value.
        const auto split = key.find(separator);
        if (split == std::string::npos)
            continue;
        const auto count = ComputedStyleSampling::intValue(&countValue);
        if (!count || *count < 1)
            continue;
        auto name = trimmedLowercased(std::string_view(key).substr(0, split));
        auto value = trimmedLowercased(std::string_view(key).substr(split + 1));
        if (name.empty() || value.empty())
            continue;
        observations.push_back({ std::move(name), std::move(value), *count });
    }
    // The most frequent pairs must come first because the cut below drops the tail. Ties fall back
    // to name and then value, which keeps the result independent of the order in which the object
    // lists its keys.
    std::stable_sort(observations.begin(), observations.end(), [](const auto& a, const auto& b) {
        if (a.count != b.count)
            return a.count > b.count;
        if (a.name != b.name)
            return a.name < b.name;
        return a.value < b.value;
    });
    // The inner max turns a limit of 0 into 1, and the outer min keeps resize from padding a short
    // list with blank observations. Three entries with limit 0 leave one; no entries with limit 5
    // leave none.
    observations.resize(std::min(observations.size(), std::max<size_t>(1, limit)));
    return observations;
}

// Digits after an optional sign, nothing else.
std::optional<int64_t> integerInText(std::string_view text)
{
    // std::from_chars accepts a leading minus but not a plus, so the plus has to go first.
    const bool hasPlus = !text.empty() && text.front() == '+';
    if (hasPlus)
        text.remove_prefix(1);
    // The minus is left out of the digit check only and stays in the text for the conversion.
    // After a plus it is not skipped, so "+-5" fails on its "-".
    const auto digits = text.substr(!hasPlus && !text.empty() && text.front() == '-' ? 1 : 0);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int64_t number = 0;
    // All-digit text can still be too large: "9223372036854775808" is one past the int64_t maximum
    // and comes back as absent.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc {} || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

} // namespace

int64_t ComputedStyleSampling::clampedNodeLimit(int64_t maxNodes)
{
    return std::max(minimumNodeLimit, std::min(maxNodes, maximumNodeLimit));
}

std::string ComputedStyleSampling::computedStyleCollectionScript(int64_t maxNodes)
{
    // The longest int64_t text has 20 characters, so 24 always suffice and the error code needs no
    // check.
    char limit[24];
    const auto written = std::to_chars(std::begin(limit), std::end(limit), clampedNodeLimit(maxNodes)).ptr;
    // The function text stops before its own closing brace, which is supplied here. A clamped
    // limit of 500 would end the script with "})(500);".
    return std::string(samplerFunction) + "})(" + std::string(limit, written) + ");";
}

std::optional<WebStyleComputedSnapshot> ComputedStyleSampling::computedStyleSnapshot(const AnyCodableValue& answer)
{
    // The script answers null when it throws, which ends here as an absent snapshot.
    const auto* object = answer.objectValue();
    if (!object)
        return std::nullopt;
    // These empty values outlive the call, so the lambda can return a reference even when a member
    // is missing or is not an object.
    static const JsonObject noCounts;
    static const JsonArray noRoles;
    const auto objectMember = [&](std::string_view key) -> const JsonObject& {
        const auto* member = object->find(key);
        const auto* counts = member ? member->objectValue() : nullptr;
        return counts ? *counts : noCounts;
    };
    const auto* rolesMember = object->find("semantic_roles");
    const auto* roles = rolesMember ? rolesMember->arrayValue() : nullptr;
    // One entry that is not an object discards the whole role list, not just that entry.
    if (roles && !std::all_of(roles->begin(), roles->end(), [](const auto& role) { return role.isObject(); }))
        roles = nullptr;

    WebStyleComputedSnapshot snapshot {
        .declarations = sortedStyleObservations(objectMember("declaration_counts"), declarationLimit),
        .cssVariables = sortedVariableObservations(objectMember("variable_counts"), variableLimit),
        .semanticRoles = parsedSemanticRoles(roles ? *roles : noRoles),
        .sampledNodeCount = intValue(object->find("sampled_node_count")).value_or(0),
    };
    // This test comes before the canvas and viewport fields are read, so an answer that holds
    // nothing but those counts as no snapshot.
    if (snapshot.declarations.empty() && snapshot.cssVariables.empty() && snapshot.semanticRoles.empty() && snapshot.sampledNodeCount == 0)
        return std::nullopt;
    // The script looks at four viewport points and takes, for each, the nearest background up the
    // tree that is not transparent. The most frequent colour wins and a tie goes to the one seen
    // first; with no colour found it sends null, which is absent here.
    snapshot.visualCanvasBackground = nonEmptyTrimmedLowercased(stringMember(*object, "visual_canvas_background"));
    snapshot.viewportWidth = intValue(object->find("viewport_width"));
    snapshot.viewportHeight = intValue(object->find("viewport_height"));
    return snapshot;
}

std::vector<WebStyleObservation> ComputedStyleSampling::sortedStyleObservations(const JsonObject& counts, size_t limit)
{
    std::vector<WebStyleObservation> observations;
    // The loop keeps the returned list alive until it ends, so moving the texts out of it is
    // sound.
    for (auto& parsed : sortedObservations(counts, limit))
        observations.push_back({ std::move(parsed.name), std::move(parsed.value), parsed.count });
    return observations;
}

std::vector<WebStyleVariableObservation> ComputedStyleSampling::sortedVariableObservations(const JsonObject& counts, size_t limit)
{
    std::vector<WebStyleVariableObservation> observations;
    for (auto& parsed : sortedObservations(counts, limit))
        observations.push_back({ std::move(parsed.name), std::move(parsed.value), parsed.count });
    return observations;
}

std::vector<WebStyleComputedSnapshot::SemanticRole> ComputedStyleSampling::parsedSemanticRoles(const JsonArray& roles)
{
    std::vector<WebStyleComputedSnapshot::SemanticRole> parsed;
    for (const auto& role : roles) {
        const auto* object = role.objectValue();
        if (!object)
            continue;
        // A role without a selector is dropped, while its other fields may each be absent. The
        // remaining roles keep the order of the answer.
        auto selector = nonEmptyTrimmedLowercased(stringMember(*object, "selector"));
        if (!selector)
            continue;
        parsed.push_back({
            .selector = std::move(*selector),
            .backgroundColor = nonEmptyTrimmedLowercased(stringMember(*object, "background_color")),
            .textColor = nonEmptyTrimmedLowercased(stringMember(*object, "text_color")),
            .fontFamily = nonEmptyTrimmedLowercased(stringMember(*object, "font_family")),
            .fontSize = nonEmptyTrimmedLowercased(stringMember(*object, "font_size")),
            .lineHeight = nonEmptyTrimmedLowercased(stringMember(*object, "line_height")),
        });
    }
    return parsed;
}

std::optional<int64_t> ComputedStyleSampling::intValue(const AnyCodableValue* value)
{
    // Accepting null lets callers hand over the result of a key lookup directly.
    if (!value)
        return std::nullopt;
    // Integers are tried first so that large ones do not lose precision by passing through a
    // double.
    if (const auto integer = value->intValue())
        return integer;
    if (const auto number = value->doubleValue()) {
        // Fractions are cut toward zero: 1366.7 gives 1366 and -0.5 gives 0.
        const double truncated = std::trunc(*number);
        // Doubles at or beyond 2^63 have no int64_t counterpart.
        constexpr double limit = 9223372036854775808.0;
        // NaN fails every comparison, so only the finite test keeps it from the cast, which would
        // be undefined. The lower bound itself is allowed because -2^63 fits in int64_t.
        if (!std::isfinite(truncated) || truncated >= limit || truncated < -limit)
            return std::nullopt;
        return static_cast<int64_t>(truncated);
    }
    // Text must be a whole number: "42" is read, "42.0" and " 42" are not.
    if (const auto* text = value->stringValue())
        return integerInText(*text);
    return std::nullopt;
}

} // namespace tolvin

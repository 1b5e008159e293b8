/*
 * Decides whether a tool's JSON result counts as a failure, looking at the top-level "status" and
 * "ok" first and then at the status nested in two members. The first sign of failure settles it,
 * and a result with none counts as success.
 */
#include "TolvinCLI/ToolResultStatus.hpp"

#include "Platform/Unicode.hpp"

#include <algorithm>
#include <initializer_list>

namespace tolvin {

bool ToolResultStatus::isError(const AnyCodableValue& result)
{
    if (!result.isObject())
        return false;
    const auto statusIn = [&](std::string_view key, std::initializer_list<std::string_view> words) {
        const auto* member = result[key];
        if (!member)
            return false;
        const auto* status = (*member)["status"];
        if (!status || !status->isString())
            return false;
        // Only the status is lower-cased, so the words passed in must already be lower case.
        const auto lowered = unicode::lowercased(*status->stringValue());
        return std::find(words.begin(), words.end(), lowered) != words.end();
    };
    if (const auto* status = result["status"]; status && status->isString() && unicode::lowercased(*status->stringValue()) == "error")
        return true;
    if (const auto* ok = result["ok"]; ok && ok->boolValue() == false)
        return true;
    return statusIn("mutation_outcome", { "failed", "partial" }) || statusIn("persistence", { "missing", "partial" });
}

} // namespace tolvin

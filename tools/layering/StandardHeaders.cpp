/*
 * Decides whether an include name belongs to the standard library by looking it up in a table
 * fixed at compile time, with no other state.
 */
#include "StandardHeaders.hpp"

#include <algorithm>
#include <array>

namespace tolvin::layering {

namespace {

// The element type is spelled out so the literals become string views, while the length is
// deduced, so a name can be added without updating a count. Entries are bare names, without angle
// brackets or quotes.
constexpr std::array standardHeaders = std::to_array<std::string_view>({
    "algorithm", "any", "array", "atomic", "barrier", "bit", "bitset", "cassert", "cctype",
    "cerrno", "cfenv", "cfloat", "charconv", "chrono", "cinttypes", "climits", "clocale",
    "cmath", "codecvt", "compare", "complex", "concepts", "condition_variable", "coroutine",
    "csetjmp", "csignal", "cstdarg", "cstddef", "cstdint", "cstdio", "cstdlib", "cstring",
    "ctime", "cuchar", "cwchar", "cwctype", "deque", "exception", "execution", "filesystem",
    "format", "forward_list", "fstream", "functional", "future", "initializer_list", "iomanip",
    "ios", "iosfwd", "iostream", "istream", "iterator", "latch", "limits", "list", "locale",
    "map", "memory", "memory_resource", "mutex", "new", "numbers", "numeric", "optional",
    "ostream", "queue", "random", "ranges", "ratio", "regex", "scoped_allocator", "semaphore",
    "set", "shared_mutex", "source_location", "span", "sstream", "stack", "stdexcept",
    "stop_token", "streambuf", "string", "string_view", "syncstream", "system_error", "thread",
    "tuple", "type_traits", "typeindex", "typeinfo", "unordered_map", "unordered_set",
    "utility", "valarray", "variant", "vector", "version",
});

} // namespace

// The whole name must match, case included: "cstring" gives true, but "string.h", "<string>" and
// an empty name give false.
bool isStandardHeader(std::string_view header)
{
    // A linear scan doesn't depend on the table's order; a binary search would make sorting a
    // requirement.
    return std::find(standardHeaders.begin(), standardHeaders.end(), header) != standardHeaders.end();
}

} // namespace tolvin::layering

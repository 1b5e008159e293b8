// One JSON parse in a fresh process, as a `tolvin` call meets its board file: read the
// file, parse it once, exit. Time whole runs of each mode against each other:
//   JsonColdParse generate <file> [cards]  writes a generated board (10,000 cards)
//   JsonColdParse none <file>              reads the file only
//   JsonColdParse simdjson <file>          reads it and parses it with simdjson's DOM parser
//   JsonColdParse value <file>             reads it and parses it into AnyCodableValue
#include "GeneratedBoardFile.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/FileSystem.hpp"

#include <simdjson.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace tolvin;

namespace {

int usage()
{
    std::fprintf(stderr, "usage: JsonColdParse generate|none|simdjson|value <file> [cards]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    const std::string_view mode = argv[1];
    const std::string path = argv[2];
    if (mode == "generate") {
        const int cards = argc > 3 ? std::atoi(argv[3]) : 10'000;
        FileSystem::writeFileAtomically(path, bench::generatedBoardText(cards));
        return 0;
    }

    const std::string text = FileSystem::readRegularFile(path, 1 << 30);
    size_t observed = text.size();
    if (mode == "simdjson") {
        simdjson::dom::parser parser;
        simdjson::dom::element root;
        if (parser.parse(text.data(), text.size()).get(root) != simdjson::SUCCESS)
            return 1;
        observed = root.type() == simdjson::dom::element_type::OBJECT ? root.get_object().value_unsafe().size() : 0;
    } else if (mode == "value") {
        const AnyCodableValue value = AnyCodableValue::parse(text);
        observed = value.objectValue() ? value.objectValue()->size() : 0;
    } else if (mode != "none") {
        return usage();
    }
    std::printf("%zu\n", observed);
    return 0;
}

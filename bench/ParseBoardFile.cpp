// The floor a board read call is measured against: start a process, read a project's board
// file and parse it with simdjson's DOM parser, print the number of entries.
//
//   ParseBoardFile <project folder>
#include <simdjson.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    simdjson::padded_string text;
    if (simdjson::padded_string::load(std::string(argv[1]) + "/.tolvin/workspace.json").get(text) != simdjson::SUCCESS)
        return 1;
    simdjson::dom::parser parser;
    simdjson::dom::element board;
    if (parser.parse(text).get(board) != simdjson::SUCCESS)
        return 1;
    simdjson::dom::array entries;
    if (board["entries"].get(entries) != simdjson::SUCCESS)
        return 1;
    std::printf("%zu\n", entries.size());
    return 0;
}

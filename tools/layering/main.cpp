// layering-check <source tree> <graph file>: prints every include the declared folder
// graph does not allow and exits 1 when there is one.
#include "LayeringCheck.hpp"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: layering-check <source tree> <graph file>\n", stderr);
        return 2;
    }
    try {
        const auto violations = tolvin::layering::check(argv[1], tolvin::layering::readGraph(argv[2]));
        for (const auto& violation : violations)
            std::fprintf(stderr, "%s\n", violation.text().c_str());
        if (!violations.empty()) {
            std::fprintf(stderr, "%zu layering violation(s)\n", violations.size());
            return 1;
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "layering-check: %s\n", error.what());
        return 2;
    }
}

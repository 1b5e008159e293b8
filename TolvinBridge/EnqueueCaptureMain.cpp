// tolvin-enqueue-capture: queues one capture entry (JSON read from standard input) for a
// board the way the browser hosts do, then tells the application.
//
//     tolvin-enqueue-capture --board <id> [--legacy] [--no-notify] < entry.json
#include "TolvinBridge/AppGroupBridge.hpp"

#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

int usage()
{
    std::cerr << "usage: tolvin-enqueue-capture --board <id> [--legacy] [--no-notify] < entry.json\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    using tolvin::bridge::AppGroupBridge;
    std::string board;
    bool legacy = false;
    bool notify = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--board" && i + 1 < argc)
            board = argv[++i];
        else if (argument == "--legacy")
            legacy = true;
        else if (argument == "--no-notify")
            notify = false;
        else
            return usage();
    }
    if (!legacy && board.empty())
        return usage();
    const std::string entry { std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>() };
    try {
        const AppGroupBridge group = AppGroupBridge::open();
        if (legacy) {
            group.updateStringArray(AppGroupBridge::legacyQueueKey, [&](std::vector<std::string>& queue) { queue.push_back(entry); });
        } else {
            std::cout << group.enqueueFile(board, entry).string() << "\n";
        }
        if (notify)
            group.postNotification(AppGroupBridge::ingestNotification);
    } catch (const std::exception& error) {
        std::cerr << "tolvin-enqueue-capture: " << error.what() << "\n";
        return 1;
    }
    return 0;
}

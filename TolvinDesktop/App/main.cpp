// The desktop application's entry: the project's fonts, then the application, which opens
// the last board (or the folders and links on the command line) in its main window.
#include "Model/ViewModels/Chat/StandardChatViewModel.hpp"
#include "UI/App/DesktopApplication.hpp"
#include "UI/Kit/FontConfiguration.hpp"

#include "Platform/Environment.hpp"

#include <utility>

int main(int argc, char* argv[])
{
    using namespace tolvin::desktop;
    // A font configuration given from outside (tests do) is left as it is.
    if (!tolvin::environmentValue(tolvin::ProcessEnvironment::snapshot(), "FONTCONFIG_FILE")) {
        if (const auto file = FontConfiguration::projectFile())
            FontConfiguration::use(*file);
    }
    DesktopApplicationOptions options;
    // The window shows at once; the board arrives when read, and outside changes are
    // looked for and read off the main loop.
    options.controller.loadsInBackground = true;
    options.controller.canvas.syncsInBackground = true;
    options.makeChatViewModel = makeStandardChatViewModel;
    options.endsProcess = true;
    auto application = DesktopApplication::create(std::move(options));
    const int status = application->run(argc, argv);
    return status != 0 ? status : application->exitStatus();
}

// The `tolvin` program.
#include "TolvinCLI/TolvinCLI.hpp"

int main(int argc, char** argv)
{
    return tolvin::TolvinCLIMain::main(argc, argv);
}

// The process entry: readies standard output and hands the parameters and
// the executable's own path to the driver, which does all the rest.
#include <iostream>

#include "main/Driver.h"
#include "platform/FileSystem.h"

int main(int argc, char** argv) {
    platform::useBinaryStandardOutput();
    std::ios::sync_with_stdio(false);
    std::vector<std::string> parameters(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::string self = platform::executablePath();
    if (self.empty() && argc > 0) {
        self = argv[0];
    }
    return vellicord::runDriver(parameters, self, std::cout);
}

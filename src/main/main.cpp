// The process entry: readies standard output and hands the parameters and
// the executable's own path to the driver, which does all the rest.
#include <iostream>

#include "base/FileSystem.h"
#include "main/Driver.h"

int main(int argc, char** argv) {
    vellicord::platform::useBinaryStandardOutput();
    std::ios::sync_with_stdio(false);
    std::vector<std::string> parameters(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::string self = vellicord::platform::executablePath();
    if (self.empty() && argc > 0) {
        self = argv[0];
    }
    return vellicord::runDriver(parameters, self, std::cout);
}

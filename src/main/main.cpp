#include <iostream>

#include "huf/FileSystem.h"
#include "main/Driver.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    std::vector<std::string> parameters(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::string self = huf::platform::executablePath();
    if (self.empty() && argc > 0) {
        self = argv[0];
    }
    return vellicord::runDriver(parameters, self, std::cout);
}

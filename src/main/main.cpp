// The process entry: hands the parameters, the executable's own path and
// standard output, all in UTF-8, to the driver, which does all the rest.
#include <iostream>

#include "vellicord/base/FileSystem.h"
#include "vellicord/base/ProcessStart.h"
#include "vellicord/main/Driver.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    std::string self = vellicord::platform::executablePath();
    if (self.empty() && argc > 0) {
        self = argv[0];
    }
    return vellicord::runDriver(vellicord::platform::commandLineParameters(argc, argv), self,
                                vellicord::platform::standardOutput());
}

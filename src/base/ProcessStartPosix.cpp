// POSIX form: the parameters are bytes as given, standard output takes bytes.
#include <iostream>

#include "vellicord/base/ProcessStart.h"

namespace vellicord::platform {

std::vector<std::string> commandLineParameters(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::ostream& standardOutput() {
    return std::cout;
}

}  // namespace vellicord::platform

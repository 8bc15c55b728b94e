// The one way a failure travels in this program: an exception whose what()
// is exactly the text the user sees. Only the driver catches it.
#pragma once

#include <stdexcept>
#include <string>

namespace vellicord {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace vellicord

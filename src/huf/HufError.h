// The one way a failure travels in this program: an exception whose what()
// is exactly the text the user sees. Only the driver catches it.
#pragma once

#include <stdexcept>
#include <string>

namespace huf {

class HufError : public std::runtime_error {
public:
    explicit HufError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace huf

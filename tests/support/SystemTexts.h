// The system's wording for the failures that tests provoke. Windows words
// them in the language of its installation (and Wine in its own way), so
// there they are asked of the platform layer, whose cutting of the text is
// tested on its own; POSIX tests keep the fixed strerror texts.
#pragma once

#include <string>

namespace testing_support {

// A file that does not exist, in a folder that does.
std::string fileNotFoundText();

// A file in a folder that does not exist.
std::string pathNotFoundText();

}  // namespace testing_support

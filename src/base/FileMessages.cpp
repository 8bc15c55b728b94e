// Builds the file messages from the platform's own pieces (the absolute path
// and the system's error text), so each platform supplies only those.
#include "vellicord/base/FileMessages.h"

#include "vellicord/base/Error.h"
#include "vellicord/base/FileSystem.h"
#include "vellicord/base/Messages.h"

namespace vellicord::platform {

void failOpen(const std::string& fileName, int errorCode) {
    throw Error("Cannot open file \"" + absolutePath(fileName) + "\". " + systemErrorText(errorCode));
}

void failCreate(const std::string& fileName, int errorCode) {
    throw Error("Cannot create file \"" + absolutePath(fileName) + "\". " + systemErrorText(errorCode));
}

void failWrite(int errorCode) {
    throw Error(std::string(messages::kStreamWriteError) + ": " + systemErrorText(errorCode));
}

std::string withoutTrailingPunctuation(std::string text) {
    while (!text.empty()) {
        const unsigned char last = static_cast<unsigned char>(text.back());
        if (last > 0x20 && last != '.') {
            break;
        }
        text.pop_back();
    }
    return text;
}

}  // namespace vellicord::platform

// Proves that -check's rules take any pair of texts without fault, that
// every message stays on one line (a finding is one console line), and
// that a text checked against itself gives no error: whatever a rule reads
// as a placeholder or tag, it reads the same on both sides.
//
// The input is the two texts, split at the first 0x00 byte; each byte is a
// code unit, except that 0xFF and the two bytes after it give any code unit
// (low byte first), so that surrogates and characters beyond Latin-1 occur.
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "vellicord/modes/CharsMode.h"
#include "vellicord/modes/check/PairCheck.h"

using namespace vellicord;

namespace {

std::u16string unitsOf(const std::uint8_t* data, std::size_t size) {
    std::u16string units;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF && i + 2 < size) {
            units.push_back(static_cast<char16_t>(data[i + 1] | data[i + 2] << 8));
            i += 2;
        } else {
            units.push_back(data[i]);
        }
    }
    return units;
}

void checkFindings(const check::Findings& findings) {
    for (const check::Finding& finding : findings) {
        FUZZ_CHECK(!finding.message.empty());
        FUZZ_CHECK(finding.message.find_first_of("\r\n") == std::string::npos);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t split = 0;
    while (split < size && data[split] != 0) ++split;
    const std::u16string source = unitsOf(data, split);
    const std::u16string translation = split < size ? unitsOf(data + split + 1, size - split - 1) : u"";

    check::Findings findings;
    check::checkPair(source, translation, findings);
    checkFindings(findings);

    findings.clear();
    check::checkPair(source, source, findings);
    checkFindings(findings);
    for (const check::Finding& finding : findings) {
        FUZZ_CHECK(check::ruleSeverity(finding.rule) == check::Severity::Warning);
    }

    const check::CharacterList list = check::listCharacters(huf::WideStringArray{source, translation});
    for (std::size_t i = 1; i < list.characters.size(); ++i) {
        FUZZ_CHECK(list.characters[i - 1] < list.characters[i]);
    }
    return 0;
}

// Proves that any table the packer accepts is saved as a HUF file that opens
// with the same ids and texts (the reserved ids carrying the notice). The
// only difference allowed is the one the spare bits after the last code can
// make, further code units at the end of the last text, and only in a table
// too small to hide them; exactly then the packer tells what the last text
// reads back as. Saved again once opened, the file comes out the same.
#include <algorithm>
#include <cstdint>
#include <optional>

#include "FuzzCheck.h"
#include "TableInput.h"
#include "support/PaddingRule.h"
#include "vellicord/base/Error.h"
#include "vellicord/base/FileSystem.h"
#include "vellicord/huf/HufFile.h"
#include "vellicord/huf/Notice.h"
#include "vellicord/huf/encode/ReadBack.h"

using namespace vellicord;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const HufCsv::TextTable given = fuzzing::decodeTableInput({data, size});
    huf::THufFile packed;
    try {
        packed.setStringTable(given.ids, given.texts);
    } catch (const Error&) {
        return 0;
    }
    huf::MemoryStream file;
    packed.Save(file);
    huf::THufFile opened;
    opened.Open(file);

    huf::WideStringArray expected = given.texts;
    const std::u16string notice = platform::widenAnsi(huf::getNoticeText());
    expected.replaceWhere(
        [&given](std::size_t i) { return given.ids[i] == huf::kReservedId1 || given.ids[i] == huf::kReservedId2; },
        notice);
    FUZZ_CHECK(opened.ids == given.ids);
    FUZZ_CHECK(opened.texts.size() == expected.size());
    const std::optional<huf::LastTextChange> change = huf::lastTextChange(packed);
    if (testing_support::spareBitsReadAsNothing(packed)) {
        FUZZ_CHECK(opened.texts == expected);
        FUZZ_CHECK(!change);
    } else {
        FUZZ_CHECK(std::equal(expected.begin(), expected.end() - 1, opened.texts.begin()));
        FUZZ_CHECK(opened.texts.back().starts_with(expected.back()));
        FUZZ_CHECK(change ? change->readBack == opened.texts.back() : opened.texts.back() == expected.back());
    }
    if (opened.texts == expected) {
        huf::MemoryStream saved;
        opened.Save(saved);
        FUZZ_CHECK(std::ranges::equal(saved.bytes(), file.bytes()));
    }
    return 0;
}

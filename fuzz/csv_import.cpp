// Proves that importing any bytes as a text table either fails with the
// user's message or gives entries that the export writes back so that they
// import unchanged; the import then hands them to the packer, as -packtxt
// does.
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "HufCsv/HufCsv.h"
#include "huf/HufError.h"
#include "huf/HufFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HufCsv::TextTable imported;
    try {
        imported = HufCsv::parseTextTable(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const huf::HufError&) {
        return 0;
    }
    FUZZ_CHECK(imported.ids.size() == imported.texts.size());

    const HufCsv::TextTable again = HufCsv::parseTextTable(HufCsv::formatTextTable(imported.ids, imported.texts));
    FUZZ_CHECK(again.ids == imported.ids && again.texts == imported.texts);

    huf::THufFile table;
    try {
        table.setStringTable(std::move(imported.ids), std::move(imported.texts));
    } catch (const huf::HufError&) {
        return 0;
    }
    FUZZ_CHECK(table.ids.size() == table.texts.size());
    return 0;
}

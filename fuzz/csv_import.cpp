// Proves that importing any bytes as a text table either fails with the
// user's message or gives entries that the export writes back so that they
// import unchanged; the import then hands them to the packer, as -packtxt
// does. The check for swapped parameters reads the same bytes first, and
// must take every table the export writes for the text table it is.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "vellicord/HufCsv/HufCsv.h"
#include "vellicord/base/Error.h"
#include "vellicord/huf/HufFile.h"
#include "vellicord/input/MisplacedInput.h"

using namespace vellicord;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Any bytes are read without fault (the sanitizers watch).
    static_cast<void>(vellicord::input::plainlyTextTable({data, size}));
    HufCsv::TextTable imported;
    try {
        imported = HufCsv::parseTextTable(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const Error&) {
        return 0;
    }
    FUZZ_CHECK(imported.ids.size() == imported.texts.size());

    const std::string exported = HufCsv::formatTextTable(imported.ids, imported.texts);
    const HufCsv::TextTable again = HufCsv::parseTextTable(exported);
    FUZZ_CHECK(again.ids == imported.ids && again.texts == imported.texts);
    const std::span<const std::uint8_t> exportedBytes(reinterpret_cast<const std::uint8_t*>(exported.data()),
                                                      exported.size());
    FUZZ_CHECK(imported.ids.empty() || vellicord::input::plainlyTextTable(exportedBytes));

    huf::THufFile table;
    try {
        table.setStringTable(std::move(imported.ids), std::move(imported.texts));
    } catch (const Error&) {
        return 0;
    }
    FUZZ_CHECK(table.ids.size() == table.texts.size());
    return 0;
}

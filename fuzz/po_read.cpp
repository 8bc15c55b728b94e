// Proves that reading any bytes as a PO file either fails with the user's
// message or gives a catalog that the writer writes so that it reads back
// the same and writes again to the same bytes; and that its packing table
// (or the refusal of one) does not change on the way.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "vellicord/base/Error.h"
#include "vellicord/po/Catalog.h"
#include "vellicord/po/PackTable.h"
#include "vellicord/po/PoWriter.h"

using namespace vellicord;

namespace {

bool sameStrings(const po::Entry& a, const po::Entry& b) {
    return a.msgctxt == b.msgctxt && a.msgid == b.msgid && a.msgstr == b.msgstr && a.fuzzy == b.fuzzy &&
           a.obsolete == b.obsolete && a.flags == b.flags && a.previousMsgctxt == b.previousMsgctxt &&
           a.previousMsgid == b.previousMsgid;
}

// The packing table, or the refusal's message.
std::string packingOf(const po::Catalog& catalog, po::PackTable& table) {
    try {
        table = po::packTableOf(catalog);
    } catch (const Error& error) {
        // Lines differ between the two files; what went wrong does not.
        std::string message = error.what();
        std::erase_if(message, [](char c) { return c >= '0' && c <= '9'; });
        return message;
    }
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    po::Catalog read;
    try {
        read = po::readPo(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const Error&) {
        return 0;
    }
    const std::string written = po::writeCatalog(read);
    const po::Catalog again = po::readPo(written);
    FUZZ_CHECK(again.entries.size() == read.entries.size());
    for (std::size_t i = 0; i < read.entries.size(); ++i) {
        FUZZ_CHECK(sameStrings(read.entries[i], again.entries[i]));
    }
    FUZZ_CHECK(po::writeCatalog(again) == written);

    po::PackTable first;
    po::PackTable second;
    const std::string refusal = packingOf(read, first);
    FUZZ_CHECK(packingOf(again, second) == refusal);
    FUZZ_CHECK(first.ids == second.ids && first.texts == second.texts);
    return 0;
}

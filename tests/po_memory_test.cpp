// The in-memory forms of the PO conversions, which the browser page calls,
// give exactly what the file forms write.
#include <gtest/gtest.h>

#include "huf/HufError.h"
#include "po/MakePo.h"
#include "po/PackPo.h"
#include "support/TempDir.h"

using namespace testing_support;

namespace {

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

}  // namespace

TEST(PoInMemory, GivesWhatTheFileFormsWrite) {
    TempDir dir;
    const std::string source = "Do not remove first line\n1;One\n2;Two#10lines\n3;Three\n";
    const std::string translation = "Do not remove first line\n2;Zwei#10Zeilen\n1;Eins\n9;Neun\n";
    writeText(dir.file("en.cvs"), source);
    writeText(dir.file("de.cvs"), translation);

    po::makePoFileOnDisk(dir.file("en.cvs"), std::nullopt, dir.file("en.pot"));
    EXPECT_EQ(po::makePoFile(bytesOf(source), std::nullopt).text, readText(dir.file("en.pot")));

    const po::PoReport onDisk = po::makePoFileOnDisk(dir.file("en.cvs"), dir.file("de.cvs"), dir.file("de.po"));
    const po::PoFile inMemory = po::makePoFile(bytesOf(source), bytesOf(translation));
    EXPECT_EQ(inMemory.text, readText(dir.file("de.po")));
    EXPECT_EQ(inMemory.report.counts.translated, 2u);
    EXPECT_EQ(inMemory.report.counts.untranslated, 1u);
    EXPECT_EQ(inMemory.report.counts.obsolete, onDisk.counts.obsolete);

    // An update from the same source changes nothing; then packing.
    EXPECT_EQ(po::makePoFile(bytesOf(source), bytesOf(inMemory.text)).text, inMemory.text);
    po::packPoFile(dir.file("de.po"), dir.file("de.huf"));
    const po::PackedPo packed = po::packPo(bytesOf(inMemory.text));
    EXPECT_EQ(packed.huf, readBytes(dir.file("de.huf")));
    EXPECT_EQ(packed.report.strings, 3u);
    EXPECT_EQ(packed.report.counts.translated, 2u);

    EXPECT_THROW(po::packPo(bytesOf(source)), huf::HufError);
}

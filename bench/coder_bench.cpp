// Decode and encode throughput on generated tables of about 20 MB of text,
// one Latin-script and one CJK, counted in code units per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <span>
#include <vector>

#include "TableGenerator.h"
#include "vellicord/HufCsv/EntryLine.h"
#include "vellicord/HufCsv/HufCsv.h"
#include "vellicord/HufCsv/RunLines.h"
#include "vellicord/HufCsv/TextEscapes.h"
#include "vellicord/huf/HufFile.h"
#include "vellicord/huf/decode/EntryDecoder.h"
#include "vellicord/huf/stream/EntryStream.h"

using namespace vellicord;

namespace {

// About 20 MB of UTF-8 text per table. generateTable(shape) holds the whole table as one string,
// so this stays small enough to hold twice; a CJK table gets about a third as many code units,
// since the generator divides textBytes by 3 for it.
constexpr std::uint64_t kTextBytes = 20'000'000;

// The bytes of a table's file, as packedTable() saved them.
std::vector<std::uint8_t> fileBytes[2];

// A table packed through the converter's own import and opened again.
const huf::THufFile& packedTable(bench::Script script) {
    // One cached table per script, index 0 Latin and 1 CJK. Each is built on first use and kept
    // for the whole run, so the slow generate, import and pack work happens once per script, not
    // once per benchmark.
    static huf::THufFile tables[2];
    const std::size_t k = script == bench::Script::cjk ? 1 : 0;
    huf::THufFile& table = tables[k];
    // A stringCount of zero marks a slot not yet built.
    if (table.stringCount == 0) {
        bench::TableShape shape;
        shape.script = script;
        shape.textBytes = kTextBytes;
        const std::string content = bench::generateTable(shape);
        const std::string name = "vellicord-bench-table.cvs";
        // CsvToHuf takes a file name, so the generated text goes through a file in the working
        // directory, which is removed right after import.
        std::ofstream(name, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
        huf::THufFile imported;
        HufCsv::CsvToHuf(imported, name);
        std::remove(name.c_str());
        huf::MemoryStream file;
        imported.Save(file);
        // The saved bytes are kept in fileBytes because exportLines reads the packed file itself
        // rather than the opened table.
        fileBytes[k].assign(file.bytes().begin(), file.bytes().end());
        table.Open(file);
    }
    return table;
}

// Argument 0 selects Latin and any other value selects CJK; registration passes only 0 and 1.
bench::Script scriptOf(const benchmark::State& state) {
    return state.range(0) == 0 ? bench::Script::latin : bench::Script::cjk;
}

void decodeTexts(benchmark::State& state) {
    // A copy of the cached table, so decodeStrings can overwrite its texts on every iteration
    // without changing the shared one.
    huf::THufFile table = packedTable(scriptOf(state));
    for (auto _ : state) table.decodeStrings();
    // Items count the code units of all texts and bytes count the packed data, so the items rate
    // compares directly across these benchmarks.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(table.texts.totalUnits()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(table.packedData.size()));
}

// The same decoding into one reused buffer, as the export does run by run:
// the decoder alone, without the cost of fresh memory.
void decodeEntries(benchmark::State& state) {
    const huf::THufFile& table = packedTable(scriptOf(state));
    const huf::EntryDecoder decoder(table);
    huf::CodeUnitBuffer units;
    for (auto _ : state) {
        // Resizing to zero empties the buffer but leaves its storage in place, so after the first
        // iteration the loop measures decoding without allocation.
        units.resize(0);
        for (std::size_t i = 0; i < table.ids.size(); ++i) decoder.decodeEntry(i, units);
        benchmark::DoNotOptimize(units.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(table.texts.totalUnits()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(table.packedData.size()));
}

// The export's path: runs of entries decoded straight into their lines.
void exportLines(benchmark::State& state) {
    const huf::THufFile& table = packedTable(scriptOf(state));
    // packedTable on the line above has already filled fileBytes for this script, using the same
    // index rule.
    const huf::EntryStream stream(fileBytes[scriptOf(state) == bench::Script::cjk ? 1 : 0], HufCsv::writeFixedForm);
    HufCsv::RunLines lines(stream);
    // Runs of 16384 entries; min trims the last one, e.g. 40000 entries give [0,16384),
    // [16384,32768) and [32768,40000).
    constexpr std::size_t kRunEntries = 16384;
    std::size_t written = 0;
    for (auto _ : state) {
        written = 0;
        for (std::size_t first = 0; first < table.ids.size(); first += kRunEntries) {
            lines.format({first, std::min(table.ids.size(), first + kRunEntries)});
            // The sink only counts bytes; written is reset on each iteration, so the byte total
            // covers exactly one pass.
            lines.writeOut([&written](std::span<const std::uint8_t> bytes) { written += bytes.size(); });
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(table.texts.totalUnits()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(written));
}

// Formatting the decoded texts as text table lines into one reused block.
void formatLines(benchmark::State& state) {
    const huf::THufFile& table = packedTable(scriptOf(state));
    // Sized as every entry's line overhead plus the worst case escaping of all text units, so the
    // block holds every line at its largest.
    std::vector<char> block(HufCsv::maxEntryLineSize(0) * table.ids.size() +
                            HufCsv::maxEscapedSize(table.texts.totalUnits()));
    std::size_t written = 0;
    for (auto _ : state) {
        char* out = block.data();
        for (std::size_t i = 0; i < table.ids.size(); ++i)
            out = HufCsv::writeEntryLine(out, table.ids[i], table.texts[i]);
        written = static_cast<std::size_t>(out - block.data());
        benchmark::DoNotOptimize(block.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(table.texts.totalUnits()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(written));
}

void encodeTexts(benchmark::State& state) {
    huf::THufFile table = packedTable(scriptOf(state));
    for (auto _ : state) table.encodeStrings();
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(table.texts.totalUnits()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(table.packedData.size()));
}

}  // namespace

// Each benchmark runs twice, with argument 0 for Latin and 1 for CJK.
BENCHMARK(decodeTexts)->ArgName("cjk")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeEntries)->ArgName("cjk")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(exportLines)->ArgName("cjk")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(formatLines)->ArgName("cjk")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(encodeTexts)->ArgName("cjk")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

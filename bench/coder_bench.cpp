// Decode and encode throughput on generated tables of about 20 MB of text,
// one Latin-script and one CJK, counted in code units per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>

#include "HufCsv/HufCsv.h"
#include "TableGenerator.h"
#include "huf/HufFile.h"

namespace {

constexpr std::uint64_t kTextBytes = 20'000'000;

// A table packed through the converter's own import and opened again.
const huf::THufFile& packedTable(bench::Script script) {
    static huf::THufFile tables[2];
    huf::THufFile& table = tables[script == bench::Script::cjk ? 1 : 0];
    if (table.stringCount == 0) {
        bench::TableShape shape;
        shape.script = script;
        shape.textBytes = kTextBytes;
        const std::string content = bench::generateTable(shape);
        const std::string name = "vellicord-bench-table.cvs";
        std::ofstream(name, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
        huf::THufFile imported;
        HufCsv::CsvToHuf(imported, name);
        std::remove(name.c_str());
        huf::MemoryStream file;
        imported.Save(file);
        table.Open(file);
    }
    return table;
}

bench::Script scriptOf(const benchmark::State& state) {
    return state.range(0) == 0 ? bench::Script::latin : bench::Script::cjk;
}

void decodeTexts(benchmark::State& state) {
    huf::THufFile table = packedTable(scriptOf(state));
    for (auto _ : state) table.decodeStrings();
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(table.texts.totalUnits()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(table.packedData.size()));
}

void encodeTexts(benchmark::State& state) {
    huf::THufFile table = packedTable(scriptOf(state));
    for (auto _ : state) table.encodeStrings();
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(table.texts.totalUnits()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(table.packedData.size()));
}

}  // namespace

BENCHMARK(decodeTexts)->ArgName("cjk")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(encodeTexts)->ArgName("cjk")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

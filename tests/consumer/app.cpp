// The example of docs/library.md, built by CI against a fresh install:
// a table packed into a HUF file and opened again, its entries (the model)
// written as a JSON file and as a workbook, each read back and compared.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <vellicord/base/Error.h>
#include <vellicord/huf/HufFile.h>
#include <vellicord/json/JsonReader.h>
#include <vellicord/json/JsonWriter.h>
#include <vellicord/model/Merge.h>
#include <vellicord/xlsx/Workbook.h>
#include <vellicord/xlsx/WorkbookEntries.h>

namespace {

// Whether entries read back hold the ids and source texts of the table.
bool sameSources(const vellicord::model::Translation& read, const vellicord::huf::THufFile& table) {
    if (read.entries.size() != table.ids.size()) return false;
    for (std::size_t i = 0; i < read.entries.size(); ++i) {
        if (read.entries[i].id != table.ids[i] || read.entries[i].source != table.texts[i]) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: app OUTPUT.huf\n", stderr);
        return 2;
    }
    try {
        // A HUF file: set the table, save, open.
        vellicord::huf::THufFile packed;
        vellicord::huf::WideStringArray texts;
        texts.push_back(u"Hello");
        texts.push_back(u"World");
        packed.setStringTable(vellicord::huf::LongwordArray{1, 2}, texts);
        packed.SaveToFile(argv[1]);
        vellicord::huf::THufFile opened;
        opened.OpenFromFile(argv[1]);
        // The last text may gain code units from the bits that pad the
        // stream to a whole byte, so it is compared by its beginning.
        if (opened.getStringByLngId(1) != u"Hello" || !opened.getStringByLngId(2).starts_with(u"World")) {
            std::puts("the HUF file's texts differ");
            return 1;
        }

        // The table's entries, as the merge makes them (no translation: a
        // template), written as a JSON file and as a workbook.
        const vellicord::model::SourceTable source{packed.ids, [&](std::size_t i) { return packed.texts[i]; }};
        vellicord::model::Merge merge(source, nullptr);
        std::string json;
        vellicord::json::JsonWriter writer([&json](std::string_view bytes) { json.append(bytes); });
        std::vector<vellicord::model::Entry> entries;
        for (std::size_t i = 0; i < packed.ids.size(); ++i) {
            entries.push_back(merge.entry(i));
            writer.write(entries.back());
        }
        writer.finish(merge.removed());
        const std::vector<std::uint8_t> workbook = vellicord::xlsx::writeWorkbook(
            entries.size(), [&](std::size_t i) { return vellicord::xlsx::rowOf(entries[i]); }, {});

        // Both read back as entries.
        const auto jsonBytes = std::vector<std::uint8_t>(json.begin(), json.end());
        const bool same = sameSources(vellicord::json::readJson(jsonBytes, "hello.json"), packed) &&
                          sameSources(vellicord::xlsx::translationOf(vellicord::xlsx::readWorkbook(workbook)), packed);
        std::puts(same ? "same texts" : "texts differ");
        if (!same) return 1;
    } catch (const vellicord::Error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}

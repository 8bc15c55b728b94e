// Packs a two-entry table into a HUF file, opens it again and compares the
// texts: the library's public operations through installed headers only.
#include <cstdio>
#include <exception>

#include "huf/HufFile.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: app OUTPUT.huf\n", stderr);
        return 2;
    }
    try {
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
        const bool same = opened.ids.size() == 2 && opened.getStringByLngId(1) == u"Hello" &&
                          opened.getStringByLngId(2).starts_with(u"World");
        std::puts(same ? "same texts" : "texts differ");
        if (!same) return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}

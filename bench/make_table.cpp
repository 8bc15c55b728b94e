// Writes a realistic text table to standard output for the end-to-end
// benchmark: make_table latin|cjk MEGABYTES [DISTINCT_CJK]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "TableGenerator.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: make_table latin|cjk MEGABYTES [DISTINCT_CJK]\n", stderr);
        return 2;
    }
    bench::TableShape shape;
    shape.script = std::string(argv[1]) == "cjk" ? bench::Script::cjk : bench::Script::latin;
    shape.textBytes = std::strtoull(argv[2], nullptr, 10) * 1'000'000;
    if (argc > 3) shape.distinctCjk = std::strtoull(argv[3], nullptr, 10);
    std::string out;
    bench::generateTable(shape, out, [](std::string& made) {
        std::fwrite(made.data(), 1, made.size(), stdout);
        made.clear();
    });
    return 0;
}

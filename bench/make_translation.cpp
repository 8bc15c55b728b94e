// Writes a "translation" of a text table for the -check benchmark: the same
// ids and line structure, every word's ASCII letters shifted by one
// (a -> b, z -> a), while placeholders, tags and escapes ("%s", "%1$s",
// "{0}", "<color=#FF8800>", "\n", "#10") stay as they are, as a translator
// keeps them. So the rules see texts of real shape that differ from their
// sources, and the run's findings are the few the generator's texts
// really hold.
//
//   make_translation < source.cvs > translation.cvs
#include <cstdio>
#include <string>
#include <string_view>

namespace {

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A word right after one of these belongs to a placeholder, tag or escape.
bool keepsWord(char before) {
    return std::string_view("%${<>/=#\\").find(before) != std::string_view::npos;
}

char shifted(char c) {
    if (c == 'z') return 'a';
    if (c == 'Z') return 'A';
    return static_cast<char>(c + 1);
}

void translateLine(std::string& line) {
    const std::size_t semicolon = line.find(';');
    if (semicolon == std::string::npos) return;
    bool keeping = false;
    for (std::size_t i = semicolon + 1; i < line.size(); ++i) {
        if (!isLetter(line[i])) {
            keeping = false;
            continue;
        }
        if (!isLetter(line[i - 1])) keeping = keepsWord(line[i - 1]);
        if (!keeping) line[i] = shifted(line[i]);
    }
}

}  // namespace

int main() {
    std::string line;
    bool header = true;
    for (int c; (c = std::getchar()) != EOF;) {
        line.push_back(static_cast<char>(c));
        if (c != '\n') continue;
        if (!header) translateLine(line);
        header = false;
        std::fwrite(line.data(), 1, line.size(), stdout);
        line.clear();
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    return 0;
}

// A mode's output never replaces a file of another kind that holds work: a
// name given in the wrong place (`-packtxt a.cvs b.cvs out.huf`, what a
// wildcard expands to) or forgotten (`-po en-v2.huf german.po`, the update
// without its last name) would otherwise destroy that work without a word.
// The output name's present content is told apart as inputs are, by
// content; a file of the kind the mode writes is replaced as always, and
// so is one that holds nothing to lose (empty, prose, a header line alone).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vellicord/input/InputKind.h"

namespace vellicord::input {

// What a mode writes.
enum class OutputKind { TextTable, Huf, Po, PoTemplate, CharacterList, Workbook, WorkbookTemplate, Json, JsonTemplate };

// Whether a mode writing `writes` makes files of this kind.
bool writesKind(OutputKind writes, InputKind kind);

// The kind an output's name asks for by its extension (.xlsx a workbook,
// .po and .pot a PO file, .json a JSON file, in any case), where a mode of another kind would
// write a file its name misrepresents.
std::optional<InputKind> kindNamedBy(std::string_view fileName);

// What a file holds, as far as the guard needs to know.
struct Holding {
    enum class Kind { Nothing, Huf, TextTable, Po, Workbook, Json, Mo };
    Kind kind = Kind::Nothing;
    // Entries, where they could be counted (a damaged file is still
    // refused, with what its kind is).
    std::optional<std::size_t> entries;
    // A PO file's or a JSON file's finished translations; a workbook's
    // rows with a translation, where the guard read it whole.
    std::size_t translations = 0;
};

// A name that holds no regular file that can be read holds nothing to lose
// here (writing it reports why, if it fails).
Holding holdingOfFile(const std::string& fileName);

// Fails, with nothing written, when outputName holds work that a file of
// kind `writes` would replace (a template replaces a file of its own kind
// only when that holds no translations); where it holds a kind the mode reads, the
// message says the parameters may be swapped. modeUsage is the mode's
// usage, for the advice; parameters are the command line's, for the
// corrected command.
void refuseReplacingOtherKind(const std::string& outputName, OutputKind writes, std::span<const InputKind> reads,
                              std::string_view modeUsage, const std::vector<std::string>& parameters);

}  // namespace vellicord::input

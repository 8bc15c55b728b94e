// One part of a HUF file's text table, for the page: a browser page may not
// share memory between threads, but it may run several workers, each with a
// converter of its own. Each opens the whole file, takes one part of its
// entries (parts of about equal packed size, cut the same way by every
// worker) and formats their lines as the command line's -txt does; the
// parts joined in order, the first beginning with the header line, are the
// -txt file, byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "huf/HufFile.h"

namespace web {

struct HufPart {
    // The entries of the part, [first, end), and their ids.
    std::size_t first = 0;
    std::size_t end = 0;
    huf::LongwordArray ids;
    // The part's lines; the first part's after the header line.
    std::vector<std::uint8_t> lines;
    // Where each entry's line starts in lines, and where the last ends.
    std::vector<std::uint32_t> starts;
};

// Part `part` of `parts` of the HUF file's entries. Fails with the message
// -txt gives for the file: the container is checked whole, and when its
// tree could fail on some entry every entry is decoded first, in order, so
// that every worker finds the failure -txt would report first.
HufPart formatHufPart(std::span<const std::uint8_t> hufFile, std::size_t part, std::size_t parts);

}  // namespace web

// The texts of a table being packed from a PO file, turned from their PO
// strings into UTF-16 (appendTableText). For a large file that is done on
// a second thread while the reader goes on with the file: the two halves of
// the work, reading and checking the PO syntax and writing hundreds of
// megabytes of UTF-16 (whose fresh pages the system clears on first touch),
// then take about as long as each other. The strings go over in batches of
// copies, the reader's own buffers being reused for the next entry.
//
// A text that cannot be packed fails with its line, and as the reader
// stops at its own first fault, a text's fault always lies before it: it
// is the one reported, as when the texts are converted as they come. Texts
// read to be checked rather than packed are taken as they are.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "vellicord/huf/memory/WideStringArray.h"

namespace vellicord::po {

class TextConverter {
public:
    enum class UFFFF { Refused, Kept };
    // Converts on a thread of its own if asked to and the build has
    // threads, else as the texts come.
    TextConverter(huf::WideStringArray& texts, bool onThread, UFFFF uffff = UFFFF::Refused);
    ~TextConverter();
    TextConverter(const TextConverter&) = delete;
    TextConverter& operator=(const TextConverter&) = delete;

    // The next text, and the line to name should it fail.
    void add(std::string_view poText, std::size_t line);
    // Waits for every text added so far; fails on the first that cannot be
    // packed. Called once, also when reading fails, before that failure is
    // reported.
    void finish();

private:
    struct Batch {
        std::string bytes;
        std::vector<std::size_t> ends;
        std::vector<std::size_t> lines;
        void clear() {
            bytes.clear();
            ends.clear();
            lines.clear();
        }
    };

    // Converts texts into texts_; the line of the first that fails, or 0.
    std::size_t convert(const Batch& batch);
    void send();
    void run();
    void stop();

    huf::WideStringArray& texts_;
    const bool refuseUFFFF_;
    Batch filling_;
    std::size_t failedLine_ = 0;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Batch> full_;
    std::vector<Batch> spare_;
    bool ending_ = false;
    std::exception_ptr threadFailure_;
    std::thread thread_;
};

}  // namespace vellicord::po

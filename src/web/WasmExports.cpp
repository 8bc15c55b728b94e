// The functions the page's workers call in the WebAssembly module. A plain C
// interface over numbers and pointers into the module's memory keeps the
// module small and the workers' side a few lines: a worker writes a file's
// bytes into a buffer asked for here, opens it, or formats its part of a
// HUF file's text table chunk by chunk, asks for a conversion, and copies
// each result out before the next call. Every failure is caught here and
// its message kept, word for word as the command line prints it after
// "Fatal error!", for the page to show.
#include <emscripten/emscripten.h>

#include <array>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "vellicord/base/Error.h"
#include "vellicord/base/Messages.h"
#include "vellicord/input/InputKind.h"
#include "vellicord/po/Catalog.h"
#include "vellicord/web/HufPart.h"
#include "vellicord/web/PageTable.h"

// The exports keep their C names inside the namespace: extern "C" sets the
// linkage, not the scope.
namespace vellicord {
namespace {

// The page's source file and its translation, each opened on its own.
constexpr std::size_t kSlots = 2;

enum class Conversion : int {
    Huf = 0,
    PoTemplate = 1,
    Po = 2,
    WorkbookTemplate = 3,
    Workbook = 4,
    JsonTemplate = 5,
    Json = 6
};

// A PO file's two texts per entry (a workbook's source and translation), as
// the page asks for them.
enum class PoColumn : int { Msgid = 0, Msgstr = 1 };

struct Session {
    std::vector<std::uint8_t> input;
    std::array<std::unique_ptr<web::PageTable>, kSlots> tables;
    web::Converted result;
    std::string countsLine;
    std::string warnings;
    // A HUF file's copy for its part, of which only the bytes the part
    // reads are written: left uninitialised, the rest is never touched.
    std::unique_ptr<std::uint8_t[]> partInput;
    std::size_t partInputSize = 0;
    std::unique_ptr<web::HufPartLines> part;
    std::vector<std::uint32_t> textEnds;
    std::vector<std::uint32_t> lineStarts;
    // The name of the file whose kind is asked for next, for messages.
    std::string fileName;
    std::string summary;
    std::string message;
};

Session& session() {
    static Session instance;
    return instance;
}

// Runs one step; on failure keeps its message and returns false.
template <typename Step>
bool attempt(Step&& step) {
    Session& s = session();
    s.message.clear();
    try {
        step(s);
        return true;
    } catch (const std::bad_alloc&) {
        s.message = messages::kOutOfMemory;
    } catch (const std::exception& error) {
        s.message = error.what();
    }
    return false;
}

web::PageTable* table(int slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= kSlots) return nullptr;
    return session().tables[static_cast<std::size_t>(slot)].get();
}

// A PO file, workbook or JSON file: a translation that holds the sources
// its translator saw and each entry's state, never a source of its own.
bool isTranslation(input::InputKind kind) {
    return kind == input::InputKind::Po || kind == input::InputKind::Workbook || kind == input::InputKind::Json;
}

const input::TableInput* readEntries(int slot) {
    const web::PageTable* opened = table(slot);
    return opened == nullptr ? nullptr : opened->readEntries();
}

// Whether the slot holds a PO file, a workbook or a JSON file, read: a
// translation with both texts of each entry and its state.
web::PageTable* tableWithColumns(int slot) {
    web::PageTable* opened = table(slot);
    if (opened == nullptr || opened->readEntries() == nullptr) return nullptr;
    const input::InputKind kind = opened->kind();
    return isTranslation(kind) ? opened : nullptr;
}

// A translation's texts of one column; null for any other slot.
const huf::WideStringArray* poTexts(int slot, int column) {
    web::PageTable* opened = tableWithColumns(slot);
    if (opened == nullptr) return nullptr;
    const web::PoColumns& columns = opened->poColumns();
    return static_cast<PoColumn>(column) == PoColumn::Msgid ? &columns.msgids : &columns.msgstrs;
}

// Text as a JSON string, quotes included.
std::string jsonString(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

// {"name":value,...}: an enumeration's values by name.
template <typename Enum>
std::string jsonValues(std::initializer_list<std::pair<std::string_view, Enum>> values) {
    std::string object;
    for (const auto& [name, value] : values) {
        object += object.empty() ? '{' : ',';
        object += jsonString(name) + ':' + std::to_string(static_cast<int>(value));
    }
    return object + '}';
}

// What the page's scripts share with the engine, as one JSON object, so
// that no number or text the engine defines is copied into them by hand.
std::string sharedConstants() {
    using input::InputKind;
    std::string descriptions;
    std::string translationKinds;
    for (const InputKind kind :
         {InputKind::Huf, InputKind::TextTable, InputKind::Po, InputKind::Workbook, InputKind::Json}) {
        descriptions += descriptions.empty() ? '{' : ',';
        descriptions +=
            jsonString(std::to_string(static_cast<int>(kind))) + ':' + jsonString(input::describeInputKind(kind));
        if (!isTranslation(kind)) continue;
        translationKinds += translationKinds.empty() ? '[' : ',';
        translationKinds += std::to_string(static_cast<int>(kind));
    }
    return "{\"kinds\":" +
           jsonValues<InputKind>({{"huf", InputKind::Huf},
                                  {"textTable", InputKind::TextTable},
                                  {"po", InputKind::Po},
                                  {"workbook", InputKind::Workbook},
                                  {"json", InputKind::Json}}) +
           ",\"kindDescriptions\":" + descriptions + '}' + ",\"translationKinds\":" + translationKinds + ']' +
           ",\"conversions\":" +
           jsonValues<Conversion>({{"huf", Conversion::Huf},
                                   {"poTemplate", Conversion::PoTemplate},
                                   {"po", Conversion::Po},
                                   {"workbookTemplate", Conversion::WorkbookTemplate},
                                   {"workbook", Conversion::Workbook},
                                   {"jsonTemplate", Conversion::JsonTemplate},
                                   {"json", Conversion::Json}}) +
           ",\"entryStates\":" +
           jsonValues<model::EntryState>({{"translated", model::EntryState::Translated},
                                          {"fuzzy", model::EntryState::NeedsReview},
                                          {"untranslated", model::EntryState::Untranslated}}) +
           ",\"poColumns\":" + jsonValues<PoColumn>({{"msgid", PoColumn::Msgid}, {"msgstr", PoColumn::Msgstr}}) +
           ",\"kindProbeBytes\":" + std::to_string(input::kKindProbeBytes) +
           ",\"outOfMemory\":" + jsonString(messages::kOutOfMemory) + '}';
}

}  // namespace

extern "C" {

// Grows the module's memory by this many bytes and touches each page of it
// once: the browser takes the first touch of a page in a few microseconds
// (several milliseconds a megabyte, more than formatting the lines into
// it), and a freed block stays in the module's heap for the next file. A
// worker calls this while the page waits for its first file, so that the
// first table opens as fast as the next; without the memory, nothing.
EMSCRIPTEN_KEEPALIVE void vellicord_prepare(std::size_t bytes) {
    constexpr std::size_t kPageBytes = 4096;
    const std::unique_ptr<std::uint8_t[]> room(new (std::nothrow) std::uint8_t[bytes]);
    // Volatile: the stores are the point, though nothing reads them.
    volatile std::uint8_t* const touch = room.get();
    for (std::size_t k = 0; touch != nullptr && k < bytes; k += kPageBytes) touch[k] = 0;
}

// Room for the next file's bytes; null when memory runs out.
EMSCRIPTEN_KEEPALIVE std::uint8_t* vellicord_input(std::size_t size) {
    std::uint8_t* room = nullptr;
    attempt([&](Session& s) {
        s.input.clear();
        s.input.shrink_to_fit();
        s.input.resize(size);
        room = s.input.data();
    });
    return room;
}

// The numbers and texts the page's scripts share with the engine, as JSON
// (sharedConstants above); read once, as a worker starts.
EMSCRIPTEN_KEEPALIVE const char* vellicord_constants() {
    static const std::string constants = sharedConstants();
    return constants.c_str();
}

// Room for the UTF-8 name of the file whose kind is asked for next.
EMSCRIPTEN_KEEPALIVE char* vellicord_name_input(std::size_t size) {
    char* room = nullptr;
    attempt([&](Session& s) {
        s.fileName.assign(size, '\0');
        room = s.fileName.data();
    });
    return room;
}

// The kind of file whose first bytes (input::kKindProbeBytes, or the whole
// file when shorter) were written into the input, an input::InputKind
// value; -1 for a file that is no table at all (a compiled MO file), with
// the message that says so. The page asks before opening, so that a PO
// file among two is opened as the translation.
EMSCRIPTEN_KEEPALIVE int vellicord_kind() {
    Session& s = session();
    s.message.clear();
    if (input::isMoFile(s.input)) {
        s.message = messages::moFile(s.fileName);
        return -1;
    }
    return static_cast<int>(input::detectInputKind(s.input));
}

// The first words of the summary the command line prints after converting
// `count` entries.
EMSCRIPTEN_KEEPALIVE const char* vellicord_strings_processed(std::size_t count) {
    Session& s = session();
    s.summary = messages::stringsProcessed(count);
    return s.summary.c_str();
}

// Opens the bytes written into the input in the slot: 0 for the source, 1
// for the translation. A text table, PO file, workbook or JSON file is read
// now, so that a failure shows at once; a HUF file's parts are read by
// formatting them.
// Returns the file's kind, or -1 after a failure.
EMSCRIPTEN_KEEPALIVE int vellicord_open(int slot) {
    int kind = -1;
    if (slot < 0 || static_cast<std::size_t>(slot) >= kSlots) return kind;
    attempt([&](Session& s) {
        auto& held = s.tables[static_cast<std::size_t>(slot)];
        held.reset();
        auto opened = std::make_unique<web::PageTable>(std::move(s.input));
        if (opened->kind() != input::InputKind::Huf) opened->entries();
        if (isTranslation(opened->kind())) opened->poColumns();
        held = std::move(opened);
        kind = static_cast<int>(held->kind());
    });
    session().input = {};
    return kind;
}

EMSCRIPTEN_KEEPALIVE void vellicord_close(int slot) {
    if (slot >= 0 && static_cast<std::size_t>(slot) < kSlots) session().tables[static_cast<std::size_t>(slot)].reset();
}

// Converts the source (with the translation, for a PO file, workbook or
// JSON file) into the result; returns whether it worked.
EMSCRIPTEN_KEEPALIVE int vellicord_convert(int conversion) {
    return attempt([conversion](Session& s) {
        s.result = {};
        s.countsLine.clear();
        s.warnings.clear();
        web::PageTable* source = table(0);
        if (source == nullptr) throw Error("Choose a file to convert first");
        switch (static_cast<Conversion>(conversion)) {
            case Conversion::Huf:
                s.result = source->toHuf();
                break;
            case Conversion::PoTemplate:
                s.result = source->toPo(nullptr);
                break;
            case Conversion::Po:
                s.result = source->toPo(table(1));
                break;
            case Conversion::WorkbookTemplate:
                s.result = source->toWorkbook(nullptr);
                break;
            case Conversion::Workbook:
                s.result = source->toWorkbook(table(1));
                break;
            case Conversion::JsonTemplate:
                s.result = source->toJson(nullptr);
                break;
            case Conversion::Json:
                s.result = source->toJson(table(1));
                break;
        }
        s.countsLine = s.result.countsLines.value_or("");
        for (const std::string& warning : s.result.warnings) s.warnings.append(warning).append("\n");
    });
}

// Room for a HUF file of this size, for its part, into which the page
// writes the bytes the part reads (web/HufPart.h): first the headers,
// while vellicord_part_head says more of them are needed, then from
// vellicord_part_tail on to the file's end, then, once the part is open,
// the bytes vellicord_part_stream_from and _to give. Null when memory runs
// out.
EMSCRIPTEN_KEEPALIVE std::uint8_t* vellicord_part_input(std::size_t size) {
    std::uint8_t* room = nullptr;
    attempt([&](Session& s) {
        // The last file's copy goes first, so that this one can take its
        // memory, which has been touched already.
        s.part.reset();
        s.partInput.reset();
        s.partInputSize = 0;
        s.partInput.reset(new std::uint8_t[size]);
        s.partInputSize = size;
        room = s.partInput.get();
    });
    return room;
}

// How many of the file's first bytes the part reads, the first `read` of
// them written.
EMSCRIPTEN_KEEPALIVE std::size_t vellicord_part_head(std::size_t read) {
    const Session& s = session();
    return static_cast<std::size_t>(web::hufHeadBytes({s.partInput.get(), read}, s.partInputSize));
}

// Where the bytes after the packed stream begin, the first `read` bytes
// written.
EMSCRIPTEN_KEEPALIVE std::size_t vellicord_part_tail(std::size_t read) {
    const Session& s = session();
    return static_cast<std::size_t>(web::hufTailStart({s.partInput.get(), read}, s.partInputSize));
}

// Opens part `part` of `parts` of the HUF file written into the part's
// input, for its chunks; returns whether it worked.
EMSCRIPTEN_KEEPALIVE int vellicord_part_open(std::size_t part, std::size_t parts) {
    return attempt([part, parts](Session& s) {
        s.result = {};
        s.part.reset();
        s.part = std::make_unique<web::HufPartLines>(std::span(s.partInput.get(), s.partInputSize), part, parts);
    });
}

// The bytes of the file the part's lines are decoded from, to be written
// before its first chunk.
EMSCRIPTEN_KEEPALIVE std::size_t vellicord_part_stream_from() {
    return static_cast<std::size_t>(session().part->streamBytes().from);
}

EMSCRIPTEN_KEEPALIVE std::size_t vellicord_part_stream_to() {
    return static_cast<std::size_t>(session().part->streamBytes().to);
}

// The part's first entry, its number of entries and their ids.
EMSCRIPTEN_KEEPALIVE std::size_t vellicord_part_first() {
    return session().part->first();
}

EMSCRIPTEN_KEEPALIVE std::size_t vellicord_part_count() {
    return session().part->ids().size();
}

EMSCRIPTEN_KEEPALIVE const std::uint32_t* vellicord_part_ids() {
    return session().part->ids().data();
}

// Formats the part's next chunk of about `bytes` bytes from the stream's
// bytes written so far, those before `readTo` (a position in the file): 1
// when the chunk is made, 2 when the bytes written so far are used up, 0
// when the part is done (its memory given back), -1 after a failure.
EMSCRIPTEN_KEEPALIVE int vellicord_part_next(std::size_t bytes, std::size_t readTo) {
    int more = -1;
    const bool worked = attempt([&](Session& s) {
        if (!s.part) {
            more = 0;
            return;
        }
        switch (s.part->next(bytes, readTo)) {
            case web::HufPartLines::Step::chunk:
                more = 1;
                break;
            case web::HufPartLines::Step::more:
                more = 2;
                break;
            case web::HufPartLines::Step::done:
                more = 0;
                s.part.reset();
                s.partInput.reset();
                s.partInputSize = 0;
                break;
        }
    });
    return worked ? more : -1;
}

// The chunk's first entry, its lines, its number of entries, and where
// each line starts in its lines and where the last ends (one more).
EMSCRIPTEN_KEEPALIVE std::size_t vellicord_chunk_first() {
    return session().part->chunk().first;
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* vellicord_chunk_lines() {
    return session().part->chunk().lines.data();
}

EMSCRIPTEN_KEEPALIVE std::size_t vellicord_chunk_size() {
    return session().part->chunk().lines.size();
}

EMSCRIPTEN_KEEPALIVE const std::uint32_t* vellicord_chunk_starts() {
    return session().part->chunk().starts.data();
}

EMSCRIPTEN_KEEPALIVE std::size_t vellicord_chunk_count() {
    return session().part->chunk().starts.size() - 1;
}

EMSCRIPTEN_KEEPALIVE const void* vellicord_result_data() {
    return std::visit([](const auto& bytes) -> const void* { return bytes.data(); }, session().result.bytes);
}

EMSCRIPTEN_KEEPALIVE std::size_t vellicord_result_size() {
    return std::visit([](const auto& bytes) { return bytes.size(); }, session().result.bytes);
}

// The result's memory back, once the page has its copy.
EMSCRIPTEN_KEEPALIVE void vellicord_result_free() {
    session().result = {};
}

// The warning lines the command line prints before the last conversion's
// summary, each ended with a line feed, or "".
EMSCRIPTEN_KEEPALIVE const char* vellicord_warnings() {
    return session().warnings.c_str();
}

// The lines the command line prints after the last conversion's "Done,
// ..." line (a PO file's or workbook's counts), or "".
EMSCRIPTEN_KEEPALIVE const char* vellicord_counts_line() {
    return session().countsLine.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* vellicord_message() {
    return session().message.c_str();
}

// The entries a slot has read, for the preview: the ids, and a PO file's
// texts of one column (PoColumn; a workbook's or JSON file's too) as one block of UTF-16 code units with
// the end of each text, and each entry's model::EntryState.
EMSCRIPTEN_KEEPALIVE std::size_t vellicord_entry_count(int slot) {
    const input::TableInput* opened = readEntries(slot);
    return opened == nullptr ? 0 : opened->ids.size();
}

EMSCRIPTEN_KEEPALIVE const std::uint32_t* vellicord_ids(int slot) {
    const input::TableInput* opened = readEntries(slot);
    return opened == nullptr ? nullptr : opened->ids.data();
}

EMSCRIPTEN_KEEPALIVE std::size_t vellicord_text_units(int slot, int column) {
    const huf::WideStringArray* texts = poTexts(slot, column);
    return texts == nullptr ? 0 : texts->totalUnits();
}

EMSCRIPTEN_KEEPALIVE const char16_t* vellicord_text_block(int slot, int column) {
    const huf::WideStringArray* texts = poTexts(slot, column);
    return texts == nullptr ? nullptr : texts->joined()->data();
}

EMSCRIPTEN_KEEPALIVE const model::EntryState* vellicord_entry_states(int slot) {
    web::PageTable* opened = tableWithColumns(slot);
    return opened == nullptr ? nullptr : opened->poColumns().states.data();
}

// Where each text ends in the block, for the page to cut it into texts.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* vellicord_text_ends(int slot, int column) {
    std::vector<std::uint32_t>& ends = session().textEnds;
    ends.clear();
    const huf::WideStringArray* texts = poTexts(slot, column);
    if (texts == nullptr) return nullptr;
    std::size_t end = 0;
    attempt([&](Session&) {
        ends.reserve(texts->size());
        for (const std::u16string_view text : *texts) {
            end += text.size();
            ends.push_back(static_cast<std::uint32_t>(end));
        }
    });
    return ends.data();
}

// Where each data line of the text table in a slot starts, and where the
// last one ends (one position more than its entries), for the preview;
// null after a failure.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* vellicord_line_starts(int slot) {
    std::vector<std::uint32_t>& starts = session().lineStarts;
    starts = {};
    const web::PageTable* opened = table(slot);
    if (opened == nullptr || opened->kind() != input::InputKind::TextTable) return nullptr;
    return attempt([&](Session&) { starts = opened->lineStarts(); }) ? starts.data() : nullptr;
}

}  // extern "C"

}  // namespace vellicord

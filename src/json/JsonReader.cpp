// RapidJSON's SAX reader does the parsing; what it cannot take is a lone
// UTF-16 half in an escape (\uD800 with no low half after it), which the
// game's texts may hold and Python's json module writes. HalvesStream hands
// such an escape on in a private form that the source encoding below turns
// back into the unit, and strings arrive as UTF-16, unit for unit.
#include "vellicord/json/JsonReader.h"

#include <rapidjson/encodings.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string>

#include "vellicord/base/Error.h"
#include "vellicord/huf/HufFile.h"
#include "vellicord/model/Context.h"

namespace vellicord::json {
namespace {

// Leads the private form of a lone half: never the first byte of valid
// UTF-8, so a 0xF8 in the file itself is handed on as 0xFF, which fails as
// the invalid byte it is.
constexpr unsigned char kHalfLead = 0xF8;
constexpr unsigned char kInvalidByte = 0xFF;

std::optional<char16_t> hexUnit(std::span<const std::uint8_t> bytes, std::size_t at) {
    if (at + 6 > bytes.size() || bytes[at] != '\\' || bytes[at + 1] != 'u') return std::nullopt;
    unsigned value = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        const unsigned char c = bytes[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) return std::nullopt;
        value = value << 4 | static_cast<unsigned>(digit);
    }
    return static_cast<char16_t>(value);
}

bool isHigh(std::optional<char16_t> unit) {
    return unit && *unit >= 0xD800 && *unit <= 0xDBFF;
}
bool isLow(std::optional<char16_t> unit) {
    return unit && *unit >= 0xDC00 && *unit <= 0xDFFF;
}

// The file's bytes as RapidJSON's input stream. It follows strings (a quote
// opens and closes one, a backslash escapes the next character), which in
// valid JSON is exact, and before any error RapidJSON sees the same.
class HalvesStream {
public:
    using Ch = char;

    HalvesStream(std::span<const std::uint8_t> bytes, std::size_t start) : bytes_(bytes), at_(start) { load(); }

    Ch Peek() const { return current_; }
    Ch Take() {
        const Ch taken = current_;
        if (pendingLeft_ > 0) {
            --pendingLeft_;
        } else {
            follow(taken);
            ++at_;
        }
        load();
        return taken;
    }
    // Where in the file; within a lone half's private form, where its
    // escape starts.
    std::size_t Tell() const { return pendingLeft_ > 0 ? escapeStart_ : at_; }

    // Output members RapidJSON's stream concept names; a reader never
    // calls them.
    Ch* PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    std::size_t PutEnd(Ch*) { return 0; }

private:
    enum class Place { Outside, InString, Escaped };

    void follow(Ch taken) {
        if (place_ == Place::Escaped) {
            place_ = Place::InString;
        } else if (taken == '"') {
            place_ = place_ == Place::Outside ? Place::InString : Place::Outside;
        } else if (taken == '\\' && place_ == Place::InString) {
            place_ = Place::Escaped;
        }
    }

    void load() {
        if (pendingLeft_ > 0) {
            current_ = static_cast<Ch>(pending_[pending_.size() - pendingLeft_]);
            return;
        }
        if (at_ >= bytes_.size()) {
            current_ = '\0';
            return;
        }
        unsigned char byte = bytes_[at_];
        if (byte == kHalfLead) byte = kInvalidByte;
        if (byte == '\\' && place_ == Place::InString) substituteLoneHalf();
        if (pendingLeft_ == 0) current_ = static_cast<Ch>(byte);
    }

    // At an escape in a string: a pair is handed on as it is (its low half
    // is marked so as not to be taken for a lone one), a lone half in its
    // private form.
    void substituteLoneHalf() {
        if (at_ == pairedLow_) return;
        const std::optional<char16_t> unit = hexUnit(bytes_, at_);
        if (isHigh(unit) && isLow(hexUnit(bytes_, at_ + 6))) {
            pairedLow_ = at_ + 6;
            return;
        }
        if (!isHigh(unit) && !isLow(unit)) return;
        pending_ = {kHalfLead, static_cast<unsigned char>(*unit >> 8), static_cast<unsigned char>(*unit & 0xFF)};
        escapeStart_ = at_;
        at_ += 6;
        pendingLeft_ = pending_.size();
        current_ = static_cast<Ch>(pending_[0]);
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t at_;
    Ch current_ = '\0';
    Place place_ = Place::Outside;
    std::size_t pairedLow_ = static_cast<std::size_t>(-1);
    std::array<unsigned char, 3> pending_{};
    std::size_t pendingLeft_ = 0;
    std::size_t escapeStart_ = 0;
};

// UTF-8 as RapidJSON validates it, and the private form of a lone half.
// The rest of UTF8 is what the reader's in-place parsing (not used) names.
struct SourceEncoding : rapidjson::UTF8<> {
    template <typename InputStream>
    static bool Decode(InputStream& is, unsigned* codepoint) {
        if (static_cast<unsigned char>(is.Peek()) != kHalfLead) return rapidjson::UTF8<>::Decode(is, codepoint);
        is.Take();
        const auto high = static_cast<unsigned char>(is.Take());
        *codepoint = static_cast<unsigned>(high) << 8 | static_cast<unsigned char>(is.Take());
        return true;
    }
};

// UTF-16 that takes a lone half as the unit it is.
struct TargetEncoding {
    using Ch = char16_t;
    enum { supportUnicode = 1 };

    template <typename OutputStream>
    static void Encode(OutputStream& os, unsigned codepoint) {
        if (codepoint <= 0xFFFF) {
            os.Put(static_cast<Ch>(codepoint));
            return;
        }
        codepoint -= 0x10000;
        os.Put(static_cast<Ch>(0xD800 + (codepoint >> 10)));
        os.Put(static_cast<Ch>(0xDC00 + (codepoint & 0x3FF)));
    }
};

enum class Field { Unknown, Key, Original, Translation, Stage, Context, Previous };

Field fieldNamed(std::u16string_view name) {
    if (name == u"key") return Field::Key;
    if (name == u"original") return Field::Original;
    if (name == u"translation") return Field::Translation;
    if (name == u"stage") return Field::Stage;
    if (name == u"context") return Field::Context;
    if (name == u"previous") return Field::Previous;
    return Field::Unknown;
}

std::string_view nameOf(Field field) {
    switch (field) {
        case Field::Key:
            return "key";
        case Field::Original:
            return "original";
        case Field::Translation:
            return "translation";
        case Field::Stage:
            return "stage";
        case Field::Context:
            return "context";
        case Field::Previous:
            return "previous";
        case Field::Unknown:
            break;
    }
    return "";
}

constexpr std::string_view kStages =
    "-1 (removed), 0 (untranslated), 1 (translated), 2 (needs review), 3, 5 or 9 (checked, reviewed, locked)";

// The events of the SAX reader, turned into entries. Depth 0 is outside
// everything, 1 within the list, 2 within an entry.
class EntryHandler {
public:
    using Ch = char16_t;

    EntryHandler(std::span<const std::uint8_t> bytes, const HalvesStream& stream, const EntrySink& onEntry)
        : bytes_(bytes), stream_(stream), onEntry_(onEntry) {}

    // What went wrong and where (a byte offset), when a handler stopped
    // the reader.
    std::string failure;
    std::size_t failureAt = 0;

    // A text field may be null, as some tools write an empty one.
    bool Null() { return depth_ == 2 && field_ != Field::Stage && field_ != Field::Key ? true : value("null"); }
    bool Bool(bool) { return value("true or false"); }
    bool Int(int number) { return stage(number, std::to_string(number)); }
    bool Uint(unsigned number) { return stage(number, std::to_string(number)); }
    bool Int64(std::int64_t number) { return stage(number, std::to_string(number)); }
    // Beyond any stage: only its text matters.
    bool Uint64(std::uint64_t number) {
        return stage(std::numeric_limits<std::int64_t>::max(), std::to_string(number));
    }
    bool Double(double) { return value("a number with a fraction"); }
    bool RawNumber(const Ch*, std::size_t, bool) { return value("a number"); }
    bool String(const Ch* text, std::size_t length, bool) {
        if (depth_ != 2) return value("a text");
        if (length > huf::kMaxTextUnits) {
            return fail("a text of " + std::to_string(length) + " code units; a table holds texts of up to " +
                        std::to_string(huf::kMaxTextUnits));
        }
        const std::u16string_view read(text, length);
        switch (field_) {
            case Field::Key:
                return key(read);
            case Field::Original:
                entry_.source = read;
                return true;
            case Field::Translation:
                entry_.translation = read;
                return true;
            case Field::Context:
                entry_.notes = read;
                return true;
            case Field::Previous:
                entry_.previousSource = read;
                return true;
            case Field::Stage:
                return fail("the stage is a text; it is a number: " + std::string(kStages));
            case Field::Unknown:
                break;
        }
        return true;
    }
    // At a bracket, the reader has just taken it.
    bool StartObject() {
        if (depth_ == 0) {
            return failAt(stream_.Tell() - 1,
                          "the file holds an object; a list of entries ([{...}, {...}]) was expected");
        }
        if (depth_ == 1) {
            startEntry(stream_.Tell() - 1);
        } else if (!nested()) {
            return false;
        }
        ++depth_;
        return true;
    }
    bool Key(const Ch* name, std::size_t length, bool) {
        if (depth_ == 2) field_ = fieldNamed(std::u16string_view(name, length));
        return true;
    }
    bool EndObject(std::size_t) {
        if (--depth_ == 1) return endEntry();
        return true;
    }
    bool StartArray() {
        if (depth_ == 1) {
            return failAt(stream_.Tell() - 1, "an entry is a list; each entry is an object ({\"key\": ...})");
        }
        if (depth_ >= 2 && !nested()) return false;
        ++depth_;
        return true;
    }
    bool EndArray(std::size_t) {
        --depth_;
        return true;
    }

private:
    bool fail(std::string what) { return failAt(stream_.Tell(), std::move(what)); }
    bool failAt(std::size_t offset, std::string what) {
        failure = std::move(what);
        failureAt = offset;
        return false;
    }

    bool entryNotObject(std::string_view what) {
        return fail("an entry is " + std::string(what) + "; each entry is an object ({\"key\": ...})");
    }

    // A value that is not a text: where one may stand (within an unknown
    // field) or not.
    bool value(std::string_view what) {
        if (depth_ == 0) return fail("the file holds " + std::string(what) + "; a list of entries was expected");
        if (depth_ == 1) return entryNotObject(what);
        if (depth_ > 2 || field_ == Field::Unknown) return true;
        return fail("the field \"" + std::string(nameOf(field_)) + "\" holds " + std::string(what) + "; " +
                    (field_ == Field::Stage ? "it is one of " + std::string(kStages) : "it holds a text"));
    }

    bool nested() {
        if (depth_ == 2 && field_ != Field::Unknown) {
            return failAt(stream_.Tell() - 1, "the field \"" + std::string(nameOf(field_)) +
                                                  "\" holds a list or an object; it holds " +
                                                  (field_ == Field::Stage ? "a number" : "a text"));
        }
        if (depth_ >= kDepthLimit) {
            return failAt(stream_.Tell() - 1,
                          "lists and objects are nested deeper than " + std::to_string(kDepthLimit) + " levels");
        }
        return true;
    }

    bool stage(std::int64_t read, const std::string& shown) {
        if (depth_ != 2 || field_ != Field::Stage) return value("a number");
        if (read != -1 && read != 0 && read != 1 && read != 2 && read != 3 && read != 5 && read != 9) {
            return fail("the stage " + shown + " is none of " + std::string(kStages));
        }
        stageRead_ = static_cast<int>(read);
        return true;
    }

    bool key(std::u16string_view text) {
        std::string ascii;
        for (const char16_t unit : text) {
            if (unit >= 0x80) return badKey();
            ascii.push_back(static_cast<char>(unit));
        }
        const std::optional<model::ContextName> parsed = model::parseContext(ascii);
        if (!parsed) return badKey();
        entry_.id = parsed->id;
        entry_.k = parsed->k;
        hasKey_ = true;
        return true;
    }

    bool badKey() {
        return fail(
            "the key is not an entry's id: a key is the id (\"12\"), or the id and which entry with it this "
            "is (\"12 (2)\")");
    }

    // A fresh entry at the "{" at offset start, its line counted on from
    // the last entry's. The texts keep the room the last entry's took,
    // unless the sink moved them away.
    void startEntry(std::size_t start) {
        model::Entry fresh;
        fresh.source.swap(entry_.source);
        fresh.translation.swap(entry_.translation);
        fresh.notes.swap(entry_.notes);
        fresh.source.clear();
        fresh.translation.clear();
        fresh.notes.clear();
        entry_ = std::move(fresh);
        line_ += static_cast<std::size_t>(std::count(bytes_.data() + counted_, bytes_.data() + start, '\n'));
        counted_ = start;
        entry_.line = line_;
        entryStart_ = start;
        stageRead_ = 1;
        hasKey_ = false;
        field_ = Field::Unknown;
    }

    bool endEntry() {
        if (!hasKey_) return failAt(entryStart_, "the entry has no key; each entry's \"key\" holds its id");
        entry_.removed = stageRead_ == -1;
        entry_.needsReview = stageRead_ == 2 || (stageRead_ == 0 && !entry_.translation.empty());
        onEntry_(entry_);
        return true;
    }

    std::span<const std::uint8_t> bytes_;
    const HalvesStream& stream_;
    const EntrySink& onEntry_;
    std::size_t line_ = 1;
    std::size_t counted_ = 0;
    std::size_t entryStart_ = 0;
    std::size_t depth_ = 0;
    model::Entry entry_;
    Field field_ = Field::Unknown;
    int stageRead_ = 1;
    bool hasKey_ = false;
};

std::string_view describeError(rapidjson::ParseErrorCode code) {
    switch (code) {
        case rapidjson::kParseErrorDocumentEmpty:
            return "the file holds no JSON; a list of entries ([{...}, {...}]) was expected";
        case rapidjson::kParseErrorDocumentRootNotSingular:
            return "more follows the end of the list";
        case rapidjson::kParseErrorObjectMissName:
            return "a field's name is missing (names stand in double quotes)";
        case rapidjson::kParseErrorObjectMissColon:
            return "a \":\" is missing after a field's name";
        case rapidjson::kParseErrorObjectMissCommaOrCurlyBracket:
            return "a \",\" or \"}\" is missing after a field";
        case rapidjson::kParseErrorArrayMissCommaOrSquareBracket:
            return "a \",\" or \"]\" is missing after an entry";
        case rapidjson::kParseErrorStringUnicodeEscapeInvalidHex:
            return "a \\u escape needs four hexadecimal digits";
        case rapidjson::kParseErrorStringEscapeInvalid:
            return "a text holds an invalid escape or a control character (write a line break as \\n)";
        case rapidjson::kParseErrorStringMissQuotationMark:
            return "a text has no closing quote";
        case rapidjson::kParseErrorStringInvalidEncoding:
            return "the file is not UTF-8 (an editor may have saved it as Latin-1 or Windows ANSI): save it as UTF-8";
        case rapidjson::kParseErrorNumberTooBig:
        case rapidjson::kParseErrorNumberMissFraction:
        case rapidjson::kParseErrorNumberMissExponent:
            return "a number is not valid";
        default:
            break;
    }
    return "this is not valid JSON";
}

// Line and column (in characters, from 1) of a byte offset.
std::string where(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view fileName) {
    const std::uint8_t* const begin = bytes.data();
    const std::uint8_t* const end = begin + std::min(offset, bytes.size());
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(begin, end, '\n'));
    const std::uint8_t* lineStart = end;
    while (lineStart != begin && lineStart[-1] != '\n') --lineStart;
    // Continuation bytes of UTF-8 start no character.
    const std::size_t column = 1 + static_cast<std::size_t>(std::count_if(
                                       lineStart, end, [](std::uint8_t byte) { return (byte & 0xC0) != 0x80; }));
    return "Error in line " + std::to_string(line) + ", column " + std::to_string(column) + " of " +
           (fileName.empty() ? std::string("the JSON file") : std::string(fileName)) + ": ";
}

}  // namespace

void readJsonEntries(std::span<const std::uint8_t> bytes, std::string_view fileName, const EntrySink& onEntry) {
    // The parser counts a text's length in 32 bits: a file that small
    // cannot hold a text too long for it.
    if (bytes.size() > std::numeric_limits<rapidjson::SizeType>::max()) {
        throw Error(std::string(fileName.empty() ? "the JSON file" : fileName) +
                    " is larger than 4 GB, more than a JSON file of entries can be; split the translation in parts");
    }
    const bool marked = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
    HalvesStream stream(bytes, marked ? 3 : 0);
    EntryHandler handler(bytes, stream, onEntry);
    rapidjson::GenericReader<SourceEncoding, TargetEncoding> reader;
    const rapidjson::ParseResult result = reader.Parse<rapidjson::kParseValidateEncodingFlag>(stream, handler);
    if (result.IsError()) {
        if (result.Code() == rapidjson::kParseErrorTermination) {
            throw Error(where(bytes, handler.failureAt, fileName) + handler.failure);
        }
        throw Error(where(bytes, result.Offset(), fileName) + std::string(describeError(result.Code())));
    }
}

model::Translation readJson(std::span<const std::uint8_t> bytes, std::string_view fileName) {
    model::Translation translation;
    readJsonEntries(bytes, fileName, [&](model::Entry& entry) { translation.entries.push_back(std::move(entry)); });
    return translation;
}

}  // namespace vellicord::json

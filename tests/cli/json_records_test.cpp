// The --json objects: exact bytes for the cases a reader must get right.
#include <gtest/gtest.h>

#include "cli/json_records.h"
#include "texts/gbk_texts.h"

namespace realsuffix::cli {
namespace {

using namespace std::string_view_literals;

// Each case pairs a byte string with whether isValidUtf8 accepts it. Beyond well-formed text up to
// the highest code point, the rejected cases cover a continuation byte with no lead, overlong
// forms, a surrogate, a value past U+10FFFF, a sequence cut short at the end or by an ASCII byte,
// a five-byte lead, and high bytes from other encodings.
TEST(JsonRecords, Utf8Validity) {
    const struct {
        const char* name;
        std::string_view bytes;
        bool valid;
    } cases[] = {
        {"empty", "", true},
        {"ascii with controls", "a b\n\t\x7f", true},
        {"chinese", "\xE8\xA7\x86\xE9\xA2\x91", true},
        {"four bytes", "\xF0\x9F\x98\x80", true},
        {"highest code point", "\xF4\x8F\xBF\xBF", true},
        {"gbk bytes", "\xCA\xD3\xC6\xB5", false},
        {"lone continuation", "\x80", false},
        {"overlong two bytes", "\xC0\xAF", false},
        {"overlong three bytes", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"cut short at the end", "a\xE6\x97", false},
        {"cut short before ascii",
         "\xE6\x97"
         "a",
         false},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", false},
        {"latin-1 byte", "caf\xE9", false},
    };
    // The case name goes into the failure message, so a failing row is identified without printing
    // its raw bytes.
    for (const auto& c : cases) EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.name;
}

// Padding follows the input length modulo three: one leftover byte gives two "=", as "f" to
// "Zg==", two leftover bytes give one, and a multiple of three gives none, as "foo" to "Zm9v". The
// last case is a string_view literal so its trailing zero byte counts, and all three bytes encode
// to "//4A".
TEST(JsonRecords, Base64) {
    const struct {
        std::string_view bytes;
        std::string_view encoded;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xFF\xFE\x00"sv, "//4A"},
    };
    // These rows have no name field, so the expected encoding labels each failure.
    for (const auto& c : cases) EXPECT_EQ(base64(c.bytes), c.encoded) << c.encoded;
}

// Builds an outcome where the file opened, a rule decided the result and no read error happened;
// the fields go in the order result, rule, signature, position, read error.
FileDetection decided(std::string_view result, int rule, std::string_view signature, std::uint64_t position) {
    return {OpenFailure::none, {result, rule, signature, position, false}};
}

TEST(JsonRecords, FileObjects) {
    // The outcome when no rule matched: the unknown text, rule 0, an empty signature and position
    // 0.
    const FileDetection unknown{OpenFailure::none, {texts::kUnknown, 0, {}, 0, false}};
    const struct {
        const char* name;
        std::string_view path;
        FileDetection outcome;
        std::string_view json;
    } cases[] = {
        {"decided", "d/invoice", decided(".pdf", 23, "%PDF", 1),
         R"({"path":"d/invoice","result":".pdf","rule":23,"signature":"%PDF","position":1})"
         "\n"},
        {"whole-content rule far in", "r.bin", decided(".doc", 19, "Word", 5000000000),
         R"({"path":"r.bin","result":".doc","rule":19,"signature":"Word","position":5000000000})"
         "\n"},
        {"result in UTF-8 on every platform", "setup", decided(texts::kDllOrExe, 14, "MZ", 1),
         "{\"path\":\"setup\",\"result\":\".dll\xE6\x88\x96.exe\",\"rule\":14,\"signature\":\"MZ\",\"position\":1}\n"},
        {"no rule matched", "x", unknown,
         "{\"path\":\"x\",\"result\":\"\xE6\x97\xA0\xE6\xB3\x95\xE5\x88\xA4\xE6\x96\xAD!\",\"rule\":0,"
         "\"signature\":\"\",\"position\":0}\n"},
        {"not read",
         "gone",
         {OpenFailure::noSuchFile, {texts::kUnknown, 0, {}, 0, false}},
         "{\"path\":\"gone\",\"result\":\"\xE6\x97\xA0\xE6\xB3\x95\xE5\x88\xA4\xE6\x96\xAD!\",\"rule\":0,"
         "\"signature\":\"\",\"position\":0,\"reason\":\"no such file\"}\n"},
        {"read error",
         "bad",
         {OpenFailure::none, {texts::kUnknown, 0, {}, 0, true}},
         "{\"path\":\"bad\",\"result\":\"\xE6\x97\xA0\xE6\xB3\x95\xE5\x88\xA4\xE6\x96\xAD!\",\"rule\":0,"
         "\"signature\":\"\",\"position\":0,\"reason\":\"read error\"}\n"},
        {"escapes", "a\"b\\c\nd\te\x01\x7f", decided(".zip", 18, "PK", 1),
         R"({"path":"a\"b\\c\nd\te\u0001\u007f","result":".zip","rule":18,"signature":"PK","position":1})"
         "\n"},
        // Names are carried as UTF-8 on every platform.
        {"chinese name as text", "\xE8\xA7\x86\xE9\xA2\x91", decided(".mp4", 2, "mp4", 5),
         "{\"path\":\"\xE8\xA7\x86\xE9\xA2\x91\",\"result\":\".mp4\",\"rule\":2,\"signature\":\"mp4\",\"position\":5}"
         "\n"},
        {"GBK name isn't UTF-8", "\xCA\xD3\xC6\xB5", decided(".mp4", 2, "mp4", 5),
         R"({"path_base64":"ytPGtQ==","result":".mp4","rule":2,"signature":"mp4","position":5})"
         "\n"},
        // A Windows name with half a surrogate pair: UTF-8 can't hold it.
        {"lone surrogate as its bytes", "a\xED\xA0\xBD", decided(".mp4", 2, "mp4", 5),
         R"({"path_base64":"Ye2gvQ==","result":".mp4","rule":2,"signature":"mp4","position":5})"
         "\n"},
        // A lead byte with nothing after it is text in no encoding.
        {"name that isn't text as its bytes", "\x81", decided(".mp4", 2, "mp4", 5),
         R"({"path_base64":"gQ==","result":".mp4","rule":2,"signature":"mp4","position":5})"
         "\n"},
    };
    for (const auto& c : cases) {
        std::string out;
        // Appending to an empty string leaves exactly one object to compare.
        appendJsonResult(out, c.path, c.outcome);
        EXPECT_EQ(out, c.json) << c.name;
    }
}

// Rename objects list from, to and done, and add "reason" only when the status carries one, so a
// rename foreseen by -n is done:false with no reason. Names that aren't UTF-8 appear as
// from_base64 and to_base64.
TEST(JsonRecords, RenameObjects) {
    const struct {
        const char* name;
        std::string_view from, to;
        RenameStatus status;
        std::string_view json;
    } cases[] = {
        {"done", "a", "a.pdf", {true, {}}, "{\"from\":\"a\",\"to\":\"a.pdf\",\"done\":true}\n"},
        {"failed",
         "a",
         "a.pdf",
         {false, "a file or folder of the new name exists"},
         "{\"from\":\"a\",\"to\":\"a.pdf\",\"done\":false,\"reason\":\"a file or folder of the new name exists\"}\n"},
        {"foreseen by -n", "a", "a.pdf", {false, {}}, "{\"from\":\"a\",\"to\":\"a.pdf\",\"done\":false}\n"},
        {"names that aren't text",
         "\x81",
         "\x81.pdf",
         {true, {}},
         R"({"from_base64":"gQ==","to_base64":"gS5wZGY=","done":true})"
         "\n"},
    };
    for (const auto& c : cases) {
        std::string out;
        appendJsonRename(out, c.from, c.to, c.status);
        EXPECT_EQ(out, c.json) << c.name;
    }
}

}  // namespace
}  // namespace realsuffix::cli

// --files-from and --files0-from lists, fed in pieces of every size a pipe
// may deliver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cli/path_list.h"

namespace realsuffix::cli {
namespace {

using namespace std::string_literals;
using Status = PathRecord::Status;

// Hands out `content` at most `piece` bytes a read, then fails if told to.
class PieceSource final : public ByteSource {
public:
    PieceSource(std::string content, std::size_t piece, bool failAtEnd = false)
        : content_(std::move(content)), piece_(piece), failAtEnd_(failAtEnd) {}
    // Copies the next piece, at most `piece` bytes and never more than the caller's capacity. At
    // the end it returns 0, or nullopt on every later call when failAtEnd is set. For "a\nb" in
    // pieces of 2, reads give 2, 1, then 0.
    std::optional<std::size_t> read(char* dest, std::size_t capacity) override {
        if (at_ == content_.size() && failAtEnd_) return std::nullopt;
        const std::size_t count = std::min({capacity, piece_, content_.size() - at_});
        std::memcpy(dest, content_.data() + at_, count);
        at_ += count;
        return count;
    }

private:
    std::string content_;
    std::size_t piece_;
    bool failAtEnd_;
    std::size_t at_ = 0;
};

// Holds status and path only, so the table compares those; the record number is checked separately
// in readAll.
struct Got {
    Status status;
    std::string path;
    bool operator==(const Got&) const = default;
};

// Reads until the end status and counts each record number from 1. It stops after the first
// readError, which it keeps, and caps the list at 100 records so a reader that never ends can't
// hang the test.
std::vector<Got> readAll(ByteSource& source, PathListFormat format) {
    PathListReader reader(source, format);
    std::vector<Got> records;
    for (PathRecord record = reader.next(); record.status != Status::end && records.size() < 100;
         record = reader.next()) {
        records.push_back({record.status, record.path});
        EXPECT_EQ(record.number, records.size());
        if (record.status == Status::readError) break;
    }
    return records;
}

TEST(PathList, Records) {
    const auto lines = PathListFormat::lines;
    const auto nul = PathListFormat::nulTerminated;
    const struct {
        const char* name;
        std::string content;
        PathListFormat format;
        std::vector<Got> records;
    } cases[] = {
        {"empty list", "", lines, {}},
        {"lines", "a\nb c\n", lines, {{Status::path, "a"}, {Status::path, "b c"}}},
        {"last line without newline", "a\nb", lines, {{Status::path, "a"}, {Status::path, "b"}}},
        {"empty line is an empty record",
         "a\n\nb\n",
         lines,
         {{Status::path, "a"}, {Status::path, ""}, {Status::path, "b"}}},
        {"lone newline", "\n", lines, {{Status::path, ""}}},
        {"bytes kept as they are", "\xCA\xD3\xC6\xB5\n", lines, {{Status::path, "\xCA\xD3\xC6\xB5"}}},
        {"a NUL in a line", "a\0b\nc\n"s, lines, {{Status::holdsNul, "a\0b"s}, {Status::path, "c"}}},
        {"NUL records hold newlines", "a\nb\0c\0"s, nul, {{Status::path, "a\nb"}, {Status::path, "c"}}},
        {"last record without NUL", "a\0b"s, nul, {{Status::path, "a"}, {Status::path, "b"}}},
        {"empty NUL record", "a\0\0"s, nul, {{Status::path, "a"}, {Status::path, ""}}},
    };
    // Every case is fed in pieces of 1 byte, 2 bytes and 1 MiB. Separators therefore fall at every
    // piece boundary, and also arrive in a single read.
    for (const auto& c : cases) {
        for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{1} << 20}) {
            PieceSource source(c.content, piece);
            EXPECT_EQ(readAll(source, c.format), c.records) << c.name << ", pieces of " << piece;
        }
    }
}

TEST(PathList, TooLongRecordIsRefusedAndSkipped) {
    // Exactly one byte over the limit; the next record is exactly at the limit, so the check is on
    // the boundary on both sides.
    const std::string huge(kMaxListedPathBytes + 1, 'x');
    const std::string longest(kMaxListedPathBytes, 'y');
    // Pieces of 4096 bytes make each long record arrive over many reads.
    PieceSource source(huge + "\n" + longest + "\nz\n", 4096);
    const std::vector<Got> records = readAll(source, PathListFormat::lines);
    ASSERT_EQ(records.size(), 3U);
    EXPECT_EQ(records[0].status, Status::tooLong);
    // The refused record still carries the bytes read up to the limit. The rest of its line is
    // skipped, so the next record starts at the following line.
    EXPECT_EQ(records[0].path.size(), kMaxListedPathBytes);
    EXPECT_EQ(records[1], (Got{Status::path, longest}));
    EXPECT_EQ(records[2], (Got{Status::path, "z"}));
}

TEST(PathList, ReadErrorEndsTheList) {
    // Pieces of 1 byte with failAtEnd: "a\n" is delivered and then "b". The next read after that
    // fails, before "b" is ended by a newline or by the end of the input.
    PieceSource source("a\nb", 1, true);
    PathListReader reader(source, PathListFormat::lines);
    EXPECT_EQ(reader.next().path, "a");
    // The half-read record is not handed out as if it were whole.
    EXPECT_EQ(reader.next().status, Status::readError);
    // The error sticks: asking again still gives readError and not end.
    EXPECT_EQ(reader.next().status, Status::readError);
}

}  // namespace
}  // namespace realsuffix::cli

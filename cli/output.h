// The lines realsuffix-cli prints, made as bytes.
#pragma once

#include <string>
#include <string_view>

#include "detect/file_detection.h"
#include "platform/open_folder.h"

namespace realsuffix::cli {

// A result text in UTF-8, as the command line writes it (only two result
// texts are not ASCII).
std::string_view displayText(std::string_view result);

// The fixed English words for why a path couldn't be examined or renamed.
std::string_view reasonText(OpenFailure failure);
// The same, with the system's words for `systemError` where no fixed words
// fit (written into `words`, which the result may view).
std::string_view reasonText(OpenFailure failure, int systemError, std::string& words);
std::string_view reasonText(RenameOutcome outcome);
std::string_view reasonText(const RenameResult& result, std::string& words);
inline constexpr std::string_view kReadErrorReason = "read error";

// True when the file was examined to its end.
inline bool wasExamined(const FileDetection& outcome) {
    return outcome.openFailure == OpenFailure::none && !outcome.detection.readError;
}
// Why a file wasn't examined; only for one that wasn't.
std::string_view notReadReason(const FileDetection& outcome, std::string& words);

struct LineStyle {
    bool brief = false;
    bool why = false;
};

// Appends "PATH: RESULT\n" (RESULT alone when brief), with what decided after
// it when asked: ` (rule N: "SIG" at byte P)`, ` (no rule matched)` or
// ` (not read: REASON)`.
void appendResultLine(std::string& out, std::string_view path, const FileDetection& outcome, LineStyle style);

// Appends "PATH -> NEWPATH\n".
void appendRenameLine(std::string& out, std::string_view path, std::string_view newPath);

// Appends "would rename PATH -> NEWPATH\n", what -n foresees.
void appendForeseenRenameLine(std::string& out, std::string_view path, std::string_view newPath);

// Appends "realsuffix-cli: would fail: PATH -> NEWPATH: REASON\n".
void appendForeseenFailureLine(std::string& out, std::string_view path, std::string_view newPath,
                               std::string_view reason);

// Appends "realsuffix-cli: PATH: REASON\n".
void appendErrorLine(std::string& out, std::string_view path, std::string_view reason);

// The chain, one rule a line: `rule N: "SIG" [or "SIG"] at bytes FIRST to
// LAST: RESULT`, with LAST "end" for the whole content.
std::string rulesListing();

}  // namespace realsuffix::cli

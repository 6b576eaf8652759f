/*
 * Builds every text line the command line prints by appending to a string the caller holds. These
 * are result lines with an optional note on what decided, rename and foreseen-rename lines, error
 * lines and the listing of the rule chain. Result texts pass through displayText, so the two
 * non-ASCII results come out as UTF-8. Reasons are fixed English words, or the system's words for
 * an otherwise unnamed failure, held in a caller's string that the returned view points into.
 */
#include "cli/output.h"

#include <charconv>

#include "detect/signature_chain.h"
#include "platform/open_folder.h"
#include "texts/gbk_texts.h"

namespace realsuffix::cli {
namespace {

void appendNumber(std::string& out, std::uint64_t number) {
    // 24 bytes hold the 20 digits of the largest 64-bit value, so to_chars can't run short.
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
    (void)error;
    out.append(digits, end);
}

// Wraps the text in double quotes as it stands, with nothing inside escaped.
void appendQuoted(std::string& out, std::string_view text) {
    out += '"';
    out += text;
    out += '"';
}

void appendWhy(std::string& out, const FileDetection& outcome) {
    const Detection& detection = outcome.detection;
    // Not being examined is checked first, because a file that wasn't read has no rule to report;
    // rule 0 means it was examined and no rule matched.
    if (!wasExamined(outcome)) {
        out += " (not read: ";
        // Owns any system words that notReadReason returns a view of, until they are appended.
        std::string words;
        out += notReadReason(outcome, words);
        out += ')';
    } else if (detection.rule == 0) {
        out += " (no rule matched)";
    } else {
        out += " (rule ";
        appendNumber(out, static_cast<std::uint64_t>(detection.rule));
        out += ": ";
        appendQuoted(out, detection.signature);
        out += " at byte ";
        appendNumber(out, detection.position);
        out += ')';
    }
}

}  // namespace

std::string_view displayText(std::string_view result) {
    // The command line writes UTF-8 everywhere; on Windows the output is
    // turned into the console's code page as it goes out.
    if (result == texts::kDllOrExe) return texts::kDllOrExeUtf8;
    if (result == texts::kUnknown) return texts::kUnknownUtf8;
    return result;
}

std::string_view reasonText(OpenFailure failure) {
    switch (failure) {
    case OpenFailure::none: return "";
    case OpenFailure::noSuchFile: return "no such file";
    case OpenFailure::permissionDenied: return "permission denied";
    case OpenFailure::isFolder: return "is a folder";
    case OpenFailure::notRegularFile: return "not a regular file";
    case OpenFailure::inUse: return "in use by another program";
    case OpenFailure::moved: return "moved or replaced during the walk";
    // otherError, and any value the switch doesn't name, get the general words.
    case OpenFailure::otherError: break;
    }
    return "cannot be opened";
}

std::string_view reasonText(OpenFailure failure, int systemError, std::string& words) {
    // System words are used only for otherError with an error number: systemError 0 gives "cannot
    // be opened", and empty system words fall back the same way.
    if (failure == OpenFailure::otherError && systemError != 0) {
        words = systemErrorText(systemError);
        if (!words.empty()) return words;
    }
    return reasonText(failure);
}

std::string_view reasonText(RenameOutcome outcome) {
    switch (outcome) {
    case RenameOutcome::renamed: return "";
    case RenameOutcome::targetExists: return "a file or folder of the new name exists";
    case RenameOutcome::noSuchFile: return "no such file";
    case RenameOutcome::permissionDenied: return "permission denied";
    case RenameOutcome::otherError: break;
    }
    return "cannot be renamed";
}

std::string_view reasonText(const RenameResult& result, std::string& words) {
    if (result.outcome == RenameOutcome::otherError && result.error != 0) {
        words = systemErrorText(result.error);
        if (!words.empty()) return words;
    }
    return reasonText(result.outcome);
}

std::string_view notReadReason(const FileDetection& outcome, std::string& words) {
    // An open failure outranks a read error. With neither, the read-error words still come, so
    // call it only for a file that wasExamined rejects.
    return outcome.openFailure != OpenFailure::none ? reasonText(outcome.openFailure, outcome.systemError, words)
                                                    : kReadErrorReason;
}

void appendResultLine(std::string& out, std::string_view path, const FileDetection& outcome, LineStyle style) {
    if (!style.brief) {
        out += path;
        out += ": ";
    }
    out += displayText(outcome.detection.result);
    if (style.why) appendWhy(out, outcome);
    out += '\n';
}

void appendRenameLine(std::string& out, std::string_view path, std::string_view newPath) {
    out += path;
    out += " -> ";
    out += newPath;
    out += '\n';
}

void appendForeseenRenameLine(std::string& out, std::string_view path, std::string_view newPath) {
    out += "would rename ";
    appendRenameLine(out, path, newPath);
}

void appendForeseenFailureLine(std::string& out, std::string_view path, std::string_view newPath,
                               std::string_view reason) {
    out += "realsuffix-cli: would fail: ";
    out += path;
    out += " -> ";
    out += newPath;
    out += ": ";
    out += reason;
    out += '\n';
}

void appendErrorLine(std::string& out, std::string_view path, std::string_view reason) {
    out += "realsuffix-cli: ";
    out += path;
    out += ": ";
    out += reason;
    out += '\n';
}

std::string rulesListing() {
    std::string out;
    for (std::size_t index = 0; index < kSignatureChain.size(); ++index) {
        const SignatureRule& rule = kSignatureChain[index];
        out += "rule ";
        // Rules are numbered from 1, leaving 0 for the no-match case that appendWhy reads.
        appendNumber(out, index + 1);
        out += ": ";
        appendQuoted(out, rule.signatures[0]);
        // An empty second signature means the rule has just one.
        if (!rule.signatures[1].empty()) {
            out += " or ";
            appendQuoted(out, rule.signatures[1]);
        }
        out += " at bytes ";
        appendNumber(out, static_cast<std::uint64_t>(rule.first));
        out += " to ";
        // A scan rule looks through the whole content, so its last byte is printed as "end".
        if (isScanRule(rule))
            out += "end";
        else
            appendNumber(out, static_cast<std::uint64_t>(rule.last));
        out += ": ";
        out += displayText(rule.result);
        out += '\n';
    }
    return out;
}

}  // namespace realsuffix::cli

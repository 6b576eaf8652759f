#include "cli/null_records.h"

namespace realsuffix::cli {

void appendNullResultRecord(std::string& out, std::string_view path, const FileDetection& outcome, LineStyle style) {
    if (!style.brief) {
        out += path;
        out += '\0';
    }
    // The result and its explanation are the text line's, without the path.
    appendResultLine(out, path, outcome, {true, style.why});
}

void appendNullRenameRecord(std::string& out, std::string_view path, std::string_view newPath) {
    out += path;
    out += '\0';
    out += newPath;
    out += '\0';
}

}  // namespace realsuffix::cli

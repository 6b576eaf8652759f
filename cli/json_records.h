// The --json output: JSON Lines, one object a line, in UTF-8 on every
// platform, so a program can read it without knowing where it ran.
#pragma once

#include <string>
#include <string_view>

#include "detect/file_detection.h"

namespace realsuffix::cli {

// True when `bytes` are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// `bytes` in standard base64 with padding.
std::string base64(std::string_view bytes);

// Appends one object for an examined file and its newline:
//   {"path":P,"result":R,"rule":N,"signature":S,"position":N}
// rule, signature and position are 0, "" and 0 when no rule matched; a file
// that couldn't be read has "reason":R after them. A path is given as the
// UTF-8 text it is; one that isn't text comes as "path_base64" with its bytes
// instead of "path".
void appendJsonResult(std::string& out, std::string_view path, const FileDetection& outcome);

struct RenameStatus {
    bool done = false;        // the file has its new name now
    std::string_view reason;  // why it failed or would fail; empty otherwise
};

// Appends one object for a rename and its newline:
//   {"from":P,"to":P,"done":true}, {"from":P,"to":P,"done":false,"reason":R},
// and {"from":P,"to":P,"done":false} for one that -n foresees succeeding.
// A name that isn't UTF-8 comes as "from_base64" or "to_base64".
void appendJsonRename(std::string& out, std::string_view from, std::string_view to, const RenameStatus& status);

}  // namespace realsuffix::cli

/*
 * Sends UTF-8 text to Windows streams in the form each can show. writeText checks whether the
 * stream's handle is a console. If it is, and the text is valid UTF-8, stdio is flushed and the
 * UTF-16 text goes to writeConsole in chunks. Otherwise inCodePage converts the text to the
 * console's output code page, or the ANSI one, and stdio writes those bytes.
 */
#include <windows.h>
// After windows.h: _get_osfhandle.
#include <io.h>

#include <cerrno>

#include "cli/console.h"
#include "platform/utf16_names.h"

namespace realsuffix::cli {
namespace {

// _fileno then _get_osfhandle give the system handle under a stdio stream.
HANDLE handleOf(std::FILE* stream) { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))); }

// GetConsoleMode succeeds only for a console, so a redirected file or pipe answers false.
bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != FALSE;
}

bool writeConsole(HANDLE handle, const std::u16string& wide) {
    std::u16string_view rest = wide;
    while (!rest.empty()) {
        DWORD written = 0;
        // At most 8192 units per call; a chunk ending on a high surrogate is cut one unit short so
        // the pair stays together.
        std::size_t chunk = std::min<std::size_t>(rest.size(), 8192);
        // A character of two units goes out whole.
        if (chunk < rest.size() && rest[chunk - 1] >= 0xD800 && rest[chunk - 1] <= 0xDBFF) --chunk;
        // `written` may fall short of the chunk, and the loop resumes after what went out; zero
        // written counts as an error so the loop can't spin, and errno is set so a caller
        // reporting it has a reason.
        if (!WriteConsoleW(handle, rest.data(), static_cast<DWORD>(chunk), &written, nullptr) || written == 0) {
            errno = EIO;
            return false;
        }
        rest.remove_prefix(written);
    }
    return true;
}

// Code pages whose conversion takes no flags at all.
bool takesNoFlags(unsigned codePage) {
    return codePage == CP_UTF8 || codePage == 54936 || (codePage >= 50220 && codePage <= 50229);
}

unsigned outputCodePage() {
    const UINT console = GetConsoleOutputCP();
    // Zero means the process has no console, so the ANSI code page is used.
    return console != 0 ? console : GetACP();
}

}  // namespace

std::string inCodePage(std::string_view text, unsigned codePage) {
    const std::optional<std::u16string> wide = toUtf16(text);
    // Text that is not valid UTF-8, or is empty, goes out unchanged.
    if (!wide || wide->empty()) return std::string(text);
    const auto* units = reinterpret_cast<const wchar_t*>(wide->data());
    const int count = static_cast<int>(wide->size());
    // WC_NO_BEST_FIT_CHARS: "é" must not turn into "e", naming another file.
    const DWORD flags = takesNoFlags(codePage) ? 0 : WC_NO_BEST_FIT_CHARS;
    const char* fallback = takesNoFlags(codePage) ? nullptr : "?";
    // This first call, with no buffer, only measures the output; the second call fills it.
    const int size = WideCharToMultiByte(codePage, flags, units, count, nullptr, 0, fallback, nullptr);
    // A failed measurement also falls back to the bytes as given.
    if (size <= 0) return std::string(text);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(codePage, flags, units, count, out.data(), size, fallback, nullptr);
    return out;
}

bool writeText(std::FILE* stream, std::string_view text) {
    const HANDLE handle = handleOf(stream);
    if (isConsole(handle)) {
        // Text that is not valid UTF-8 falls through to the code page path, which passes its bytes
        // on unchanged.
        if (const std::optional<std::u16string> wide = toUtf16(text)) {
            // What stdio holds goes first, so the lines keep their order.
            return std::fflush(stream) == 0 && writeConsole(handle, *wide);
        }
    }
    const std::string bytes = inCodePage(text, outputCodePage());
    return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
}

}  // namespace realsuffix::cli

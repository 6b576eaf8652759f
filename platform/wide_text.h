// UTF-16 texts on the process heap: the exact names of files, as the shell's
// drops and the wide Windows calls give them. Each takes its block from the
// allocation its caller passes (the window passes heapAllocOrDie) and is
// empty when that gives none.
#pragma once

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#endif

#include "platform/heap.h"
#include "platform/literal_path.h"

namespace realsuffix {

// A NUL-terminated UTF-16 text on the process heap.
struct WideTextPolicy {
    using Handle = wchar_t*;
    static Handle invalid() { return nullptr; }
    static void release(Handle text) { heapFree(text); }
};
using WideText = UniqueResource<WideTextPolicy>;

// The characters of a wide text up to its NUL; an absent text is the empty text.
inline std::wstring_view wideTextOf(const WideText& text) {
    return text ? std::wstring_view(text.get()) : std::wstring_view();
}

// A fresh wide text of `length` characters and a NUL, uninitialised.
inline WideText allocateWideText(std::size_t length, HeapAllocator allocate) {
    // A length whose size can't be counted can't be had either.
    constexpr std::size_t kMostCharacters = static_cast<std::size_t>(-1) / sizeof(wchar_t) - 1;
    const std::size_t bytes = length <= kMostCharacters ? (length + 1) * sizeof(wchar_t) : static_cast<std::size_t>(-1);
    return WideText(static_cast<wchar_t*>(allocate(bytes)));
}

// A fresh wide text holding `parts` one after another and one NUL.
inline WideText joinWideTexts(std::initializer_list<std::wstring_view> parts, HeapAllocator allocate) {
    std::size_t length = 0;
    for (const std::wstring_view part : parts) length += part.size();
    WideText text = allocateWideText(length, allocate);
    if (!text) return text;
    wchar_t* next = text.get();
    for (const std::wstring_view part : parts) {
        if (!part.empty()) std::memcpy(next, part.data(), part.size() * sizeof(wchar_t));
        next += part.size();
    }
    *next = L'\0';
    return text;
}

// True when `name` must be copied to be taken literally: it has a literal
// form that adds a prefix.
inline bool needsLiteralCopy(std::wstring_view name) {
    const std::optional<LiteralPathForm> form = literalPathForm(name);
    return form && !form->prefix.empty();
}

// Returns the name that the wide file calls take literally: `name` with the
// prefix of literalPathForm, or `name` itself when it has no literal form;
// empty when the heap can't give it.
inline WideText literalPath(std::wstring_view name) {
    const std::optional<LiteralPathForm> form = literalPathForm(name);
    if (!form) return joinWideTexts({name}, heapAlloc);
    return joinWideTexts({form->prefix, name.substr(form->skipped)}, heapAlloc);
}

#ifdef _WIN32
// Returns the ANSI `text` in UTF-16, converted with the ANSI code page.
inline WideText wideFromAnsi(std::string_view text, HeapAllocator allocate) {
    const int length =
        text.empty() ? 0 : MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    WideText wide = allocateWideText(static_cast<std::size_t>(length), allocate);
    if (!wide) return wide;
    if (length > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.get(), length);
    wide.get()[length] = L'\0';
    return wide;
}
#endif

}  // namespace realsuffix

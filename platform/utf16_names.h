// Windows names are UTF-16 and may hold any code unit, even half of a
// surrogate pair; the command line carries them as UTF-8 bytes so that the
// walk, the output and the rename rule stay byte strings on every platform.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace realsuffix {

// `wide` as UTF-8. A surrogate without its partner (a name no UTF-8 text can
// hold, yet a valid Windows name) gets the three-byte form of its code unit,
// so that every name comes back unchanged from toUtf16.
std::string toUtf8(std::u16string_view wide);

// The UTF-16 form of `utf8`, lone surrogates included; nothing when the bytes
// are not UTF-8 in that sense (a stray continuation byte, an overlong form, a
// code point past U+10FFFF, a sequence cut short).
std::optional<std::u16string> toUtf16(std::string_view utf8);

}  // namespace realsuffix

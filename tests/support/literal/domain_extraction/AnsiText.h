#pragma once

#include <string>
#include <string_view>

namespace domain_extraction {

/// 8-bit text in the program's fixed code page, Windows-1252, on every platform.
///
/// Converts UTF-16 code units to 1252 bytes, one byte per character. A unit (or a
/// surrogate pair) that 1252 cannot hold becomes '?' (0x3F): no best-fit neighbours,
/// so the result never depends on the machine or its locale. The five bytes 1252
/// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for U+0081, U+008D, U+008F,
/// U+0090 and U+009D. A lone surrogate becomes '?'. Throws only std::bad_alloc.
std::string ToAnsi(std::u16string_view text);

/// The inverse mapping: every byte becomes exactly one UTF-16 code unit.
std::u16string FromAnsi(std::string_view bytes);

} // namespace domain_extraction

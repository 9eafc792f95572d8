#pragma once

#include <string_view>

namespace domain_extraction::detail {

/// Endings that are both top-level domains and common file extensions: a bare name with
/// one of them is more often a file than a host. The README, --help, the man page and
/// WebNames.h name some of them: a test holds what they name to this list.
inline constexpr std::string_view FileExtensionTopLevels[] = {
    "ac", "am", "build", "bz",  "cc",  "cf",     "cl",  "docs", "fish",       "gd",
    "gs", "in", "java",  "la",  "lds", "man",    "map", "md",   "menu",       "mk",
    "ml", "mm", "mo",    "mov", "ms",  "ninja",  "pl",  "pm",   "properties", "ps",
    "py", "rs", "sh",    "so",  "tab", "target", "tf",  "xxx",  "zip"};

} // namespace domain_extraction::detail

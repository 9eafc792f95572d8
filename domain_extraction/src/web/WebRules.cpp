#include "WebRules.h"

#include <unictype.h>

namespace domain_extraction::detail {
namespace {

template <std::size_t N>
bool Contains(const std::string_view (&items)[N], std::string_view item) noexcept {
    return std::find(std::begin(items), std::end(items), item) != std::end(items);
}

} // namespace

bool IsFileExtensionTopLevel(std::string_view label) noexcept {
    return Contains(FileExtensionTopLevels, label);
}

bool IsFileLikeLabel(std::string_view label) noexcept {
    return (label.size() == 1 && label[0] >= '0' && label[0] <= '9') ||
           Contains(FileLikeLabels, label);
}

bool IsFileStem(std::string_view label) noexcept {
    return Contains(FileStems, label);
}

CodePointKind ClassifyCodePoint(char32_t c) noexcept {
    if (IsFullStop(c)) {
        return CodePointKind::Dot;
    }
    if (uc_is_property_white_space(c) || c == U'\u200B' || c == U'\uFEFF') {
        return CodePointKind::Space;
    }
    if (uc_is_general_category_withtable(c, UC_CATEGORY_MASK_P | UC_CATEGORY_MASK_S |
                                                UC_CATEGORY_MASK_Cn) ||
        c == U'\u00AD' || uc_is_property_bidi_control(c)) {
        return CodePointKind::Punctuation;
    }
    return CodePointKind::Name;
}

} // namespace domain_extraction::detail

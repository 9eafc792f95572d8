#pragma once

#include <QString>
#include <initializer_list>

namespace textclean::testing {

/// A string of exactly these UTF-16 code units, lone surrogates and NUL included.
inline QString units(std::initializer_list<char16_t> list) {
    QString text;
    for (char16_t unit : list) {
        text += QChar(unit);
    }
    return text;
}

} // namespace textclean::testing

// A UTF-8 text of the core as a Qt string.
#pragma once

#include <QString>

#include <string_view>

namespace horalun {

inline QString q(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

}  // namespace horalun

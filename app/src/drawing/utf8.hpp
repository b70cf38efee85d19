// One UTF-8 code point at a time, for the DXF writers' text encodings.
#pragma once

#include <cstddef>
#include <string_view>

namespace tavik {

inline constexpr char32_t k_bad_utf8 = 0xFFFFFFFF;

// The code point starting at s[i], moving i past it; a malformed or cut sequence (or an
// overlong or surrogate one) gives k_bad_utf8 and moves past one byte.
inline char32_t next_code_point(std::string_view s, std::size_t& i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    const int n = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 ? (c < 0xF0 ? 2 : -1) : c >= 0xC2 ? 1 : -1;
    if (n < 0 || i + std::size_t(n) >= s.size()) {
        ++i;
        return k_bad_utf8;
    }
    char32_t cp = c & (0x3F >> n);
    for (int k = 1; k <= n; ++k) {
        if ((b(i + std::size_t(k)) & 0xC0) != 0x80) {
            ++i;
            return k_bad_utf8;
        }
        cp = (cp << 6) | (b(i + std::size_t(k)) & 0x3F);
    }
    const bool overlong = (n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF));
    if (overlong || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return k_bad_utf8;
    }
    i += std::size_t(n) + 1;
    return cp;
}

}  // namespace tavik

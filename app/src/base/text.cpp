/*
 * Holds the process-wide language flag and edits UTF-8 text byte by byte. tr and screen_lang read
 * the flag through english; the text functions depend on their arguments alone. They do not
 * validate the text first: a byte of the form 10xxxxxx continues a character and any other byte
 * starts one. trim_white_space uses white_space_at for both ends.
 */
#include "base/text.hpp"

#include <atomic>
#include <cstddef>
#include <utility>

namespace tavik {

namespace {
std::atomic<bool> g_english{false};  // read by workers too (their messages)
}  // namespace

std::size_t white_space_at(std::string_view s) {
    if (s.empty()) return 0;
    // Bytes past the end read as 0, which matches no second or third byte below, so a cut sequence
    // is not white space.
    const auto b = [&](std::size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
    const unsigned c0 = b(0);
    if (c0 == ' ' || (c0 >= 0x09 && c0 <= 0x0D)) return 1;
    if (c0 == 0xC2 && (b(1) == 0x85 || b(1) == 0xA0)) return 2;  // U+0085, U+00A0
    if (c0 == 0xE1 && b(1) == 0x9A && b(2) == 0x80) return 3;    // U+1680
    if (c0 == 0xE2 && b(1) == 0x80 && ((b(2) >= 0x80 && b(2) <= 0x8A) || b(2) == 0xA8 || b(2) == 0xA9 || b(2) == 0xAF))
        return 3;                                              // U+2000–200A, U+2028, U+2029, U+202F
    if (c0 == 0xE2 && b(1) == 0x81 && b(2) == 0x9F) return 3;  // U+205F
    if (c0 == 0xE3 && b(1) == 0x80 && b(2) == 0x80) return 3;  // U+3000
    return 0;
}

// Relaxed order is enough, as the flag stands alone and publishes no other data.
void set_english(bool on) { g_english.store(on, std::memory_order_relaxed); }
bool english() { return g_english.load(std::memory_order_relaxed); }
const char* tr(const char* id, const char* en) { return english() ? en : id; }
Lang screen_lang() { return english() ? Lang::En : Lang::Id; }

std::string_view trim_white_space(std::string_view s) {
    for (std::size_t n; (n = white_space_at(s)) > 0;) s.remove_prefix(n);
    // From the end: the 1-, 2- and 3-byte white-space characters that could end the text.
    for (bool cut = true; cut && !s.empty();) {
        cut = false;
        // The suffix must be one whole white-space character. For E3 80 80 the lengths 1 and 2
        // match nothing and 3 does; the outer loop then starts again from length 1.
        for (std::size_t n = 1; n <= 3 && n <= s.size(); ++n)
            if (white_space_at(s.substr(s.size() - n)) == n) {
                s.remove_suffix(n);
                cut = true;
                break;
            }
    }
    return s;
}

std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

std::string ascii_upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

std::string clean_control_chars(std::string_view text, Breaks breaks) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // C1 controls are C2 80 to C2 9F. C2 A0, the no-break space, fails the mask and is kept.
        const bool c1 = c == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80;
        if (c >= 0x20 && c != 0x7F && !c1) {
            out += char(c);
            continue;
        }
        const bool nel = c1 && static_cast<unsigned char>(text[i + 1]) == 0x85;
        const bool is_break = c == '\n' || c == '\r' || c == '\v' || c == '\f' || nel;
        if (is_break || c == '\t') {
            if (breaks == Breaks::Keep)
                out.append(text.substr(i, nel ? 2 : 1));
            else if (!(c == '\n' && i > 0 && text[i - 1] == '\r'))
                out += ' ';  // CR LF is one break
        }
        // Skips the second byte too; left in place, it would be copied as a stray continuation
        // byte.
        if (c1) ++i;
    }
    return out;
}

std::size_t utf8_chars(std::string_view text) {
    std::size_t n = 0;
    for (const unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

std::string first_chars(std::string_view s, std::size_t n) {
    std::size_t chars = 0, cut = 0;
    // Stops at the lead byte of character n + 1, so the continuation bytes of character n stay in.
    // For "aéb" and n = 2 the cut is at byte 3.
    for (; cut < s.size(); ++cut)
        if ((static_cast<unsigned char>(s[cut]) & 0xC0) != 0x80 && ++chars > n) break;
    return std::string(s.substr(0, cut));
}

void append_utf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        // U+00E9 gives C3 A9: the upper bits are 3, the lower six are 29 hex.
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

void replace_all(std::string& s, std::string_view from, std::string_view to) {
    if (from.empty()) return;
    std::size_t at = s.find(from);
    if (at == std::string::npos) return;
    std::string out;
    out.reserve(s.size());
    std::size_t last = 0;
    // The search runs over the unchanged s, and s is assigned only after the loop. A `to` that
    // contains `from` therefore cannot make it run on, and views into s stay valid until then.
    for (; at != std::string::npos; at = s.find(from, last)) {
        out.append(s, last, at - last);
        out += to;
        last = at + from.size();
    }
    out.append(s, last, std::string::npos);
    s = std::move(out);
}

bool equals_ci(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        char x = a[k], y = b[k];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace tavik

// Screen texts. Bilingual pairs: every text is an Indonesian and English pair, and one
// process-wide flag (GUI thread only) picks the half shown. Reports, drawings and the model
// check stay Indonesian and do not read it. Also the Unicode white-space trim of typed text and
// the small text edits and comparisons the writers and readers share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavik {

// false Indonesian, true English.
void set_english(bool on);
bool english();
// The half of a bilingual pair the language flag picks.
const char* tr(const char* id, const char* en);

// A screen language handed to the stages below the application, which never read the flag.
enum class Lang : std::uint8_t { Id, En };
// The language the flag picks.
Lang screen_lang();
// The half of a bilingual pair for `lang`.
constexpr const char* in_lang(Lang lang, const char* id, const char* en) { return lang == Lang::En ? en : id; }

// Sets a language flag for a scope and puts its old value back when the scope ends.
class ScopedLang {
public:
    ScopedLang(Lang& flag, Lang lang) : flag_(flag), outer_(flag) { flag = lang; }
    ~ScopedLang() { flag_ = outer_; }
    ScopedLang(const ScopedLang&) = delete;
    ScopedLang& operator=(const ScopedLang&) = delete;

private:
    Lang& flag_;
    Lang outer_;
};

// UTF-8 text without its leading and trailing Unicode white space (the 25 White_Space code
// points); a malformed or cut sequence is kept as it is.
std::string_view trim_white_space(std::string_view text);
// Length in bytes of the White_Space character (UTF-8) the text starts with, else 0.
std::size_t white_space_at(std::string_view text);
// The text with A–Z turned to a–z; every other byte kept.
std::string ascii_lower(std::string_view text);
// The text with a–z turned to A–Z; every other byte kept.
std::string ascii_upper(std::string_view text);
// Characters of UTF-8 text: the bytes that do not continue one.
std::size_t utf8_chars(std::string_view text);
// The first n UTF-8 characters of the text (lead bytes counted), whole.
std::string first_chars(std::string_view text, std::size_t n);
// What becomes of line breaks (LF, CR, CR LF, VT, FF, NEL) and tabs in clean_control_chars.
enum class Breaks : std::uint8_t { ToSpace, Keep };
// The text without control characters, for every written document: line breaks and tabs each
// become one space (a title or a header is one line) or stay as they are; every other C0
// control, DEL and C1 control is dropped. Other bytes, malformed UTF-8 too, are kept.
std::string clean_control_chars(std::string_view text, Breaks breaks = Breaks::ToSpace);
// The code point appended in UTF-8; a surrogate or a value past U+10FFFF as U+FFFD.
void append_utf8(std::string& out, char32_t cp);
// Every occurrence of `from` replaced by `to`, left to right, the replacements not searched
// again; an empty `from` changes nothing.
void replace_all(std::string& s, std::string_view from, std::string_view to);
// The texts are equal when A–Z and a–z are taken as the same; every other byte compared as it is.
bool equals_ci(std::string_view a, std::string_view b);

}  // namespace tavik

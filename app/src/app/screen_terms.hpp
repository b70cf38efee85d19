// The English screen form of texts that the stages below write in Indonesian (the checklist's
// rows, the member design's zones and calculation steps): the reports, drawings and model
// check keep them as written, the screen shows them in its language.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tavik {

struct TermPair {
    const char* id;
    const char* en;
};

// Every phrase the screen translates, Indonesian and English.
std::span<const TermPair> screen_terms();

// `text` as the screen shows it: unchanged in Indonesian; in English each phrase of the table
// that stands as whole words replaced by its English entry, the longest phrase first.
std::string screen_text(std::string_view text);

}  // namespace tavik

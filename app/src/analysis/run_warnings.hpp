// The warnings of an analysis run in both languages. The run keeps them in Indonesian, the
// report's language; each is made with `warning_text`, which also notes its English while a
// `WarningPairs` scope lives on the thread, so that the screen can show the same list in English.
#pragma once

#include "analysis/analysis_output.hpp"
#include "base/text.hpp"

#include <string>
#include <utility>
#include <vector>

namespace tavik {

// The Indonesian text, its English noted for the thread's `WarningPairs` (none: only returned).
std::string warning_text(std::string id, std::string en);

// Notes the English of every warning made on this thread while it lives (scopes nest: the inner
// one notes its own).
class WarningPairs {
public:
    WarningPairs();
    ~WarningPairs();
    WarningPairs(const WarningPairs&) = delete;
    WarningPairs& operator=(const WarningPairs&) = delete;
    // The English of each warning, in its order: the noted one's, else the text as it is.
    std::vector<std::string> english_of(const std::vector<std::string>& warnings) const;

private:
    std::vector<std::pair<std::string, std::string>> pairs_;  // Indonesian, English
    WarningPairs* outer_ = nullptr;
    friend std::string warning_text(std::string id, std::string en);
};

// The finite-element core's note (in English) in Indonesian, for the report; any other text as it is.
std::string core_note_in_indonesian(const std::string& note);

// The run's warnings in `lang`: the report's Indonesian, or their English when the run kept it.
const std::vector<std::string>& warnings_in(const AnalysisOutput& o, Lang lang);

}  // namespace tavik

/*
 * Keeps the English beside each Indonesian warning and picks the list to show. `warning_text` adds
 * a pair to the innermost `WarningPairs` of the thread, found through a thread-local pointer, and
 * `english_of` later looks it up by the Indonesian text. Notes from the core start in English and
 * are turned by replacing fixed phrases.
 */
#include "analysis/run_warnings.hpp"

#include <algorithm>

namespace tavik {

namespace {

thread_local WarningPairs* t_pairs = nullptr;

}  // namespace

// The core's two kinds of note: "P-Delta: 2 iteration(s), last max ΔN = 0.000" and the diaphragm
// notes "joint 2: diaphragm index 1 out of range, ignored", "joint 2: restrained in-plane,
// excluded from diaphragm 'D1'".
std::string core_note_in_indonesian(const std::string& note) {
    std::string out = note;
    if (note.starts_with("P-Delta: ")) {
        replace_all(out, " iteration(s), last max ΔN = ", " iterasi, ΔN maks terakhir = ");
        return out;
    }
    if (!note.starts_with("joint ")) return note;
    replace_all(out, ": diaphragm index ", ": indeks diafragma ");
    replace_all(out, " out of range, ignored", " di luar rentang, diabaikan");
    replace_all(out, ": restrained in-plane, excluded from diaphragm ",
                ": ditahan dalam bidang, dikeluarkan dari diafragma ");
    out.replace(0, 5, "Joint");
    return out;
}

std::string warning_text(std::string id, std::string en) {
    if (t_pairs) t_pairs->pairs_.emplace_back(id, std::move(en));
    return id;
}

// The scopes form a stack through `outer_`, so they must end in the reverse order of their making,
// on the same thread.
WarningPairs::WarningPairs() : outer_(t_pairs) { t_pairs = this; }
WarningPairs::~WarningPairs() { t_pairs = outer_; }

std::vector<std::string> WarningPairs::english_of(const std::vector<std::string>& warnings) const {
    std::vector<std::string> out;
    out.reserve(warnings.size());
    for (const std::string& w : warnings) {
        // The first pair wins when the same Indonesian text was noted twice.
        const auto found = std::find_if(pairs_.begin(), pairs_.end(), [&](const auto& p) { return p.first == w; });
        out.push_back(found != pairs_.end() ? found->second : w);
    }
    return out;
}

const std::vector<std::string>& warnings_in(const AnalysisOutput& o, Lang lang) {
    // Lists of different lengths cannot match entry by entry, so the Indonesian one is returned.
    return lang == Lang::En && o.warnings_en.size() == o.warnings.size() ? o.warnings_en : o.warnings;
}

}  // namespace tavik

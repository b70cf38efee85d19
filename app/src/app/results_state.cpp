/*
 * Owns the changes to the stored analysis and design, and names members and areas from the
 * design's detailing. Each change moves results_generation, which the name memo compares with its
 * own stamp.
 */
#include "app/results_state.hpp"

#include "detailing/member_bars.hpp"
#include "project/names.hpp"

#include <utility>

namespace tavik {

const std::vector<std::string>& screen_member_names(const Document& doc, const Results& r) {
    const std::size_t n = doc.project.frames.size();
    auto& memo = r.names_memo;
    if (memo && memo->revision == doc.project_revision && memo->generation == r.results_generation && memo->frames == n)
        return memo->names;
    // The stamp includes the frame count along with both counters. Returned references point into
    // this memo, and a rebuild replaces the names behind them.
    memo = Results::NamesMemo{doc.project_revision, r.results_generation, n, {}};
    const Detailing* det = r.design && r.design->detailing ? r.design->detailing.get() : nullptr;
    memo->names.reserve(n);
    for (std::size_t f = 0; f < n; ++f) memo->names.push_back(det ? member_name(*det, f) : member_name("", f));
    return memo->names;
}

std::string screen_member_name(const Document& doc, const Results& r, std::size_t frame) {
    const std::vector<std::string>& names = screen_member_names(doc, r);
    // A frame past the list gets the plain numbered name instead of an invalid read.
    return frame < names.size() ? names[frame] : member_name("", frame);
}

std::string screen_area_name(const Results& r, std::size_t area) {
    if (r.design && r.design->detailing) return area_name(*r.design->detailing, area);
    return area_name("", area);
}

void clear_results(Results& r) {
    r.analysis.reset();
    r.design.reset();
    ++r.results_generation;
}

void drop_design(Results& r) {
    r.design.reset();
    ++r.results_generation;
}

void keep_design(Results& r, DesignResults&& design, std::vector<ComplianceItem>&& seismic_checklist) {
    r.design = std::move(design);
    // Moving the generation makes lists built from the replaced design stale.
    ++r.results_generation;
    r.seismic_checklist = std::move(seismic_checklist);
}

}  // namespace tavik

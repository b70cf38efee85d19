#include "app/results_state.hpp"

#include <utility>

namespace tavik {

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
    ++r.results_generation;
    r.seismic_checklist = std::move(seismic_checklist);
}

}  // namespace tavik

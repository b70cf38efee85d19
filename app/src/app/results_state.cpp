#include "app/results_state.hpp"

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

}  // namespace tavik

/*
 * Compares the peak soil pressure under a shell raft with the allowable bearing pressure in a
 * single pass: the largest ks, then the joints on vertical springs, then the result sets, then the
 * peak over both tables of each set. Without a positive ks or a spring it returns nothing. The one
 * ks is applied at every spring joint, also where an area has a smaller one.
 */
#include "checks/raft.hpp"

#include <algorithm>
#include <vector>

namespace tavik {

std::optional<RaftCheck> check_raft(const Project& p, const AnalysisOutput& o) {
    // 1. the largest ks of the meshed slabs and walls
    double ks = 0.0;
    // With an empty list size() − 1 would wrap around; a slab index past the end reads the last
    // type.
    if (!p.slab_types.empty())
        for (const PArea& a : p.areas)
            if (a.shell || a.kind == AreaKind::Wall)
                ks = std::max(ks, p.slab_types[std::min(a.slab, p.slab_types.size() - 1)].ks);
    if (!(ks > 0.0)) return std::nullopt;
    // 2. the joints on vertical springs
    std::vector<std::size_t> springs;
    for (std::size_t j = 0; j < o.model.joints.size(); ++j)
        if (o.model.joints[j].spring[2] > 0.0) springs.push_back(j);
    if (springs.empty()) return std::nullopt;
    // 3. the service sets, else the load cases
    const auto& results = o.analysis_results.sets;
    std::vector<const fea::ResultSet*> service;
    for (const PCombo& c : p.combos)
        if (c.purpose == ComboPurpose::Service && c.kind == ComboType::Linear)
            if (const fea::ResultSet* s = fea::find_result(results, c.name)) service.push_back(s);
    if (service.empty())
        for (std::size_t k = 0; k < std::min(o.model.cases.size(), results.size()); ++k) service.push_back(&results[k]);

    RaftCheck r;
    r.ks = ks;
    r.qa = p.design.qa_default;
    // 4. the peak over every spring joint, both tables
    for (const fea::ResultSet* set : service) {
        std::size_t up = 0;
        for (std::size_t j : springs)
            for (const fea::Results* table : {&fea::lower(*set), &fea::upper(*set)}) {
                if (j >= table->displacements.size()) continue;
                const double uz = table->displacements[j][2];
                // Downward movement is negative: ks 20000 and uz −0.005 m give 100 kPa and 5 mm.
                if (ks * -uz > r.pressure) {
                    r.pressure = ks * -uz;
                    r.combination = set->name;
                }
                r.settlement = std::max(r.settlement, -1000.0 * uz);
                if (uz > 0.0) ++up;
            }
        r.lift_off = std::max(r.lift_off, up / 2);  // each joint is read in both tables
    }
    // 5.
    r.ratio = r.pressure / std::max(r.qa, 1e-9);
    return r;
}

}  // namespace tavik

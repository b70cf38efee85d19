/*
 * Flattens a load combination into plain terms, following nested combinations by name and
 * multiplying factors on the way down, and searches that flat list for lateral loading.
 */
#include "project/combo_terms.hpp"

#include "base/format.hpp"
#include "project/joint_index.hpp"

#include "element.hpp"
#include "math.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace tavik {

void expand_combo_terms(const Project& p, const PCombo& combo, double factor, std::uint32_t depth,
                        std::vector<ComboTermFactor>& out) {
    // The depth limit ends combinations that refer to themselves: at depth 6 nested terms are
    // dropped while plain ones are still added.
    const bool follow = depth < 6 && !p.combos.empty();
    for (const ComboTermFactor& t : combo.terms) {
        const auto* nested = std::get_if<combo_term::Combo>(&t.term);
        if (!nested) {
            out.push_back(ComboTermFactor{t.term, t.factor * factor});
            continue;
        }
        if (!follow) continue;
        for (const PCombo& c : p.combos)
            if (c.name == nested->name) {
                // Factors multiply along the path: 0.5 of a combination holding 1.2 of a case adds
                // 0.6 of that case.
                expand_combo_terms(p, c, t.factor * factor, depth + 1, out);
                break;
            }
    }
}

bool combo_has_lateral(const Project& p, const PCombo& combo, bool with_wind) {
    std::vector<ComboTermFactor> terms;
    expand_combo_terms(p, combo, 1.0, 0, terms);
    if (terms.empty()) return false;
    for (const auto& t : terms) {
        if (std::holds_alternative<combo_term::Spectral>(t.term)) return true;
        // Expansion leaves no Combo terms, so one that is not Spectral is read as a Case.
        const std::string& name = std::get<combo_term::Case>(t.term).name;
        for (const PCase& c : p.cases)
            if (c.name == name && (c.kind == CaseKind::Quake || (with_wind && c.kind == CaseKind::Wind))) return true;
    }
    return false;
}

}  // namespace tavik

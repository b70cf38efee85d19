/*
 * Builds the maximum-forces table as one CSV string, a header line and then one row per section
 * envelope. Names and combinations pass through csv_quoted, since a comma or quote in them would
 * shift the columns; numbers are written bare.
 */
#include "interop/export.hpp"
#include "project/names.hpp"

#include "base/format.hpp"
#include "project/names.hpp"

namespace tavik {

std::string csv_quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string write_max_forces_csv(const std::vector<SectionForceEnvelope>& rows, const Project& p,
                                 const MemberTypes& types) {
    std::string out =
        "Section,n,Pc,Pc_elem,Pc_combo,Pt,Pt_elem,Pt_combo,V2,V2_elem,V2_combo,V3,V3_elem,V3_combo,T,T_elem,T_combo,"
        "M2,M2_elem,M2_combo,M3,M3_elem,M3_combo\n";
    for (const auto& r : rows) {
        out += csv_quoted(section_name(p, r.section));
        out += ',' + std::to_string(r.count);
        // The order of this list must follow the header's column groups, Pc to M3. Seven forces of
        // three fields after Section and n give the header's 23 columns.
        for (const ForceMax* e :
             {&r.compression, &r.tension, &r.shear2, &r.shear3, &r.torsion, &r.moment2, &r.moment3}) {
            out += ',' + fixed(e->value, 3);
            // a force no member reaches (a section no member uses) names no element
            out += ',' + (e->set.empty() ? std::string("-") : csv_quoted(member_name(types, e->frame)));
            out += ',' + (e->set.empty() ? std::string("-") : csv_quoted(e->set));
        }
        out += '\n';
    }
    return out;
}

}  // namespace tavik

/*
 * Builds text cells for the report's tables from project, combination and beam design data, and
 * picks the joint translations for the deformed shapes. The row builders skip entries that do not
 * belong and leave numbers in SI units, because report_table reads them back from the text when it
 * converts to MKS. append_combo_groups writes HTML itself: it runs combo_group_rows once per
 * purpose, which calls envelope_labels for each combination it keeps.
 */
#include "report/report_rows.hpp"

#include "base/format.hpp"

#include <cmath>
#include <variant>

namespace tavik {

namespace {

// Indexed by the variant index of Shape, so the words must follow the order of its alternatives.
// The assertion below checks only the count; swapping two alternatives would still compile.
constexpr const char* k_shape_words[] = {"Rectangle", "Circle", "WF / I", "Pipe",   "Box/Hollow",
                                         "Channel",   "Angle",  "Tee",    "General"};
static_assert(std::size(k_shape_words) == std::variant_size_v<Shape>);

struct PurposeGroup {
    ComboPurpose purpose;
    const char* title;
};
// The order here is the order of the tables. Titles go into the HTML unescaped, so they must hold
// no "&" or "<".
constexpr PurposeGroup k_purpose_groups[] = {
    {ComboPurpose::Strength, "Kombinasi kuat (LRFD) — desain elemen"},
    {ComboPurpose::Service, "Kombinasi layan (ASD) — tekanan tanah pondasi dan lendutan"},
    {ComboPurpose::Overstrength, "Kombinasi kuat lebih Ω0 — elemen penopang elemen tak menerus (§7.3.3.3)"},
};

}  // namespace

std::string envelope_labels(std::span<const ComboTermFactor> terms) {
    std::string out;
    for (const ComboTermFactor& t : terms) {
        if (!out.empty()) out += ' ';
        out += signed_fixed(t.factor, 3);
        out += "·";
        const std::string& name = term_name(t.term);
        // Parentheses keep the factor over the whole name: 1.4 times a combination named A+B reads
        // +1.400·(A+B).
        const bool wrap = std::holds_alternative<combo_term::Combo>(t.term) && name.find('+') != std::string::npos;
        if (wrap) out += '(';
        out += name;
        if (wrap) out += ')';
    }
    return out;
}

TableRows combo_group_rows(std::span<const PCombo> combos, ComboPurpose purpose) {
    TableRows rows;
    for (const PCombo& c : combos) {
        if (c.purpose != purpose || c.kind != ComboType::Linear || c.origin == CaseOrigin::SeismicPart) continue;
        rows.push_back({c.name, envelope_labels(c.terms), c.design ? "Ya" : "-"});
    }
    return rows;
}

void append_combo_groups(std::string& out, std::span<const PCombo> combos, DisplayUnits units) {
    for (const PurposeGroup& g : k_purpose_groups) {
        TableRows rows = combo_group_rows(combos, g.purpose);
        if (rows.empty()) continue;
        out += "<p><b>";
        out += g.title;
        out += "</b> (";
        // The count has to be taken before the rows are moved into report_table.
        out += std::to_string(rows.size());
        out += " kombinasi)</p>";
        report_table(out, {"Nama", "Kombinasi", "Desain"}, std::move(rows), units);
    }
}

TableRows section_rows(const Project& p) {
    // Marking first gives one row to a section shared by many members; a member whose section
    // index is past the end marks nothing.
    std::vector<bool> used(p.sections.size(), false);
    for (const PFrame& f : p.frames)
        if (f.section < used.size()) used[f.section] = true;
    TableRows rows;
    for (std::size_t k = 0; k < p.sections.size(); ++k) {
        if (!used[k]) continue;
        const FrameSection& s = p.sections[k];
        const SectionProps sp = section_props(s);
        const bool has_material = s.material < p.materials.size();
        // Strength 25000 kN/m² prints as 25.0 MPa, area 0.12 m² as 1200.00 cm², and 0.0016 m⁴ as
        // 160000.0 cm⁴.
        rows.push_back({s.name, k_shape_words[s.shape.index()], has_material ? p.materials[s.material].name : "-",
                        has_material ? fixed(p.materials[s.material].strength / 1000.0, 1) : "-", fixed(sp.a * 1e4, 2),
                        fixed(sp.i33 * 1e8, 1), fixed(sp.i22 * 1e8, 1)});
    }
    return rows;
}

TableRows torsion_rows(const BeamDesign& beam, std::span<const std::string> member_labels) {
    TableRows rows;
    for (const BeamZone& z : beam.zones) {
        // The negated form also drops a zone with NaN on either side.
        if (!(z.tu > z.phi_tth)) continue;
        rows.push_back({beam.frame < member_labels.size() ? member_labels[beam.frame] : std::string(), z.name,
                        fixed(z.tu, 2), fixed(z.phi_tth, 2), fixed(z.at_s, 3), fixed(z.al, 0),
                        fixed(z.torsion_stress_ratio, 3)});
    }
    return rows;
}

Vec3 mode_shape_point(std::span<const std::array<double, 6>> shape, std::size_t joint) {
    if (joint >= shape.size()) return {};
    return {shape[joint][0], shape[joint][1], shape[joint][2]};
}

Vec3 envelope_point(const fea::ResultSet& set, std::size_t joint) {
    const auto& lo = fea::lower(set).displacements;
    const auto& hi = fea::upper(set).displacements;
    if (joint >= lo.size() || joint >= hi.size()) return {};
    // Each component is chosen by itself and keeps its sign: bounds of -0.012 and 0.008 give
    // -0.012.
    const auto pick = [&](std::size_t k) {
        return std::fabs(lo[joint][k]) > std::fabs(hi[joint][k]) ? lo[joint][k] : hi[joint][k];
    };
    return {pick(0), pick(1), pick(2)};
}

}  // namespace tavik

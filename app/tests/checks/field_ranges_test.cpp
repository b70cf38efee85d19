// The range check of the stored numbers with their own bounds: the error names the object, the
// field, the value and the range; a value below the SNI 2847 minimum is a warning naming the
// member kind and the minimum; values the design does not read (the bars of a section in design
// mode) and a 0 that means "chosen by the design" pass.
#include "checks/field_ranges.hpp"
#include "project/library.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace tavik;

namespace {

// Two joints on a footing and on a pile cap, one member of section 0.
Project with_foundations() {
    Project p = new_project();
    p.foundations.push_back(Foundation{"F1", false, 1500, 1500, 500, 150, 0, 0, 16, 150, 0, false});
    p.foundations.push_back(Foundation{"P1", true, 0, 0, 0, 500, 0, 0, 0, 0, 0, false});  // sized by the design
    p.foundations.push_back(Foundation{});  // not used: never designed, never judged
    for (std::size_t k = 0; k < 2; ++k) {
        PJoint j;
        j.pos = {6.0 * double(k), 0, 0};
        j.foundation = k;
        p.joints.push_back(j);
    }
    PFrame f;
    f.j = 1;
    p.frames.push_back(f);
    return p;
}

struct Case {
    const char* name;
    std::function<void(Project&)> edit;
    IssueSeverity severity;
    std::string message;  // empty: no finding
};

void check_section(Project& p, std::function<void(Rebar&)> edit) {
    p.sections[0].rebar.mode = RebarMode::Check;
    edit(p.sections[0].rebar);
}

}  // namespace

TEST(FieldRanges, ValuesOutsideTheirRangeAndBelowTheCodeMinimum) {
    const std::string beam_cover = "Preferensi desain: cover_beam = ";
    const std::string section = "Penampang \"" + new_project().sections[0].name + "\": rebar.";
    const Case cases[] = {
        {"defaults", [](Project&) {}, IssueSeverity::Error, ""},
        {"beam cover -40", [](Project& p) { p.design.cover_beam = -40; }, IssueSeverity::Error,
         beam_cover + "-40 mm, di luar rentang wajar (0, 100] mm."},
        {"beam cover 0", [](Project& p) { p.design.cover_beam = 0; }, IssueSeverity::Error,
         beam_cover + "0 mm, di luar rentang wajar (0, 100] mm."},
        // SNI 2847 Table 20.5.1.3.1: beams and columns 40 mm, slabs 20 mm (D36 and smaller)
        {"beam cover 15", [](Project& p) { p.design.cover_beam = 15; }, IssueSeverity::Warning,
         beam_cover + "15 mm, di bawah minimum 40 mm untuk balok (SNI 2847 Tabel 20.5.1.3.1)."},
        {"slab cover 15", [](Project& p) { p.design.cover_slab = 15; }, IssueSeverity::Warning,
         "Preferensi desain: cover_slab = 15 mm, di bawah minimum 20 mm untuk pelat (SNI 2847 Tabel 20.5.1.3.1)."},
        {"column bar D8", [](Project& p) { p.design.d_column = 8; }, IssueSeverity::Warning,
         "Preferensi desain: d_column = 8 mm, di bawah minimum 10 mm untuk kolom (SNI 2847 §25.7.2.2)."},
        {"footing bar -16", [](Project& p) { p.foundations[0].rebar_d = -16; }, IssueSeverity::Error,
         "Pondasi \"F1\": rebar_d = -16 mm, di luar rentang wajar [4, 60] mm."},
        {"footing width 100", [](Project& p) { p.foundations[0].b_mm = 100; }, IssueSeverity::Error,
         "Pondasi \"F1\": b_mm = 100 mm, di luar rentang wajar [800, 20000] mm."},
        {"footing spacing 0", [](Project& p) { p.foundations[0].rebar_s = 0; }, IssueSeverity::Error,
         "Pondasi \"F1\": rebar_s = 0 mm, di luar rentang wajar [75, 1000] mm."},
        {"footing qa 1e12", [](Project& p) { p.foundations[0].qa = 1e12; }, IssueSeverity::Error,
         "Pondasi \"F1\": qa = 1e+12 kPa, di luar rentang wajar (0, 5000] kPa."},
        {"pile cap diameter -1", [](Project& p) { p.foundations[1].pile_d_mm = -1; }, IssueSeverity::Error,
         "Pondasi \"P1\": pile_d_mm = -1 mm, di luar rentang wajar 0 atau [150, 3000] mm."},
        {"check-mode bar 0", [](Project& p) { check_section(p, [](Rebar& r) { r.d_main = 0; }); }, IssueSeverity::Error,
         section + "d_main = 0 mm, di luar rentang wajar [4, 60] mm."},
        {"check-mode bar -19", [](Project& p) { check_section(p, [](Rebar& r) { r.d_main = -19; }); },
         IssueSeverity::Error, section + "d_main = -19 mm, di luar rentang wajar [4, 60] mm."},
        {"check-mode tie spacing 0", [](Project& p) { check_section(p, [](Rebar& r) { r.s_stirrup = 0; }); },
         IssueSeverity::Error, section + "s_stirrup = 0 mm, di luar rentang wajar [25, 1000] mm."},
        {"check-mode cover 300", [](Project& p) { check_section(p, [](Rebar& r) { r.cover = 300; }); },
         IssueSeverity::Error, section + "cover = 300 mm, di luar rentang wajar (0, 100] mm."},
        // a beam takes its section's cover in design mode as well
        {"design-mode cover 300", [](Project& p) { p.sections[0].rebar.cover = 300; }, IssueSeverity::Error,
         section + "cover = 300 mm, di luar rentang wajar (0, 100] mm."},
        {"design-mode bar 0 is not read", [](Project& p) { p.sections[0].rebar.d_main = 0; }, IssueSeverity::Error, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = with_foundations();
        c.edit(p);
        std::vector<ModelIssue> out;
        check_field_ranges(p, out);
        if (c.message.empty()) {
            for (const ModelIssue& i : out) ADD_FAILURE() << i.message;
            continue;
        }
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].message, c.message);
        EXPECT_EQ(out[0].severity, c.severity);
    }
}

/*
 * Drives the roof truss generator with chosen inputs and compares the project it fills with values
 * worked out by hand: geometry, supports, sections, materials, load cases, a load combination and
 * the summary text. The helpers build a project holding cases 0 and 1, run the generator on it,
 * and look joints and frames up by coordinates instead of index, so the geometry checks do not
 * depend on creation order. The last two tests turn the project into a finite-element model and
 * solve single cases, which ties the generated loads and supports to equilibrium. That model keeps
 * the project's index order, and those tests rely on it.
 */
#include "analysis/trusswiz.hpp"

#include "kmat.hpp"
#include "project/library.hpp"
#include "solver.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

using namespace tavik;

constexpr double kDeg = std::numbers::pi / 180.0;
// Rise per metre of run at the 30° pitch that form_cases() assumes, about 0.57735, so a rafter
// point at x = 2 lies at z = 1.1547.
const double kT30 = std::tan(30 * kDeg);

// A project with only the two dead cases the callers make first.
Project two_case_project() {
    // The order matters: DEAD must sit at index 0 and SDL at index 1, because generate() passes
    // those two numbers and later tests read p.cases[1] directly.
    Project p;
    p.cases.push_back(PCase{"DEAD", CaseKind::Dead, 0.0, {}, {}, {}, false});
    p.cases.push_back(PCase{"SDL", CaseKind::SuperDead, 0.0, {}, {}, {}, false});
    return p;
}

// Sets what the geometry depends on and leaves the rest, such as spacing, surface loads and the
// rain and wind switches, at the TrussParams defaults for a test to override. The chord and web
// names differ so that a frame's section tells which of the two groups it belongs to.
TrussParams params(TrussForm form, double span, double slope, std::uint32_t panels, double overhang = 0.0) {
    TrussParams t;
    t.chord = "Kayu 8/12";
    t.web = "Kayu 6/12";
    t.form = static_cast<std::uint32_t>(form);
    t.span = span;
    t.slope_deg = slope;
    t.panels = panels;
    t.overhang = overhang;
    return t;
}

// The arguments 0 and 1 are the dead and superimposed dead case indexes, so p has to keep the
// order of two_case_project(). A failed run is recorded by EXPECT_TRUE and then yields an empty
// string, which lets the caller carry on to its own checks.
std::string generate(Project& p, const TrussParams& t) {
    auto r = generate_roof_truss(p, t, 0, 1);
    EXPECT_TRUE(r.ok());
    return r.ok() ? r.value() : std::string();
}

// A point in the truss plane: x runs along the span, z points up, and y is 0 throughout.
struct Pt {
    double x, z;
};

// Takes the first joint that fits. The 1e-9 tolerance on x and z absorbs rounding from the tangent
// and the divisions, while y has to be exactly 0. A NaN coordinate fails the comparison, so a
// joint that has one is never found.
std::optional<std::size_t> joint_at(const Project& p, Pt q) {
    for (std::size_t k = 0; k < p.joints.size(); ++k) {
        const Vec3& a = p.joints[k].pos;
        if (std::abs(a.x - q.x) < 1e-9 && std::abs(a.z - q.z) < 1e-9 && a.y == 0.0) return k;
    }
    return std::nullopt;
}

// The direction of the frame is ignored, so expected segments may be written either way round. An
// empty result can mean that an end joint is absent or that both joints exist without a frame
// between them.
std::optional<std::size_t> frame_between(const Project& p, Pt a, Pt b) {
    const auto ja = joint_at(p, a), jb = joint_at(p, b);
    if (!ja || !jb) return std::nullopt;
    for (std::size_t k = 0; k < p.frames.size(); ++k) {
        const PFrame& f = p.frames[k];
        if ((f.i == *ja && f.j == *jb) || (f.i == *jb && f.j == *ja)) return k;
    }
    return std::nullopt;
}

// Returning 0 after the recorded failure keeps callers that subscript p.cases with the result
// inside the vector, provided the project has at least one case.
std::size_t case_index(const Project& p, const std::string& name) {
    for (std::size_t k = 0; k < p.cases.size(); ++k)
        if (p.cases[k].name == name) return k;
    ADD_FAILURE() << "no case " << name;
    return 0;
}

// ---------------------------------------------------------------- geometry

using Seg = std::pair<Pt, Pt>;

// One set of inputs with the complete truss expected from it. The lists must have no gaps and no
// repeats, because the test compares their sizes with the project's; the order inside a list is
// free.
struct FormCase {
    const char* name;
    TrussForm form;
    double span;
    std::uint32_t panels;
    double overhang;
    std::vector<Pt> joints;
    std::vector<Seg> chords;  // chord section, not truss
    std::vector<Seg> webs;    // web section, truss
    Pt pin, roller;
};

// Coordinates worked by hand from the form drawings at 30° (t = tan 30°).
std::vector<FormCase> form_cases() {
    const double t = kT30;
    std::vector<FormCase> c;
    // king post, span 8, two panels per half: rafters at x = 0, 2, 4, 6, 8, struts to x = 2, 6
    c.push_back({"king post, 2 panels",
                 TrussForm::KingPost,
                 8,
                 2,
                 0,
                 {{0, 0}, {2, 2 * t}, {4, 4 * t}, {6, 2 * t}, {8, 0}, {4, 0}},
                 {{{0, 0}, {2, 2 * t}},
                  {{2, 2 * t}, {4, 4 * t}},
                  {{4, 4 * t}, {6, 2 * t}},
                  {{6, 2 * t}, {8, 0}},
                  {{0, 0}, {4, 0}},
                  {{4, 0}, {8, 0}}},
                 {{{4, 0}, {4, 4 * t}}, {{4, 0}, {2, 2 * t}}, {{4, 0}, {6, 2 * t}}},
                 {0, 0},
                 {8, 0}});
    // Zero panels and one panel must give the same truss: an undivided rafter has no inner joint
    // to prop, so the central post is the one web member and four joints remain.
    for (std::uint32_t n : {0u, 1u})
        c.push_back({n == 0 ? "king post, 0 panels" : "king post, 1 panel",
                     TrussForm::KingPost,
                     8,
                     n,
                     0,
                     {{0, 0}, {4, 4 * t}, {8, 0}, {4, 0}},
                     {{{0, 0}, {4, 4 * t}}, {{4, 4 * t}, {8, 0}}, {{0, 0}, {4, 0}}, {{4, 0}, {8, 0}}},
                     {{{4, 0}, {4, 4 * t}}},
                     {0, 0},
                     {8, 0}});
    // king post, span 6, three panels: posts at x = 1, 2, 3 (4, 5 mirrored), diagonals from the
    // post feet towards the supports
    c.push_back(
        {"king post, 3 panels",
         TrussForm::KingPost,
         6,
         3,
         0,
         {{0, 0}, {1, t}, {2, 2 * t}, {3, 3 * t}, {4, 2 * t}, {5, t}, {6, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}},
         {{{0, 0}, {1, t}},
          {{1, t}, {2, 2 * t}},
          {{2, 2 * t}, {3, 3 * t}},
          {{3, 3 * t}, {4, 2 * t}},
          {{4, 2 * t}, {5, t}},
          {{5, t}, {6, 0}},
          {{0, 0}, {1, 0}},
          {{1, 0}, {2, 0}},
          {{2, 0}, {3, 0}},
          {{3, 0}, {4, 0}},
          {{4, 0}, {5, 0}},
          {{5, 0}, {6, 0}}},
         {{{1, 0}, {1, t}},
          {{2, 0}, {2, 2 * t}},
          {{3, 0}, {3, 3 * t}},
          {{5, 0}, {5, t}},
          {{4, 0}, {4, 2 * t}},
          {{2, 0}, {1, t}},
          {{3, 0}, {2, 2 * t}},
          {{4, 0}, {5, t}},
          {{3, 0}, {4, 2 * t}}},
         {0, 0},
         {6, 0}});
    // W truss, span 8, panels 1 taken as 2: bottom joints at L/8, 3L/8, L/2, 5L/8, 7L/8
    c.push_back({"W truss, panels 1",
                 TrussForm::WebW,
                 8,
                 1,
                 0,
                 {{0, 0}, {2, 2 * t}, {4, 4 * t}, {6, 2 * t}, {8, 0}, {1, 0}, {3, 0}, {4, 0}, {5, 0}, {7, 0}},
                 {{{0, 0}, {2, 2 * t}},
                  {{2, 2 * t}, {4, 4 * t}},
                  {{4, 4 * t}, {6, 2 * t}},
                  {{6, 2 * t}, {8, 0}},
                  {{0, 0}, {1, 0}},
                  {{1, 0}, {3, 0}},
                  {{3, 0}, {4, 0}},
                  {{4, 0}, {5, 0}},
                  {{5, 0}, {7, 0}},
                  {{7, 0}, {8, 0}}},
                 {{{1, 0}, {2, 2 * t}},
                  {{2, 2 * t}, {3, 0}},
                  {{3, 0}, {4, 4 * t}},
                  {{4, 4 * t}, {4, 0}},
                  {{7, 0}, {6, 2 * t}},
                  {{6, 2 * t}, {5, 0}},
                  {{5, 0}, {4, 4 * t}}},
                 {0, 0},
                 {8, 0}});
    // queen post, span 9: posts at L/3 and 2L/3 of height (L/3)·t, straining beam E–M–F
    c.push_back({"queen post",
                 TrussForm::QueenPost,
                 9,
                 2,
                 0,
                 {{0, 0}, {3, 0}, {6, 0}, {9, 0}, {3, 3 * t}, {6, 3 * t}, {4.5, 4.5 * t}, {4.5, 3 * t}},
                 {{{0, 0}, {3, 3 * t}},
                  {{3, 3 * t}, {4.5, 4.5 * t}},
                  {{4.5, 4.5 * t}, {6, 3 * t}},
                  {{6, 3 * t}, {9, 0}},
                  {{0, 0}, {3, 0}},
                  {{3, 0}, {6, 0}},
                  {{6, 0}, {9, 0}},
                  {{3, 3 * t}, {4.5, 3 * t}},
                  {{4.5, 3 * t}, {6, 3 * t}}},
                 {{{3, 0}, {3, 3 * t}},
                  {{6, 0}, {6, 3 * t}},
                  {{4.5, 4.5 * t}, {4.5, 3 * t}},
                  {{3, 0}, {4.5, 3 * t}},
                  {{6, 0}, {4.5, 3 * t}}},
                 {0, 0},
                 {9, 0}});
    // half truss, span 4, overhang 0.6 on the low side only; high post at x = L
    c.push_back({"half truss with overhang",
                 TrussForm::HalfTruss,
                 4,
                 2,
                 0.6,
                 {{-0.6, -0.6 * t}, {0, 0}, {2, 2 * t}, {4, 4 * t}, {2, 0}, {4, 0}},
                 {{{-0.6, -0.6 * t}, {0, 0}},
                  {{0, 0}, {2, 2 * t}},
                  {{2, 2 * t}, {4, 4 * t}},
                  {{0, 0}, {2, 0}},
                  {{2, 0}, {4, 0}}},
                 {{{2, 0}, {2, 2 * t}}, {{4, 0}, {4, 4 * t}}, {{4, 0}, {2, 2 * t}}},
                 {0, 0},
                 {4, 0}});
    // king post with overhang 0.5 at both eaves
    c.push_back({"king post with overhang",
                 TrussForm::KingPost,
                 8,
                 0,
                 0.5,
                 {{-0.5, -0.5 * t}, {0, 0}, {4, 4 * t}, {8, 0}, {8.5, -0.5 * t}, {4, 0}},
                 {{{-0.5, -0.5 * t}, {0, 0}},
                  {{0, 0}, {4, 4 * t}},
                  {{4, 4 * t}, {8, 0}},
                  {{8, 0}, {8.5, -0.5 * t}},
                  {{0, 0}, {4, 0}},
                  {{4, 0}, {8, 0}}},
                 {{{4, 0}, {4, 4 * t}}},
                 {0, 0},
                 {8, 0}});
    return c;
}

TEST(Trusswiz, FormsBuildTheirJointsMembersAndSupports) {
    for (const FormCase& c : form_cases()) {
        SCOPED_TRACE(c.name);
        Project p = two_case_project();
        generate(p, params(c.form, c.span, 30, c.panels, c.overhang));
        // Equal counts together with a successful lookup of each expected point prove that the two
        // sets match: as the expected points are distinct, there is no room left for a stray or
        // doubled joint.
        ASSERT_EQ(p.joints.size(), c.joints.size());
        for (const Pt& q : c.joints) EXPECT_TRUE(joint_at(p, q)) << q.x << ", " << q.z;
        // The same counting argument covers the members, so a frame drawn twice or an extra
        // diagonal fails here even if all the expected ones are present.
        ASSERT_EQ(p.frames.size(), c.chords.size() + c.webs.size());
        // One section serves all chords and one all webs, however many frames there are; the
        // three-panel king post has 12 chord and 9 web frames on these two sections.
        ASSERT_EQ(p.sections.size(), 2u);
        for (const auto& [a, b] : c.chords) {
            const auto f = frame_between(p, a, b);
            // This has to be an ASSERT, because the lines below dereference f.
            ASSERT_TRUE(f) << a.x << "," << a.z << " – " << b.x << "," << b.z;
            // Chords stay bending members, since roof and ceiling loads act along their length,
            // while the webs below must carry the truss flag.
            EXPECT_FALSE(p.frames[*f].truss);
            EXPECT_EQ(p.sections[p.frames[*f].section].name, "Kayu 8/12");
            EXPECT_EQ(p.frames[*f].cardinal, 10);
        }
        for (const auto& [a, b] : c.webs) {
            const auto f = frame_between(p, a, b);
            ASSERT_TRUE(f) << a.x << "," << a.z << " – " << b.x << "," << b.z;
            EXPECT_TRUE(p.frames[*f].truss);
            EXPECT_EQ(p.sections[p.frames[*f].section].name, "Kayu 6/12");
        }
        // The entries are the three translations followed by the three rotations, with index 2
        // vertical. Both supports hold y and z; the roller leaves x free so that the span can
        // lengthen without a horizontal thrust. Entry 4, the rotation in the truss plane, is free
        // at both.
        const std::array<bool, 6> pin{true, true, true, true, false, true};
        const std::array<bool, 6> roller{false, true, true, true, false, false};
        const std::array<bool, 6> free{};
        for (std::size_t k = 0; k < p.joints.size(); ++k) {
            const Vec3& q = p.joints[k].pos;
            const bool at_pin = std::abs(q.x - c.pin.x) < 1e-9 && std::abs(q.z - c.pin.z) < 1e-9;
            const bool at_roller = std::abs(q.x - c.roller.x) < 1e-9 && std::abs(q.z - c.roller.z) < 1e-9;
            // Joints that are neither support must have all six entries free, so a restraint left
            // on an overhang tip or a web joint fails as well.
            EXPECT_EQ(p.joints[k].restraint, at_pin ? pin : at_roller ? roller : free) << k;
        }
        // Case 0 must carry the members' own weight at factor 1; the dead load reaction test
        // compares its total with the full weight of the truss.
        EXPECT_EQ(p.cases[0].self_weight, 1.0);
    }
}

TEST(Trusswiz, InputsAreClampedToUsableValues) {
    struct Case {
        const char* name;
        double span, slope, overhang;
        double apex_x, apex_z, roller_x;
    };
    // Slope is held between 5° and 60°, span to at least 1 m and overhang to at least 0. In the
    // last row an infinite slope goes to the lower limit and not to the upper one: the span
    // becomes 1, so the apex is at x = 0.5 and z = 0.5·tan 5° ≈ 0.0437.
    const Case cases[] = {
        {"slope 3° built at 5°", 8, 3, 0, 4, 4 * std::tan(5 * kDeg), 8},
        {"slope 70° built at 60°", 8, 70, 0, 4, 4 * std::tan(60 * kDeg), 8},
        {"span below 1 m", 0.4, 30, 0, 0.5, 0.5 * kT30, 1},
        {"negative overhang", 8, 30, -1, 4, 4 * kT30, 8},
        {"non-finite span and slope", NAN, INFINITY, NAN, 0.5, 0.5 * std::tan(5 * kDeg), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = two_case_project();
        const std::string text = generate(p, params(TrussForm::KingPost, c.span, c.slope, 0, c.overhang));
        // With zero panels the joints are the two supports, the apex and the mid-span joint. An
        // overhang above zero would add a tip at each eave and make six.
        EXPECT_EQ(p.joints.size(), 4u);  // no overhang tips
        EXPECT_TRUE(joint_at(p, {c.apex_x, c.apex_z}));
        const auto r = joint_at(p, {c.roller_x, 0});
        ASSERT_TRUE(r);
        EXPECT_FALSE(p.joints[*r].restraint[0]);
        EXPECT_TRUE(p.joints[*r].restraint[2]);
        // The summary repeats the inputs, so a value printed before it was clamped would show up
        // here even when the geometry is right.
        EXPECT_EQ(text.find("nan"), std::string::npos) << text;
        EXPECT_EQ(text.find("inf"), std::string::npos) << text;
    }
}

TEST(Trusswiz, SectionNamesGiveTheirShapes) {
    struct Case {
        const char* name;
        Shape expected;
    };
    // Timber sizes are ten times the numbers in the name, so 5/15 gives 50 by 150. Each number
    // falls back on its own: "x/12" keeps the 120 and takes width 80, "6/abc" keeps the 60 and
    // takes height 120, and without a slash both defaults apply. The WF sizes are read when
    // separated by the × sign; with the letter x the whole name falls back to 150, 75, 5, 7, the
    // same shape an unknown name gets.
    const Case cases[] = {
        {"Kayu 6/12", shape::Rect{60, 120}},
        {"Kayu 8/12", shape::Rect{80, 120}},
        {"Kayu 5/15 meranti", shape::Rect{50, 150}},
        {"Kayu  6 / 12 ", shape::Rect{60, 120}},
        {"Kayu x/12", shape::Rect{80, 120}},
        {"Kayu 6/abc", shape::Rect{60, 120}},
        {"Kayu 6", shape::Rect{80, 120}},
        {"Kayu 0/0", shape::Rect{80, 120}},
        {"C75.75 (baja ringan)", shape::Channel{75, 35, 0.75, 0.75}},
        {"WF 300×150×6.5×9", shape::IShape{300, 150, 6.5, 9}},
        {"WF 300x150x6.5x9", shape::IShape{150, 75, 5, 7}},
        {"L 99 custom", shape::Angle{50, 50, 5}},
        {"Pipa aneh", shape::IShape{150, 75, 5, 7}},
    };
    auto same = [](const Shape& a, const Shape& b) {
        // The alternatives must agree before std::get<T>(b) below, which would throw on a
        // different one.
        if (a.index() != b.index()) return false;
        return std::visit(
            [&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                const T& y = std::get<T>(b);
                // Compares bytes, so the dimensions have to be identical to the last bit and no
                // tolerance applies.
                return std::memcmp(&x, &y, sizeof(T)) == 0;
            },
            a);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(same(truss_section_shape(c.name), c.expected)) << shape_variant_name(truss_section_shape(c.name));
    }
}

TEST(Trusswiz, SectionsAreFoundOrAdded) {
    Project p = two_case_project();
    FrameSection old;
    old.name = "Kayu 6/12";
    // Shape and role differ from what the generator sets, and the cover of 25 differs from the
    // default of 40. That lets the checks below tell a section updated in place from one that was
    // replaced by a fresh record.
    old.shape = shape::Circle{100};
    old.role = Role::Column;
    old.rebar.cover = 25;
    p.sections.push_back(old);
    TrussParams t = params(TrussForm::KingPost, 8, 30, 2);
    t.chord = "Kayu 6/12";  // one section for chords and webs
    generate(p, t);
    // Chord, web and the existing section all share one name, so nothing may be added. The circle
    // has become a 60 by 120 rectangle by the checks that follow.
    ASSERT_EQ(p.sections.size(), 1u);
    const FrameSection& s = p.sections[0];
    EXPECT_EQ(s.role, Role::Bracing);  // the web call comes second
    ASSERT_TRUE(std::holds_alternative<shape::Rect>(s.shape));
    EXPECT_EQ(std::get<shape::Rect>(s.shape).b, 60);
    EXPECT_EQ(s.rebar.cover, 25);  // reinforcement stays
    ASSERT_EQ(p.materials.size(), 1u);
    EXPECT_EQ(s.material, 0u);
    for (const PFrame& f : p.frames) EXPECT_EQ(f.section, 0u);

    // a new section gets the default reinforcement record
    const std::size_t k = truss_section(p, "L 50×50×5", 0, Role::Beam);
    // The new section goes behind the existing one, and the returned value is its index in
    // p.sections.
    EXPECT_EQ(k, 1u);
    EXPECT_EQ(p.sections[k].rebar.cover, 40);
    EXPECT_EQ(p.sections[k].rebar.beam_bars, (std::array<std::uint32_t, 4>{4, 2, 2, 3}));
    EXPECT_EQ(p.sections[k].rebar.col_bars, 12u);
}

TEST(Trusswiz, MaterialIsFoundOrAdded) {
    struct Case {
        const char* name;
        TrussMaterial kind;
        bool default_library;
        std::size_t new_materials, new_timber_refs;
    };
    // The two counts are additions to what the project had before. Timber also adds a record of
    // reference values, while the hot-rolled row must reuse the library's entry and add nothing.
    const Case cases[] = {
        {"timber on an empty project", TrussMaterial::Timber, false, 1, 1},
        {"cold-formed on an empty project", TrussMaterial::ColdFormed, false, 1, 0},
        {"hot-rolled with the default library", TrussMaterial::HotRolled, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = c.default_library ? new_project() : two_case_project();
        if (c.default_library)
            for (Material& m : p.materials)
                if (m.name == "BJ41 (Steel)") m.e = 123.0;  // kept as found
        const std::size_t n_mat = p.materials.size(), n_ref = p.timber.size();
        TrussParams t = params(TrussForm::KingPost, 8, 30, 2);
        t.material = static_cast<std::uint32_t>(c.kind);
        // The second run must find what the first one made. The expected totals are the same in
        // both passes, so a material or timber record added again fails at run 1.
        for (int run = 0; run < 2; ++run) {
            // The indexes are looked up by name here because one of the projects comes from
            // new_project(), whose case order this test does not assume.
            auto r = generate_roof_truss(p, t, case_index(p, "DEAD"), case_index(p, "SDL"));
            ASSERT_TRUE(r.ok());
            EXPECT_EQ(p.materials.size(), n_mat + c.new_materials);
            EXPECT_EQ(p.timber.size(), n_ref + c.new_timber_refs);
        }
        // Goes from a frame through its section to the material, so the stored indexes are checked
        // along with the record itself.
        const Material& m = p.materials[p.sections[p.frames[0].section].material];
        switch (c.kind) {
            case TrussMaterial::Timber:
                EXPECT_EQ(m.name, "Kayu E20 (isi nilai acuan)");
                EXPECT_EQ(m.kind, MaterialKind::Timber);
                EXPECT_EQ(m.e, 19000000.0);
                EXPECT_EQ(m.unit_weight, 8.0);
                EXPECT_TRUE(m.manual);
                EXPECT_EQ(p.timber.back().emin, 9500.0);
                EXPECT_EQ(p.timber.back().ke, 1.0);
                // The bending reference value stays at zero for the user to enter; the summary
                // text asks for Fb and the other values by name.
                EXPECT_EQ(p.timber.back().fb, 0.0);
                break;
            case TrussMaterial::ColdFormed:
                EXPECT_EQ(m.name, "Baja ringan G550");
                EXPECT_EQ(m.strength, 550000.0);
                EXPECT_EQ(m.fu, 550000.0);
                EXPECT_EQ(m.unit_weight, 78.5);
                break;
            case TrussMaterial::HotRolled:
                EXPECT_EQ(m.name, "BJ41 (Steel)");
                EXPECT_EQ(m.e, 123.0);
                break;
        }
    }
}

// ---------------------------------------------------------------- loads

// Distributed loads of one case on one frame, in kN/m.
std::vector<double> distributed_on(const PCase& c, std::size_t frame, LoadDir dir) {
    // Collects one number per matching load. The checks inside require zero a and b and equal
    // intensities at both ends, so wa alone describes the load. An empty result means that the
    // case puts no distributed load on this frame in this direction, and two numbers mean that a
    // load was applied twice.
    std::vector<double> out;
    for (const FrameLoadEntry& e : c.frame_loads)
        if (e.frame == frame)
            if (const auto* d = std::get_if<DistributedLoad>(&e.load); d && d->dir == dir) {
                EXPECT_EQ(d->a, 0.0);
                EXPECT_EQ(d->b, 0.0);
                EXPECT_EQ(d->wa, d->wb);
                out.push_back(d->wa);
            }
    return out;
}

// Picks the sloping chord frames by geometry, as frames carry no label for it. The height
// difference excludes the bottom chord and also the level straining beam of the queen post, both
// of which are chord frames too. Overhang frames slope, so they count as top chord.
bool is_top_chord(const Project& p, std::size_t f) {
    const PFrame& fr = p.frames[f];
    return !fr.truss && (p.joints[fr.i].pos.z != 0.0 || p.joints[fr.j].pos.z != 0.0) &&
           std::abs(p.joints[fr.i].pos.z - p.joints[fr.j].pos.z) > 1e-9;
}

TEST(Trusswiz, RoofLiveLoadReducedByAreaAndSlope) {
    // SNI 1727 §4.8 by hand: At = (L + 2o)·s; 0.96·R1; F = 12 tan(slope); R2; Lr within 0.58 … 0.96.
    struct Case {
        const char* name;
        double span, spacing, overhang, slope, lr;
    };
    const Case cases[] = {
        // At = 9·3 = 27: 0.96·R1 = (1.2 − 0.297)·0.96 = 0.86688; F = 6.9282, R2 = 0.85359
        {"span 8, spacing 3, overhang 0.5, 30°", 8, 3, 0.5, 30, 0.86688 * 0.853590},
        // At = 7.2 → 0.96; F = 1.05 → R2 = 1
        {"flat-ish roof", 6, 1.2, 0, 5, 0.96},
        // At = 60 ≥ 55.74 → 0.576; F = 12 → 0.6: 0.3456 raised to 0.58
        {"very large roof", 20, 3, 0, 45, 0.58},
        // spacing 0.1 taken as 0.3: At = 1.8 → 0.96
        {"narrow spacing", 6, 0.1, 0, 5, 0.96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = two_case_project();
        TrussParams t = params(TrussForm::KingPost, c.span, c.slope, 2, c.overhang);
        t.spacing = c.spacing;
        generate(p, t);
        const PCase& lr = p.cases[case_index(p, "Lr")];
        EXPECT_EQ(lr.kind, CaseKind::RoofLive);
        // The generator takes a spacing below 0.3 m as 0.3 m, and the tributary width of the line
        // load has to follow: the last row uses 0.3 although its input is 0.1.
        const double s = std::max(c.spacing, 0.3);
        // The live load acts on the horizontal projection, so the cosine turns it into load per
        // metre of sloping rafter. For the first row, 0.73996·cos 30°·3 gives about 1.922 kN/m.
        const double expect = c.lr * std::cos(c.slope * kDeg) * s;
        std::size_t n_top = 0;
        for (std::size_t f = 0; f < p.frames.size(); ++f) {
            const auto w = distributed_on(lr, f, LoadDir::Gravity);
            if (!is_top_chord(p, f)) {
                // The live load must stay off the webs and the bottom chord.
                EXPECT_TRUE(w.empty()) << f;
                continue;
            }
            ++n_top;
            ASSERT_EQ(w.size(), 1u) << f;
            // The tolerance is relative and no tighter than 1e-5 because the reduction factors in
            // the table are rounded to a few digits.
            EXPECT_NEAR(w[0], expect, 1e-5 * expect);
        }
        // Two panels per half give four rafter frames, and an overhang adds one more at each eave.
        EXPECT_EQ(n_top, c.overhang > 0 ? 6u : 4u);  // overhang frames loaded too
        EXPECT_EQ(lr.frame_loads.size(), n_top);
    }
}

TEST(Trusswiz, RainLoadFromTheSlope) {
    // 0.4 − 0.008·slope within 0 … 0.2, none from 50° up
    struct Case {
        double slope, rain;
    };
    // At 10° the formula gives 0.32 and is capped at 0.2; at 40° it gives 0.08; at 50° it reaches
    // zero; at 55° it would be −0.04 and is held at zero.
    const Case cases[] = {{10, 0.2}, {40, 0.08}, {50, 0.0}, {55, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slope);
        Project p = two_case_project();
        TrussParams t = params(TrussForm::KingPost, 8, c.slope, 2);
        t.spacing = 2;
        t.rain = true;
        const std::string text = generate(p, t);
        const PCase& r = p.cases[case_index(p, "R")];
        EXPECT_EQ(r.kind, CaseKind::Rain);
        if (c.rain == 0.0) {
            // The rain case is still created when the load is zero, but it must have no entries
            // instead of entries of zero size.
            EXPECT_TRUE(r.frame_loads.empty());
        } else {
            // One load for each of the four rafter frames. At 40° and 2 m spacing each is
            // 2·0.08·cos 40° ≈ 0.1226 kN/m.
            ASSERT_EQ(r.frame_loads.size(), 4u);
            const double theta = std::min(c.slope, 60.0) * kDeg;
            for (const auto& e : r.frame_loads)
                EXPECT_NEAR(std::get<DistributedLoad>(e.load).wa, 2 * c.rain * std::cos(theta), 1e-12);
        }
        // The summary reports the rain load even at zero, where the text has to contain "hujan
        // 0.00".
        char part[64];
        std::snprintf(part, sizeof part, "hujan %.2f kN/m² (PPIUG 1983), ", c.rain);
        EXPECT_NE(text.find(part), std::string::npos) << text;
    }
}

TEST(Trusswiz, PurlinPointLoadsAtTheirStations) {
    // Each rafter 4.6 m long (L/2 = 4.6·cos 30°), purlins at 1.0 m from the ridge: stations
    // 0, 1, 2, 3, 4, 4.6 with tributary lengths 0.5, 1, 1, 1, 0.8, 0.3. With qd·s = 1 kN/m the
    // point forces equal the tributary lengths.
    Project p = two_case_project();
    // Two panels split each rafter into frames 2.3 m long, so stations 0, 1 and 2 fall on the
    // upper frame and 3, 4 and 4.6 on the lower one. The test thus covers the change from distance
    // along the rafter to distance along a frame.
    TrussParams t = params(TrussForm::KingPost, 9.2 * std::cos(30 * kDeg), 30, 2);
    t.spacing = 1;
    t.cover_q = 0.6;
    t.purlin_q = 0.4;
    t.purlin_spacing = 1.0;
    generate(p, t);
    // The ridge height is 4.6·sin 30° = 2.3, and stations are measured from this point down the
    // slope.
    const Vec3 apex{4.6 * std::cos(30 * kDeg), 0, 2.3};
    std::array<std::vector<std::pair<double, double>>, 2> got;  // per side: (station, force)
    for (const FrameLoadEntry& e : p.cases[1].frame_loads) {
        const auto* pl = std::get_if<PointLoad>(&e.load);
        // With purlins spaced, the roof load has to arrive as point loads; a distributed entry in
        // this case stops the test.
        ASSERT_TRUE(pl);
        EXPECT_EQ(pl->dir, LoadDir::Gravity);
        const PFrame& f = p.frames[e.frame];
        const Vec3 a = p.joints[f.i].pos, b = p.joints[f.j].pos;
        const double len = std::hypot(b.x - a.x, b.z - a.z);
        // The load position is stored as a length from joint i, so it is turned into a fraction
        // before the point is placed between the frame's ends. This works whichever way the frame
        // runs.
        const double u = pl->a / len;
        const double x = a.x + u * (b.x - a.x), z = a.z + u * (b.z - a.z);
        // The side comes from the middle of the frame and not from the load, because a load at the
        // ridge has the same x on both sides.
        const int side = 0.5 * (a.x + b.x) < apex.x ? 0 : 1;
        got[side].emplace_back(std::hypot(x - apex.x, z - apex.z), pl->p);
    }
    // The end purlins collect half a gap: 0.5 at the ridge and 0.3 at the eave, where the last gap
    // is 0.6. The purlin at 4 m takes 0.5 + 0.3 = 0.8, and the forces on one rafter add up to its
    // length of 4.6.
    const std::vector<std::pair<double, double>> expected = {{0, 0.5}, {1, 1}, {2, 1}, {3, 1}, {4, 0.8}, {4.6, 0.3}};
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        ASSERT_EQ(got[side].size(), expected.size());
        // The collected loads are not sorted, so this also requires the entries of each side to be
        // stored from the ridge downwards.
        for (std::size_t k = 0; k < expected.size(); ++k) {
            EXPECT_NEAR(got[side][k].first, expected[k].first, 1e-9);
            EXPECT_NEAR(got[side][k].second, expected[k].second, 1e-9);
        }
    }
}

TEST(Trusswiz, WindSuctionOnTheRoofSides) {
    // Exposure C, V 30 m/s, Kd 0.85, enclosed; span 4, 30°, support height 3, spacing 1.
    // z = max(1, tan 30°·r/2 + 3): Kz = 2.01·(4.6/274.32)^(2/9.5) = 0.849976,
    // qz = 0.613·Kz·0.85·30²/1000 = 0.398592 kN/m²; p = qz·(0.18 − 0.85·Cp).
    // Half truss: r = L, z = 4.155, h/L ≥ 1 → Cp at 30° = −0.3.
    // King post: r = L/2, z = 3.577, h/L = 0.8943 → windward −0.2 − 0.1·(0.8943 − 0.5)/0.5
    // = −0.27887, leeward −0.6.
    const double qz = 0.398592;
    struct Case {
        const char* name;
        TrussForm form;
        double cp_side0, cp_side1;
    };
    // Both mean roof heights, 4.155 m and 3.577 m, lie below 4.6 m, so the two rows share one qz.
    // The half truss has a single slope and therefore the same coefficient on all its rafter
    // frames.
    const Case cases[] = {
        {"half truss: windward coefficient everywhere", TrussForm::HalfTruss, -0.3, -0.3},
        {"king post: windward and leeward", TrussForm::KingPost, -0.278868, -0.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = two_case_project();
        TrussParams t = params(c.form, 4, 30, 2);
        t.spacing = 1;
        t.support_height = 3;
        t.wind = true;
        generate(p, t);
        const PCase& w = p.cases[case_index(p, "W")];
        EXPECT_EQ(w.kind, CaseKind::Wind);
        std::size_t n = 0;
        for (std::size_t f = 0; f < p.frames.size(); ++f) {
            if (!is_top_chord(p, f)) continue;
            const PFrame& fr = p.frames[f];
            const double mid = 0.5 * (p.joints[fr.i].pos.x + p.joints[fr.j].pos.x);
            // The ridge is at x = 2, half of the span of 4, so frames centred beyond it belong to
            // the leeward side.
            const bool side1 = c.form == TrussForm::KingPost && mid >= 2.0;
            // Net suction in kN/m at 1 m spacing. For the king post it is 0.398592·(0.18 +
            // 0.85·0.278868) ≈ 0.1662 to windward and 0.398592·(0.18 + 0.51) ≈ 0.2750 to leeward.
            const double pw = qz * (0.18 - 0.85 * (side1 ? c.cp_side1 : c.cp_side0));
            const auto x = distributed_on(w, f, LoadDir::GlobalX);
            const auto z = distributed_on(w, f, LoadDir::GlobalZ);
            ASSERT_EQ(x.size(), 1u);
            ASSERT_EQ(z.size(), 1u);
            // Suction pulls outwards at right angles to the slope: towards −x on the first side,
            // towards +x on the second, and upwards on both. The factor 0.5 is sin 30°.
            EXPECT_NEAR(x[0], (side1 ? 0.5 : -0.5) * pw, 1e-5);
            EXPECT_NEAR(z[0], std::cos(30 * kDeg) * pw, 1e-5);
            ++n;
        }
        EXPECT_EQ(n, c.form == TrussForm::HalfTruss ? 2u : 4u);
        // Each loaded frame has one horizontal and one vertical entry, and no other frame may have
        // a wind load.
        EXPECT_EQ(w.frame_loads.size(), 2 * n);
    }
}

TEST(Trusswiz, SummaryAndCasesWithoutRainAndWind) {
    Project p = two_case_project();
    TrussParams t = params(TrussForm::KingPost, 8, 30, 2, 0.5);
    t.cover_q = 0.1;
    t.purlin_q = 0.05;
    t.ceiling_q = 0.2;
    const std::string text = generate(p, t);
    // Neither rain nor wind is switched on, so just the live and worker cases follow the two that
    // were there.
    ASSERT_EQ(p.cases.size(), 4u);
    EXPECT_EQ(p.cases[2].name, "Lr");
    EXPECT_EQ(p.cases[3].name, "La (pekerja)");
    EXPECT_EQ(p.cases[3].kind, CaseKind::Other);
    // z = max(1, tan 30°·2) = 1.155 → h/L = 0.25: Cp −0.2 / −0.6; qz as in the wind test
    EXPECT_EQ(text,
              "\nKuda-kuda Kayu: tiang makelar + skor bentang 8.00 m, kemiringan 30°, jarak 3.00 m, "
              "tritisan 0.50 m. Beban: penutup+gording 0.15 kN/m² miring, plafon 0.20 kN/m², "
              "Lr 0.74 kN/m² (SNI 1727 §4.8), angin qh = 0.399 kN/m² (Cp -0.20 / -0.60, GCpi ±0.18), "
              "pekerja 1,33 kN di bubungan. Desain kayu SNI 7973 (LRFD): isi nilai acuan Fb, Ft, "
              "Fc, Fv, Emin di Definisi › Material sesuai jenis/mutu kayu.");
    // ceiling on both bottom-chord frames, s·q = 0.6 kN/m
    std::size_t n_ceiling = 0;
    // A frame with both ends at z = 0 that is not a truss member belongs to the bottom chord. The
    // load check uses the default spacing, shown as 3.00 m in the summary: 3·0.2 = 0.6.
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        if (fr.truss || p.joints[fr.i].pos.z != 0.0 || p.joints[fr.j].pos.z != 0.0) continue;
        const auto w = distributed_on(p.cases[1], f, LoadDir::Gravity);
        ASSERT_EQ(w.size(), 1u);
        EXPECT_NEAR(w[0], 0.6, 1e-12);
        ++n_ceiling;
    }
    EXPECT_EQ(n_ceiling, 2u);
}

TEST(Trusswiz, WorkerLoadOnTheRidgeAndItsCombination) {
    struct Case {
        const char* name;
        TrussForm form;
        Pt ridge;
    };
    // The ridge is the highest joint, which for the half truss is the top of the post at x = L and
    // not the middle of the span.
    const Case cases[] = {
        {"king post apex", TrussForm::KingPost, {4, 4 * kT30}},
        {"W truss apex", TrussForm::WebW, {4, 4 * kT30}},
        {"queen post apex", TrussForm::QueenPost, {4, 4 * kT30}},
        {"half truss high post", TrussForm::HalfTruss, {8, 8 * kT30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = two_case_project();
        // Two empty combinations with the generator's own name are planted ahead of an unrelated
        // one. The generator must remove both and append a single filled one, while "1.4D"
        // survives.
        PCombo mine;
        mine.name = "1.2D+1.6La (pekerja)";
        p.combos.push_back(mine);
        p.combos.push_back(mine);
        p.combos.push_back(PCombo{"1.4D", ComboType::Linear, {}, true, ComboPurpose::Strength, true});
        TrussParams t = params(c.form, 8, 30, 2, 0.6);
        t.cover_q = 0.2;
        t.ceiling_q = 0.1;
        t.purlin_spacing = 0.8;
        t.rain = true;
        t.wind = true;
        generate(p, t);
        const std::size_t n_joints = p.joints.size(), n_frames = p.frames.size();
        // Load counts per case after the first run serve as the reference: a second run on the
        // same truss must not double any distributed or point load on the frames.
        std::vector<std::size_t> n_loads;
        for (const PCase& k : p.cases) n_loads.push_back(k.frame_loads.size());
        generate(p, t);  // second run: nothing new but the worker load
        EXPECT_EQ(p.joints.size(), n_joints);
        EXPECT_EQ(p.frames.size(), n_frames);
        ASSERT_EQ(p.cases.size(), n_loads.size());
        for (std::size_t k = 0; k < p.cases.size(); ++k)
            EXPECT_EQ(p.cases[k].frame_loads.size(), n_loads[k]) << p.cases[k].name;
        const PCase& la = p.cases[case_index(p, "La (pekerja)")];
        // Worker loads do accumulate, one per run, unlike the frame loads counted above.
        ASSERT_EQ(la.joint_loads.size(), 2u);
        const auto ridge = joint_at(p, c.ridge);
        ASSERT_TRUE(ridge);
        for (const JointLoad& jl : la.joint_loads) {
            EXPECT_EQ(jl.joint, *ridge);
            EXPECT_EQ(jl.values, (std::array<double, 6>{0, 0, -1.33, 0, 0, 0}));
        }
        // Three combinations went in and two runs were made, yet two remain: the unrelated one has
        // moved to the front and the rebuilt one follows it.
        ASSERT_EQ(p.combos.size(), 2u);
        EXPECT_EQ(p.combos[0].name, "1.4D");
        const PCombo& w = p.combos[1];
        EXPECT_EQ(w.name, "1.2D+1.6La (pekerja)");
        EXPECT_EQ(w.kind, ComboType::Linear);
        EXPECT_TRUE(w.design);
        EXPECT_TRUE(w.manual);
        EXPECT_EQ(w.purpose, ComboPurpose::Strength);
        // The planted combinations had no terms, so these three show that the surviving one was
        // built anew.
        ASSERT_EQ(w.terms.size(), 3u);
        const char* names[] = {"DEAD", "SDL", "La (pekerja)"};
        const double factors[] = {1.2, 1.2, 1.6};
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_TRUE(std::holds_alternative<combo_term::Case>(w.terms[k].term));
            EXPECT_EQ(term_name(w.terms[k].term), names[k]);
            EXPECT_EQ(w.terms[k].factor, factors[k]);
        }
    }
}

// ---------------------------------------------------------------- analysis of a generated truss

// The finite-element model of a generated timber truss (rectangular sections only).
fea::FeModel truss_model(const Project& p, bool all_pinned) {
    // Joints, materials, sections, frames and cases are all appended in project order, so an index
    // into the project is valid in the model too. Setting all_pinned turns the chords into axial
    // bars as well, which gives the pin-jointed truss of the hand calculation.
    fea::FeModel m;
    for (const PJoint& j : p.joints) {
        fea::FeJoint fj;
        fj.pos = j.pos;
        fj.restraint = j.restraint;
        m.joints.push_back(fj);
    }
    m.materials = p.materials;
    for (const FrameSection& s : p.sections) {
        // Throws if a section is not a rectangle, so the project has to use names of the "Kayu
        // b/h" kind, as params() does.
        const auto& r = std::get<shape::Rect>(s.shape);
        m.sections.push_back({s.name, s.material, fea::rect_props(r.b, r.h)});
    }
    for (const PFrame& f : p.frames) {
        fea::FeMember fm;
        fm.i = f.i;
        fm.j = f.j;
        fm.section = f.section;
        fm.truss = all_pinned || f.truss;
        m.frames.push_back(fm);
    }
    for (const PCase& c : p.cases) {
        fea::FeCase fc;
        fc.name = c.name;
        fc.kind = c.kind;
        fc.self_weight = c.self_weight;
        for (const JointLoad& jl : c.joint_loads) {
            fea::JointLoad fl;
            fl.joint = jl.joint;
            fl.values = jl.values;
            fc.joint_loads.push_back(fl);
        }
        for (const FrameLoadEntry& e : c.frame_loads) fc.frame_loads.emplace_back(e.load, e.frame);
        m.cases.push_back(fc);
    }
    return m;
}

struct Solved {
    fea::Results results;
    double error = 0.0;
};

// Solves the model for one case: the loads become fixed-end forces, both go into the load vector,
// and the solution gives the member forces and reactions. The returned error compares the applied
// loads with the reaction totals. If a step fails, the failure is recorded and an empty result
// comes back.
Solved solve_case(const fea::FeModel& m, std::size_t case_index) {
    auto s = fea::solve_linear_first_order(m);
    EXPECT_TRUE(s.ok()) << (s.ok() ? "" : s.error().to_string());
    if (!s.ok()) return {};
    fea::LinearSolution sol = std::move(s).value();
    const auto& c = m.cases[case_index];
    const auto loads = fea::frame_loads_of_case(sol, c);
    const auto fef = fea::frame_end_forces(sol, loads);
    auto b = fea::assemble_load_vector(sol, c, fef);
    EXPECT_TRUE(b.ok());
    if (!b.ok()) return {};
    // The vector holds the loads at first and the displacements after the solve, which overwrites
    // it in place.
    std::vector<double> u = std::move(b).value();
    fea::solve_in_place(sol.matrix, u);
    // Supports do not move, so their entries are set to exactly zero before the member forces and
    // reactions are derived from u.
    for (std::size_t e : sol.restrained) u[e] = 0.0;
    const auto jl = fea::case_joint_loads(sol, c);
    // The fixed-end forces are needed again here, since the displacements alone do not account for
    // loads acting between the joints.
    auto ef = fea::element_forces(sol, u, loads, fef, jl);
    const auto applied = fea::equilibrium_check(sol, c, loads);
    return {ef.results, fea::equilibrium_error(applied, ef.results.totals)};
}

TEST(Trusswiz, DeadLoadReactionsEqualTheLoadCarried) {
    // Totals by hand: the roof surface load qd·s over the rafter length (L + 2o)/cos θ, the
    // ceiling s·q over the span, and the self weight γ·A·length of every member.
    struct Case {
        const char* name;
        TrussForm form;
        double span, slope, overhang, purlin_spacing;
        std::uint32_t panels;
    };
    const Case cases[] = {
        {"king post, battens", TrussForm::KingPost, 8, 30, 0.5, 0, 2},
        {"king post, purlins", TrussForm::KingPost, 10, 25, 0.6, 1.1, 3},
        {"queen post, purlins", TrussForm::QueenPost, 9, 35, 0, 0.9, 2},
        {"W truss, battens", TrussForm::WebW, 12, 20, 0.4, 0, 3},
        {"half truss, purlins", TrussForm::HalfTruss, 5, 15, 0.6, 1.0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = two_case_project();
        TrussParams t = params(c.form, c.span, c.slope, c.panels, c.overhang);
        t.spacing = 2.5;
        t.cover_q = 0.15;
        t.purlin_q = 0.05;
        t.ceiling_q = 0.18;
        t.purlin_spacing = c.purlin_spacing;
        generate(p, t);
        // Chords keep their bending stiffness here, which lets them carry the loads that act
        // between joints.
        const fea::FeModel m = truss_model(p, false);
        const double cos_t = std::cos(c.slope * kDeg);
        // The half truss has an overhang on its low side alone; the other forms have one at each
        // eave.
        const double eaves = c.form == TrussForm::HalfTruss ? 1 : 2;
        const double rafters = (c.span + eaves * c.overhang) / cos_t;
        // The roof load of 0.2 is cover plus purlins, 0.15 + 0.05, at 2.5 m spacing. First row:
        // the rafters measure 9/cos 30° ≈ 10.392 m, so the roof gives 5.196 kN, the ceiling
        // 0.18·2.5·8 = 3.6 kN, and the total is about 8.796 kN.
        const double sdl = 0.2 * 2.5 * rafters + 0.18 * 2.5 * c.span;
        const Solved s1 = solve_case(m, 1);
        EXPECT_LT(s1.error, 1e-9);
        // The total must be the same for even and for lumped loads, so splitting the roof load
        // among purlins may neither lose nor add any of it.
        EXPECT_NEAR(s1.results.totals[2], sdl, 1e-9 * sdl);
        double weight = 0.0;
        for (const fea::FeMember& f : m.frames) {
            const Vec3 a = m.joints[f.i].pos, b = m.joints[f.j].pos;
            // The 8.0 is the unit weight of the default timber material, and the sum runs over
            // webs as well as chords.
            weight += 8.0 * m.sections[f.section].props.a * std::hypot(b.x - a.x, b.z - a.z);
        }
        const Solved s0 = solve_case(m, 0);
        EXPECT_LT(s0.error, 1e-9);
        EXPECT_NEAR(s0.results.totals[2], weight, 1e-9 * weight);
        // the two supports carry it all, in proportion to the lever arms only when symmetric
        double at_supports = 0.0;
        // Sums the vertical reactions at joints held in z, so that no part of the load is balanced
        // at a joint without a support.
        for (std::size_t k = 0; k < p.joints.size(); ++k)
            if (p.joints[k].restraint[2]) at_supports += s1.results.reactions[k][2];
        EXPECT_NEAR(at_supports, sdl, 1e-9 * sdl);
    }
}

TEST(Trusswiz, KingPostMemberForcesMatchJointEquilibrium) {
    // Pin-jointed king-post truss, span 8, 30°, loads P at the rafter mid-points and the apex.
    // Joint A: R = 1.5P, N_AC·sin 30° = −R → N_AC = −3P; bottom chord T = 3P·cos 30°.
    // Joint C: N_CD + N_CF = N_AC, N_CD − N_CF = N_AC + P/sin 30° → N_CD = −2P, N_CF = −P.
    // Joint D: 2·2P·sin 30° − N_DF − P = 0 → N_DF = +P (king post in tension).
    const double P = 10.0, t = kT30, c30 = std::cos(30 * kDeg);
    Project p = two_case_project();
    generate(p, params(TrussForm::KingPost, 8, 30, 2));
    // All members pinned makes the truss statically determinate, so the forces follow from
    // equilibrium and do not depend on the section sizes.
    fea::FeModel m = truss_model(p, true);
    fea::FeCase loads;
    loads.name = "P";
    // Two panels per half put joints at the rafter mid-points, so the lookups succeed and the
    // loads act exactly on joints.
    for (Pt q : {Pt{2, 2 * t}, Pt{4, 4 * t}, Pt{6, 2 * t}}) {
        fea::JointLoad jl;
        jl.joint = *joint_at(p, q);
        jl.values[2] = -P;
        loads.joint_loads.push_back(jl);
    }
    m.cases.push_back(loads);
    // The new case is the last one in the model. The project's own cases stay in it but are not
    // part of this solve.
    const Solved s = solve_case(m, m.cases.size() - 1);
    EXPECT_LT(s.error, 1e-9);
    // With P = 10 the rafters carry −30 below the struts and −20 above them, the bottom chord
    // 25.98, the post +10 and the struts −10; tension is positive.
    const struct {
        Pt a, b;
        double n;
    } members[] = {
        {{0, 0}, {2, 2 * t}, -3 * P}, {{2, 2 * t}, {4, 4 * t}, -2 * P}, {{4, 4 * t}, {6, 2 * t}, -2 * P},
        {{6, 2 * t}, {8, 0}, -3 * P}, {{0, 0}, {4, 0}, 3 * P * c30},    {{4, 0}, {8, 0}, 3 * P * c30},
        {{4, 0}, {4, 4 * t}, P},      {{4, 0}, {2, 2 * t}, -P},         {{4, 0}, {6, 2 * t}, -P},
    };
    for (const auto& mb : members) {
        SCOPED_TRACE(std::to_string(mb.a.x) + "," + std::to_string(mb.a.z) + " – " + std::to_string(mb.b.x) + "," +
                     std::to_string(mb.b.z));
        const auto f = frame_between(p, mb.a, mb.b);
        ASSERT_TRUE(f);
        // Entry 0 is the axial force. No load acts along a member in this case, so it must have
        // the same value at each station reported.
        for (const fea::Six& st : s.results.member_forces[*f]) EXPECT_NEAR(st[0], mb.n, 1e-6 * P);
    }
    // The layout is symmetric, so each support takes half of the 3P: 15 for P = 10.
    EXPECT_NEAR(s.results.reactions[*joint_at(p, {0, 0})][2], 1.5 * P, 1e-9 * P);
    EXPECT_NEAR(s.results.reactions[*joint_at(p, {8, 0})][2], 1.5 * P, 1e-9 * P);
}

}  // namespace

// Every stored number with a range in the field tables, given out of range in a project file:
// the file opens, the model check refuses it naming the field, and F5 designs nothing.
#include "app/app.hpp"
#include "app/workflow.hpp"
#include "io/project_io.hpp"
#include "project/fields.hpp"

#include "fixtures/app_fixture.hpp"
#include "fixtures/project_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <variant>

using namespace tavik;

namespace {

// A small model holding every record a range applies to: each shape, a section and a slab type
// in check mode, a spread footing and a pile cap, an opening, both member loads, a manual
// combination, seismic (with soil layers), wind, a roof, timber, an auxiliary grid and names.
Project every_record() {
    Project p = fixture::two_storey();
    for (Material& m : p.materials) m.manual = true;  // the stored constants are the used ones
    // Taken before the loop appends, so it is the index of the first new section, the 300 × 500
    // rectangle that frame 0 is switched to below.
    const std::size_t shapes_from = p.sections.size();
    const Shape shapes[] = {
        shape::Rect{300, 500},      shape::Circle{400},          shape::IShape{300, 150, 6.5, 9},
        shape::Pipe{200, 8},        shape::Box{200, 200, 9},     shape::Channel{200, 80, 7.5, 11},
        shape::Angle{100, 100, 10}, shape::Tee{150, 150, 7, 10}, shape::General{50, 5000, 2000, 100, 300, 200}};
    for (const Shape& s : shapes) {
        // The name uses the list length at that moment, which grows by one per pass, so the nine
        // added sections get nine different names.
        FrameSection sec = fixture::rect_section("S" + std::to_string(p.sections.size()), 300, 500);
        sec.shape = s;
        sec.rebar.mode = RebarMode::Check;
        p.sections.push_back(sec);
    }
    p.frames[0].section = shapes_from;  // the check-mode section is used
    for (SlabType& t : p.slab_types) {
        t.check_mode = true;
        t.rebar_d = 10;
        t.rebar_s = 150;
    }
    Foundation footing{"F1", false, 1500, 1500, 500, 150, 0, 0, 16, 150, 0, false};
    Foundation cap{"P1", true, 0, 0, 0, 500, 4, 400, 0, 0, 12, false};
    p.foundations = {footing, cap};
    p.joints[0].foundation = 0;
    p.joints[1].foundation = 1;
    p.joints[0].spring[0] = 1000.0;
    for (const double z : {4.0, 0.0})
        for (const double x : {0.0, 6.0}) fixture::joint(p, x, 6, z, z == 0.0);  // 6, 7 above 8, 9
    for (const auto& [i, j] : {std::pair<std::size_t, std::size_t>{8, 6}, {9, 7}, {2, 6}, {3, 7}, {6, 7}})
        fixture::frame(p, i, j);
    fixture::area(p, {2, 3, 7, 6});
    p.areas.back().openings.push_back(Opening{1.0, 0.5, 1.0, 1.0});
    PCase& dead = p.cases.front();
    // This load and the next name members by index, 4 and 5, so adding frames earlier in this
    // function in another order would move the loads to other members.
    dead.frame_loads.push_back({4, DistributedLoad{LoadDir::Gravity, 0.0, 0.0, 5.0, 5.0}});
    dead.frame_loads.push_back({5, PointLoad{LoadDir::Gravity, 3.0, 10.0}});
    dead.joint_loads.push_back({2, {1, 0, 0, 0, 0, 0}});
    dead.area_loads.push_back({0, 1.0});
    PCombo manual;
    manual.name = "U-manual";
    manual.manual = true;
    // The term refers to the case by name, copied from the reference taken above. That reference
    // points into p.cases, so no case may be added while it is in use.
    manual.terms = {{combo_term::Case{dead.name}, 1.4}};
    p.combos.push_back(manual);
    p.seismic.enabled = true;
    p.seismic.soil.layers = {{5.0, 10.0}, {25.0, 30.0}};
    p.wind.enabled = true;
    RoofDef roof;
    roof.enabled = true;
    roof.slope_deg = 30;
    roof.spacing = 3;
    roof.overhang = 0.5;
    roof.cover_q = 0.1;
    roof.frame_q = 0.1;
    p.roof = roof;
    p.timber.push_back(TimberRef{0, 10, 8, 9, 1, 3, 5000, 1, 0.5});
    AuxGrid g;
    g.name = "A";
    g.a = {3.0};
    g.b = {3.0};
    p.aux_grids.push_back(g);
    p.name_at[0] = {{0.0, "1"}};
    p.sdl_breakdown = {{"keramik", 1.0}};
    p.level_defs = {0.0, 4.0, 8.0};
    p.grid_defs = {std::vector<double>{0.0, 6.0}, std::vector<double>{0.0}};
    return p;
}

// The n-th ranged field met walking the tables, each field once (where it first applies), set
// outside its range; `expect` is what the refusal names: the key, or the quantity's name.
struct Target {
    // n is the field wanted and seen counts the distinct ranged fields met so far. With n = 2 the
    // third distinct field is changed. If the walk ends before reaching n, key stays empty, and
    // the test's loop takes that as its end.
    std::size_t n = 0;
    std::size_t seen = 0;
    std::set<std::string> fields;
    std::string key;
    std::string expect;
};

// Steps past the upper bound by its own size, at least 1: a bound of 100 gives 200 and a bound of
// 0.5 gives 1.5. Without a finite upper bound it goes below the lower one, so 0 gives -1. For a
// vector or array just the first element is changed, recursively.
template <class T>
void set_outside(T& v, double lo, double hi) {
    const double x = std::isfinite(hi) ? hi + std::max(1.0, std::abs(hi)) : lo - std::max(1.0, std::abs(lo));
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
        v = T(x);
    } else if constexpr (is_vector<T> || is_array<T>) {
        if (!v.empty()) set_outside(v[0], lo, hi);
    }
}

// Accepts the same types as set_outside(), so a chosen field can really be changed. An empty list
// answers false and is not counted, which leaves its key free for a later record where the list
// has an element.
template <class T>
bool has_number(const T& v) {
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
        return true;
    else if constexpr (is_vector<T> || is_array<T>)
        return !v.empty() && has_number(v[0]);
    else
        return false;
}

// Declared ahead because the two functions call each other: record() handles the rows of one
// record, inner() finds the records held in a value.
template <class T>
void inner(T& v, Target& t);

template <StoredRecord R>
void record(R& r, Target& t) {
    for_each_row<R>([&](const auto& row) {
        auto& v = r.*row.member;
        // A row counts when it has bounds or a named quantity, is not marked by_hand, and applies
        // to this record. A row that does not apply here may still be picked in another record of
        // the same type.
        const bool ranged = (row.bounds || row.quantity) && !row.by_hand && (!row.applies || row.applies(r));
        const std::string key = std::string(Fields<R>::name) + "." + std::string(row.key);
        // The order of the tests matters: a key is inserted only after the field has proved ranged
        // and numeric, and seen goes up only on a first insertion. Since seen never goes down, at
        // most one field is changed per walk.
        if (ranged && has_number(v) && t.fields.insert(key).second && t.seen++ == t.n) {
            if (row.quantity) {
                const PlausibleRange& q = plausible_range(*row.quantity);
                set_outside(v, q.lo, q.hi);
                t.expect = q.name;
            } else {
                set_outside(v, row.bounds->lo, row.bounds->hi);
                // A plain number is expected as its key followed by " = ". A list is expected as
                // "[1]", the message's number for the element v[0] that set_outside() changed.
                t.expect =
                    std::string(row.key) + (std::is_arithmetic_v<std::remove_cvref_t<decltype(v)>> ? " = " : "[1]");
            }
            t.key = key;
        }
        // Runs for unranged rows too, since a field without a range of its own can hold records
        // that have some.
        inner(v, t);
    });
}

template <class T>
void inner(T& v, Target& t) {
    if constexpr (StoredRecord<T>) {
        record(v, t);
    } else if constexpr (is_optional<T>) {
        // An empty optional is passed over, so the fixture has to fill in the roof for its fields
        // to be reached.
        if (v) inner(*v, t);
    } else if constexpr (is_variant<T>) {
        // Visits the alternative held at the moment, which is why every_record() needs one section
        // for each shape.
        std::visit([&](auto& alt) { inner(alt, t); }, v);
    } else if constexpr (is_vector<T>) {
        if constexpr (StoredRecord<typename T::value_type>)
            for (auto& e : v) inner(e, t);
    } else if constexpr (is_array<T>) {
        if constexpr (is_vector<typename T::value_type>)
            for (auto& e : v) inner(e, t);
    }
}

}  // namespace

// The baseline for the test below: if the untouched model already had an error, a refusal there
// would not prove that the changed field caused it.
TEST(StoredRanges, FixtureIsClean) {
    const Project p = every_record();
    App app = fixture::app_with(p);
    for (const ModelIssue& i : check_model(app.doc.project)) EXPECT_NE(i.severity, IssueSeverity::Error) << i.message;
}

TEST(StoredRanges, EveryRangedFieldOutOfRangeIsRefusedBeforeTheAnalysis) {
    const Project base = every_record();
    std::size_t files = 0;
    // The loop has no bound of its own. Each pass changes one field in a fresh copy of the base,
    // and the first n beyond the last ranged field leaves the key empty and ends it.
    for (std::size_t n = 0;; ++n) {
        Project p = base;
        Target t{n};
        record(p, t);
        if (t.key.empty()) break;
        SCOPED_TRACE(t.key);
        ++files;
        const auto text = write_project_pretty(p);
        ASSERT_TRUE(text.ok()) << text.error();
        // Writing and loading must both succeed with the bad number in place, because the refusal
        // is expected from the model check and not from the file reader.
        auto loaded = load_project(*text);
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        App app = fixture::app_with(std::move(*loaded));
        design_project(app.doc, app.results, app.ws, app.session);
        EXPECT_FALSE(app.results.analysis.has_value());
        EXPECT_FALSE(app.results.design.has_value());  // no design at all: none reported "lulus"
        const auto issues = check_model(app.doc.project);
        const bool named = std::any_of(issues.begin(), issues.end(), [&](const ModelIssue& i) {
            return i.severity == IssueSeverity::Error && i.message.find(t.expect) != std::string::npos;
        });
        EXPECT_TRUE(named) << "no error naming \"" << t.expect << "\"";
    }
    // Guards against a walk that stops early: with few or no fields found, the loop would end
    // without a failure and the test would prove little.
    EXPECT_GT(files, 100u);
    RecordProperty("files", int(files));
}

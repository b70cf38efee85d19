/*
 * Checks the project file in both directions: a Project written as pretty text, compact text or
 * value tree, and text read back through the parser, the record readers, the reference check and
 * the rebuild of seismic data. Two models carry the load: sample_model is a small, consistent
 * building, and every_variant_model goes through enum values, escapes and awkward numbers. The
 * helpers pretty, compact and tree write a model, new_project_with edits its tree, and
 * read_outcome reduces one record to a short verdict for the tables. Messages are compared as
 * text, so a change of wording shows up here.
 */
#include "io/project_io.hpp"

#include "project/library.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

using namespace tavik;

namespace {

// ---------------------------------------------------------------- fixtures

// Two storeys on a 2 × 1 bay grid: columns, beams, one slab per floor, loads of every kind,
// generated and manual combinations, a group and a hidden set.
Project sample_model() {
    // The new project already brings three materials, three slab types, its sections and the cases
    // DEAD, SDL and LIVE at indices 0 to 2. The indices used below count on that.
    Project p = new_project();
    p.info.name = "Gedung kantor 2 lantai";
    p.info.location = "Bandung";
    p.info.engineer = "Ir. Siti";
    // Three x lines, two y lines and three levels give 3 * 2 * 3 = 18 joints.
    const double xs[] = {0.0, 6.0, 12.0}, ys[] = {0.0, 5.0}, zs[] = {0.0, 3.5, 7.0};
    // The nesting fixes the joint numbers: x runs fastest, then y, then z. The at helper below
    // repeats this order as a formula, so the two have to change together.
    for (double z : zs)
        for (double y : ys)
            for (double x : xs) {
                PJoint j;
                j.pos = {x, y, z};
                // Only the joints at ground level are held, in all six directions; the upper
                // levels stay free.
                if (z == 0.0) j.restraint = {true, true, true, true, true, true};
                p.joints.push_back(j);
            }
    auto at = [](int ix, int iy, int iz) { return std::size_t(iz * 6 + iy * 3 + ix); };
    for (int iz = 0; iz < 2; ++iz)
        for (int iy = 0; iy < 2; ++iy)
            for (int ix = 0; ix < 3; ++ix) {
                // The columns come first and take the frame indices 0 to 11, six in each storey.
                PFrame c;
                c.i = at(ix, iy, iz);
                c.j = at(ix, iy, iz + 1);
                c.section = 1;
                p.frames.push_back(c);
            }
    for (int iz = 1; iz < 3; ++iz) {
        for (int iy = 0; iy < 2; ++iy)
            for (int ix = 0; ix < 2; ++ix) {
                // The beams follow as frames 12 to 19, four for each floor. The loads, the group
                // and the out-of-range rows further down refer to these numbers, with 20 as the
                // first index that does not exist.
                PFrame b;
                b.i = at(ix, iy, iz);
                b.j = at(ix + 1, iy, iz);
                b.section = 0;
                b.rigid_i = b.rigid_j = 0.2;
                p.frames.push_back(b);
            }
        PArea a;
        // The corners go around the outline, and the slab spans both bays: the joints in the
        // middle of the long sides are left out. One area for each floor gives the indices 0 and
        // 1.
        a.joints = {at(0, 0, iz), at(2, 0, iz), at(2, 1, iz), at(0, 1, iz)};
        a.slab = 0;
        a.diaphragm = true;
        p.areas.push_back(a);
    }
    p.cases[1].area_loads = {{0, 1.5}, {1, 1.5}};
    p.cases[2].area_loads = {{0, 2.5}, {1, 1.0}};
    // Frame 12 is the first beam of the first floor, since the twelve columns come before it.
    p.cases[2].frame_loads = {{12, DistributedLoad{LoadDir::Gravity, 0.0, 0.0, 5.0, 5.0}}};
    PCase ex{"EX", CaseKind::Quake, 0.0, {}, {}, {}, true};
    // Joints 12 and 17 are the first and the last of the top level. The case itself becomes index
    // 3.
    ex.joint_loads = {{12, {10.0, 0, 0, 0, 0, 0}}, {17, {20.0, 0, 0, 0, 0, 0}}};
    p.cases.push_back(ex);
    // The final false marks the combination as generated. It names only DEAD, SDL and LIVE: a
    // generated term on the quake case EX would make the loader rebuild the combinations, and the
    // text written after loading would no longer match.
    p.combos.push_back(
        PCombo{"1.2D+1.6L",
               ComboType::Linear,
               {{combo_term::Case{"DEAD"}, 1.2}, {combo_term::Case{"SDL"}, 1.2}, {combo_term::Case{"LIVE"}, 1.6}},
               true,
               ComboPurpose::Strength,
               false});
    // The envelope refers to the other combination by its name, and being manual it is left alone
    // by a rebuild.
    p.combos.push_back(PCombo{
        "ENVELOPE", ComboType::Envelope, {{combo_term::Combo{"1.2D+1.6L"}, 1.0}}, true, ComboPurpose::Strength, true});
    p.groups.push_back(Group{"Lantai 1", true, {0, 1, 2}, {12, 13}, {0}});
    p.hidden.frames = {3};
    // One list of names for each of the three directions; the third is left empty, so the file
    // also has an empty inner list.
    p.grid_names = {{{"A", "B", "C"}, {"1", "2"}, {}}};
    p.level_defs = {0.0, 3.5, 7.0};
    p.grid_defs = {{{0.0, 6.0, 12.0}, {0.0, 5.0}}};
    return p;
}

// Every enum variant, names that need escapes, non-ASCII text and the number edge cases.
Project every_variant_model() {
    Project p = new_project();
    // Mixes characters that need an escape, the quote, backslash, tab, line feed and 0x1B, with
    // two-byte UTF-8 text that has to pass unescaped.
    p.info.name = "Quote \" back \\ tab \t line\nesc \x1b times \xC3\x97 e \xC3\xA9";
    p.info.notes = "\b\f\r/\x7f \xE2\x80\x94 \xCE\xB1";
    p.info.paper = 2;
    p.units = Units::MKS;
    const MaterialKind kinds[] = {MaterialKind::Concrete, MaterialKind::Steel, MaterialKind::Other,
                                  MaterialKind::Timber};
    // The numbers sit on both sides of the limits between plain and exponent form, and -0.0 checks
    // that the sign of zero survives. The four entries follow the three materials of the new
    // project, so they take the indices 3 to 6.
    for (auto k : kinds) p.materials.push_back(Material{"M", k, 1e16, 1e-6, 0.00001, 1.5e-7, -0.0, true});
    const Shape shapes[] = {
        shape::Rect{300, 500},   shape::Circle{400},          shape::IShape{300, 150, 6.5, 9},
        shape::Pipe{114.3, 6},   shape::Box{200, 100, 5},     shape::Channel{150, 75, 6.5, 10},
        shape::Angle{60, 60, 6}, shape::Tee{200, 100, 8, 12}, shape::General{12.5, 1000, 200, 5, 250, 125}};
    const Role roles[] = {Role::Auto, Role::Column, Role::Beam, Role::Bracing};
    for (std::size_t k = 0; k < std::size(shapes); ++k) {
        // Material and role run through 0 to 3 as k grows. Materials 0 to 3 exist here, so the
        // reference check on loading passes.
        FrameSection s{"S" + std::to_string(k), k % 4, shapes[k], roles[k % 4], {}};
        if (k % 2) s.rebar.mode = RebarMode::Check;
        // Differs from the default bars 4, 2, 2, 3, so a field that was lost in the file and
        // filled in again would be noticed.
        s.rebar.beam_bars = {5, 3, 3, 4};
        p.sections.push_back(s);
    }
    const AreaKind akinds[] = {AreaKind::Slab, AreaKind::Deck, AreaKind::Roof, AreaKind::Panel, AreaKind::Wall};
    for (auto k : akinds) p.slab_types.push_back(SlabType{"T", 0, 150, k, 10, 200, true, 1e4});
    p.foundations.push_back(Foundation{"F1", true, 1500, 1500, 600, 300, 4, 400, 16, 150, 12, true});
    for (int k = 0; k < 4; ++k) {
        PJoint j;
        // 0.1 + 0.2 is not 0.3 as a double and needs all its digits in the text:
        // 0.30000000000000004.
        j.pos = {0.1 + 0.2, k * 3.0, -0.0};
        j.spring = {1e15, 9999999999999998.0, 0, 0, 0, 1e-5};
        // Only the first joint has a foundation, so the file shows both forms of the optional
        // index, 0 and null.
        if (k == 0) j.foundation = 0;
        p.joints.push_back(j);
    }
    // Has a value other than the default in its optional fields, whereas the next frame leaves its
    // flags off and its offsets at zero.
    p.frames.push_back(PFrame{0, 1, 8, true, 90, true, true, 0.25, 0.5, 1});
    p.frames.push_back(PFrame{1, 2, 2, false, 0, false, false, 0, 0, 0});
    for (std::size_t k = 0; k < std::size(akinds); ++k) {
        PArea a{{0, 1, 2, 3}, k,      akinds[k], k % 2 ? Distribution::OneWay : Distribution::TwoWay,
                k % 2 == 0,   k == 4, {}};
        // k = 4 is the wall, the one area here that gets an opening and has its shell flag set.
        if (k == 4) a.openings = {Opening{1.0, 0.9, 1.2, 1.5}};
        p.areas.push_back(a);
    }
    const CaseKind ckinds[] = {CaseKind::Dead,     CaseKind::SuperDead, CaseKind::Live,
                               CaseKind::RoofLive, CaseKind::Fluid,     CaseKind::Wind,
                               CaseKind::Quake,    CaseKind::Other,     CaseKind::Rain};
    // Drops the cases of the new project, so that the nine below start at index 0. They share the
    // name C, and one of them is a quake case.
    p.cases.clear();
    for (auto k : ckinds) p.cases.push_back(PCase{"C", k, 0.5, {}, {}, {}, k == CaseKind::Wind});
    const LoadDir dirs[] = {LoadDir::Local1,  LoadDir::Local2,  LoadDir::Local3, LoadDir::GlobalX,
                            LoadDir::GlobalY, LoadDir::GlobalZ, LoadDir::Gravity};
    // Each direction is written once in a distributed load and once in a point load, as the two
    // load forms have separate records.
    for (auto d : dirs) {
        p.cases[0].frame_loads.push_back({0, DistributedLoad{d, 0.5, 2.0, -1.5, 2.5e20}});
        p.cases[0].frame_loads.push_back({1, PointLoad{d, 1.25, -20}});
    }
    p.cases[0].joint_loads.push_back({3, {1, 2, 3, 4, 5, 6}});
    p.cases[0].area_loads.push_back({4, 0.85});
    const ComboType ctypes[] = {ComboType::Linear, ComboType::Envelope, ComboType::AbsSum, ComboType::Srss};
    const ComboPurpose purposes[] = {ComboPurpose::Strength, ComboPurpose::Service, ComboPurpose::Overstrength};
    // The final true makes the four combinations manual. That matters on loading: their terms name
    // the spectrum and a case name shared with a quake case, which in a generated combination
    // would cause a rebuild. With k % 3 the fourth returns to Strength, as there are three
    // purposes for four types.
    for (std::size_t k = 0; k < 4; ++k)
        p.combos.push_back(
            PCombo{"K" + std::to_string(k),
                   ctypes[k],
                   {{combo_term::Case{"C"}, 1.2}, {combo_term::Combo{"K0"}, -1.0}, {combo_term::Spectral{"RSX"}, 0.3}},
                   k % 2 == 0,
                   purposes[k % 3],
                   true});
    p.seismic.input.site = SiteClass::SE;
    p.seismic.input.risk = RiskCategory::IV;
    p.seismic.soil = SoilData{"BH-1", {{1.5, 4}, {3.0, 15}}};
    p.wind.exposure = Exposure::D;
    p.modal.mass_cases.push_back({"C", 0.5});
    // The indices are given out of order on purpose. The group keeps them as a set, so the file
    // lists the joints as 0, 2, 3.
    p.groups.push_back(Group{"G", false, {3, 0, 2}, {1}, {4, 0}});
    p.hidden = Group{"", false, {1}, {0}, {2}};
    p.name_at = {{{{0.0, "A"}, {6.0, "B"}}, {{0.0, "1"}}, {{3.5, "Lantai 1"}}}};
    p.sdl_breakdown = {{"Keramik", 0.24}, {"Plafon", 0.18}};
    p.roof = RoofDef{true, 2, 1, 30, 1.2, 0.6, 3, 0.1, 1, 0.15, 0.18, 0.25, 2, 50, true, true};
    // Refers to material 3, the first of those appended above.
    p.timber.push_back(TimberRef{3, 11, 10, 10.5, 1.1, 3.5, 4.5, 0.8, 0.55});
    // The empty second note has to stay as an entry of its own and not be dropped on writing or
    // reading.
    p.wall_notes = {"Dinding bata \xC2\xBD batu", ""};
    p.aux_grids.push_back(AuxGrid{"R", true, 1, 2, 15, {3, 6}, {30, 30}});
    p.aux_grids.push_back(AuxGrid{"S", false, 0, 0, 0, {}, {}});
    return p;
}

// A failed write is recorded with its message but does not end the test. The empty string returned
// then keeps the caller from reading a value that is not there. The compact and tree helpers below
// act the same way.
std::string pretty(const Project& p) {
    auto t = write_project_pretty(p);
    EXPECT_TRUE(t.ok()) << t.error();
    return t.ok() ? *t : std::string();
}

std::string compact(const Project& p) {
    auto t = write_project_compact(p);
    EXPECT_TRUE(t.ok()) << t.error();
    return t.ok() ? *t : std::string();
}

// Gives the same project as a tree of values, which tests can look into or change before it
// becomes text. On failure the result is a default Json.
Json tree(const Project& p) {
    auto t = project_to_value(p);
    EXPECT_TRUE(t.ok()) << t.error();
    return t.ok() ? *t : Json();
}

// The text with every space and line feed outside strings removed.
std::string strip_layout(std::string_view s) {
    std::string out;
    // escaped is set by a backslash inside a string and lasts for one character. In "a\"b c" the
    // quote behind the backslash therefore does not end the string, and the space in it is kept.
    bool in_string = false, escaped = false;
    for (char c : s) {
        if (in_string) {
            out += c;
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
        } else if (c != ' ' && c != '\n') {
            // Layout is removed only here, outside strings. A quote met in this state opens a
            // string, and from then on characters are copied unchanged.
            out += c;
            if (c == '"') in_string = true;
        }
    }
    return out;
}

// The new project's value tree with one change, as compact text.
std::string new_project_with(const std::function<void(JsonObject&)>& change) {
    // Working on the tree lets a test remove a required member or put in a value of the wrong
    // kind, neither of which a Project could hold. The keys of the result are in sorted order, not
    // in the order of the file.
    Json t = tree(new_project());
    change(t.object());
    return write_json_compact(t);
}

// Stands for text that is expected to be valid. A mistake in a test's own JSON is reported here,
// and the default value then goes on to the reader.
Json parsed(std::string_view text) {
    auto v = parse_json(text);
    EXPECT_TRUE(v.ok()) << v.error();
    return v.ok() ? *v : Json();
}

template <class T>
std::string read_outcome(std::string_view text) {
    // A text that does not parse gets the prefix "parse fault: ", so a row can tell a refusal by
    // the parser from one by the record reader. The record itself is reduced to "ok", as the table
    // checks only whether it reads.
    auto v = parse_json(text);
    if (!v) return "parse fault: " + v.error();
    auto r = read_record<T>(*v);
    return r.ok() ? "ok" : r.error();
}

}  // namespace

// ---------------------------------------------------------------- writing

TEST(ProjectIo, NewProjectFileBeginsAndEndsAsSpecified) {
    const std::string t = pretty(new_project());
    // rfind with position 0 looks for a match at the very start only, so the result 0 means that
    // the text begins with this.
    EXPECT_EQ(t.rfind("{\n  \"version\": 3,\n  \"info\": {\n    \"name\": \"Proyek baru\",\n", 0), 0u);
    const std::string tail = "\n  \"wall_notes\": [],\n  \"aux_grids\": []\n}";
    // Has to hold before the subtraction below, which is unsigned and would wrap round for a
    // shorter text.
    ASSERT_GE(t.size(), tail.size());
    // The tail ends with the brace, so the file has no line feed after it.
    EXPECT_EQ(t.substr(t.size() - tail.size()), tail);
    EXPECT_EQ(t.find('\r'), std::string::npos);
    EXPECT_EQ(t.find('\t'), std::string::npos);
    EXPECT_EQ(t.find(" \n"), std::string::npos);  // no trailing spaces
    EXPECT_NE(t.find("\n  \"joints\": [],\n"), std::string::npos);
    EXPECT_NE(t.find("\n  \"roof\": null,\n"), std::string::npos);
    // 12 without a point and 420.0 with one: the number kind of a field shows in the text, and the
    // loader refuses a float where an integer belongs.
    EXPECT_NE(t.find("\n    \"modes\": 12,\n"), std::string::npos);
    EXPECT_NE(t.find("\n    \"fy_main\": 420.0,\n"), std::string::npos);
}

// The two writers may differ only in spaces and line feeds between the tokens. Member order,
// number forms and escapes have to be the same.
TEST(ProjectIo, PrettyTextWithoutLayoutIsTheCompactText) {
    const Project models[] = {new_project(), sample_model(), every_variant_model()};
    for (const Project& p : models) {
        SCOPED_TRACE(p.info.name);
        const std::string c = compact(p);
        EXPECT_EQ(strip_layout(pretty(p)), c);
        // Control characters may appear only as escapes, and the compact text has no line feeds of
        // its own. The cast keeps UTF-8 bytes from turning negative where char is signed, which
        // would fail the comparison.
        for (char ch : c) EXPECT_GE(static_cast<unsigned char>(ch), 0x20u);
    }
}

// Looks for short pieces of the pretty text. What surrounds a value is part of the check: the line
// feed directly after 2.5e+20 shows that "wb" is the last member of its load, and the indentation
// of the Spectral piece shows how deep the term lies.
TEST(ProjectIo, MemberFormsOfTheFile) {
    const std::string t = pretty(every_variant_model());
    const char* expected[] = {
        "\"name\": \"Quote \\\" back \\\\ tab \\t line\\nesc \\u001b times \xC3\x97 e \xC3\xA9\"",
        "\"notes\": \"\\b\\f\\r/\x7f \xE2\x80\x94 \xCE\xB1\"",
        "\"e\": 1e+16,",
        "\"nu\": 1e-6,",
        "\"unit_weight\": 0.00001,",
        "\"strength\": 1.5e-7,",
        "\"fu\": -0.0,",
        "\"x\": 0.30000000000000004,",
        "\"wb\": 2.5e+20\n",
        "\"shape\": {\n        \"General\": {\n          \"a_cm2\": 12.5,",
        "\"foundation\": 0\n",
        "\"foundation\": null\n",
        "\"spring\": [\n        1000000000000000.0,\n        9999999999999998.0,",
        "[\n          {\n            \"Spectral\": \"RSX\"\n          },\n          0.3\n        ]",
        "\"frame_loads\": [\n        [\n          0,\n          {\n            \"Distributed\": {\n"
        "              \"dir\": \"Local1\",",
        "\"joints\": [\n        0,\n        2,\n        3\n      ],",  // the group's set, ascending
        "\"units\": \"MKS\",",
        "\"site\": \"SE\",",
        "\"risk\": \"IV\",",
        "\"exposure\": \"D\",",
        "\"auto\": true,",
    };
    for (const char* e : expected) {
        SCOPED_TRACE(e);
        EXPECT_NE(t.find(e), std::string::npos);
    }
    // The members of a group come in the order of the record, name and design before the lists.
    // Sorted keys would put "areas" first, so this also tells the written file from the value
    // tree.
    const std::string group_order = "\"name\": \"G\",\n      \"design\": false,\n      \"joints\": [";
    EXPECT_NE(t.find(group_order), std::string::npos);
}

// JSON has no form for NaN or infinity, so the write has to fail as a whole and say where the
// number sits.
TEST(ProjectIo, NonFiniteNumbersAreRefusedWithTheirPlace) {
    struct Case {
        const char* name;
        std::function<void(Project&)> spoil;
        const char* place;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The place follows the layout of the file, not the C++ names. A term is written as a pair, so
    // its factor is element 1: combos[0].terms[2][1]. The same goes for the area load, and a shape
    // adds the name of its variant before the field.
    const Case cases[] = {
        {"coordinate", [&](Project& p) { p.joints[4].pos.y = nan; }, "joints[4].pos.y"},
        {"spring", [&](Project& p) { p.joints[0].spring[5] = inf; }, "joints[0].spring[5]"},
        {"case factor", [&](Project& p) { p.cases[0].self_weight = -inf; }, "cases[0].self_weight"},
        {"term factor", [&](Project& p) { p.combos[0].terms[2].factor = nan; }, "combos[0].terms[2][1]"},
        {"load in a pair", [&](Project& p) { p.cases[2].area_loads[1].value = nan; }, "cases[2].area_loads[1][1]"},
        {"numeric list", [&](Project& p) { p.level_defs[2] = inf; }, "level_defs[2]"},
        {"setting", [&](Project& p) { p.design.crack_beam = nan; }, "design.crack_beam"},
        {"shape",
         [&](Project& p) {
             p.sections[1].shape = shape::Rect{300.0, nan};
         },
         "sections[1].shape.Rect.h"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh model for each row, so that one spoiled number cannot hide behind that of the
        // row before.
        Project p = sample_model();
        c.spoil(p);
        const std::string why = std::string(c.place) + ": not a finite number";
        auto a = write_project_pretty(p);
        auto b = write_project_compact(p);
        auto t = project_to_value(p);
        ASSERT_FALSE(a.ok());
        ASSERT_FALSE(b.ok());
        ASSERT_FALSE(t.ok());
        // Searches for the place instead of comparing the whole message, so other words may stand
        // around it. The two lines that follow then tie the three writers to one and the same
        // text.
        EXPECT_NE(a.error().find(why), std::string::npos) << a.error();
        EXPECT_EQ(a.error(), b.error());
        EXPECT_EQ(a.error(), t.error());
    }
}

// The tree holds its keys sorted, unlike the written file, and keeps whether a number was an
// integer or a float.
TEST(ProjectIo, ValueTreeSortsKeysAndKeepsNumberKinds) {
    const Json t = tree(sample_model());
    const char* top[] = {
        "areas",      "aux_grids",  "cases",      "combo_settings", "combos",  "design",        "foundations",
        "frames",     "grid_defs",  "grid_names", "groups",         "hidden",  "info",          "joints",
        "level_defs", "materials",  "modal",      "name_at",        "roof",    "sdl_breakdown", "sections",
        "seismic",    "slab_types", "timber",     "units",          "version", "wall_notes",    "wind"};
    const auto& m = t.object().members;
    // Guards the indexing of top in the next line, and fails when a member is added to the project
    // without being listed here.
    ASSERT_EQ(m.size(), std::size(top));
    for (std::size_t k = 0; k < m.size(); ++k) EXPECT_EQ(m[k].key, top[k]);

    const auto& joint = t.object().find("joints")->array()[0].object().members;
    ASSERT_EQ(joint.size(), 4u);
    EXPECT_EQ(joint[0].key, "foundation");
    // An absent foundation is present in the tree as null, so a joint has four members in either
    // case.
    EXPECT_TRUE(joint[0].value.is_null());
    EXPECT_EQ(joint[1].key, "pos");
    EXPECT_EQ(joint[2].key, "restraint");
    EXPECT_EQ(joint[3].key, "spring");

    // The comparison is made with integers of type uint64 for version and modes, but with a double
    // for fy_main, which is how their kinds are checked along with their values.
    EXPECT_EQ(*t.object().find("version"), Json(std::uint64_t(3)));
    EXPECT_EQ(*t.object().find("modal")->object().find("modes"), Json(std::uint64_t(12)));
    EXPECT_EQ(*t.object().find("design")->object().find("fy_main"), Json(420.0));
    EXPECT_TRUE(t.object().find("roof")->is_null());

    // Written compact, the tree is the compact text with every object in key order.
    EXPECT_EQ(write_json_compact(t), write_json_compact(parsed(compact(sample_model()))));
}

TEST(ProjectIo, FingerprintIgnoresTitleGroupsAndHidden) {
    // Forms the fingerprint text from the tree without the three members that do not affect it.
    // The tree has 28 members, so 25 have to remain; another count means that a member was added
    // or that a key named here no longer exists.
    auto fingerprint_text = [](const Project& p) {
        Json t = tree(p);
        t.object().erase("info");
        t.object().erase("groups");
        t.object().erase("hidden");
        EXPECT_EQ(t.object().size(), 25u);
        return write_json_compact(t);
    };
    const Project a = sample_model();
    Project b = a;
    b.info.name = "Nama lain";
    b.groups.clear();
    b.hidden.joints = {1, 2};
    EXPECT_EQ(fingerprint_text(a), fingerprint_text(b));
    // A small shift of one joint is enough to change the text, because coordinates are written
    // with their full digits.
    b.joints[0].pos.x = 0.001;
    EXPECT_NE(fingerprint_text(a), fingerprint_text(b));
}

// ---------------------------------------------------------------- round trips

TEST(ProjectIo, WriteLoadWriteGivesTheSameBytes) {
    // The three models load without any rebuild that would alter them, otherwise the second text
    // could not equal the first: their combinations are either manual or free of quake and
    // spectral terms.
    const Project models[] = {new_project(), sample_model(), every_variant_model()};
    for (const Project& p : models) {
        SCOPED_TRACE(p.info.name);
        const Json original = tree(p);
        // Pretty and compact text have to load to the same project, so both are compared with the
        // same tree and then written in both forms again.
        for (const std::string& text : {pretty(p), compact(p)}) {
            auto back = load_project(text);
            ASSERT_TRUE(back.ok()) << back.error();
            EXPECT_EQ(tree(*back), original);  // every field, floats bit for bit
            EXPECT_EQ(pretty(*back), pretty(p));
            EXPECT_EQ(compact(*back), compact(p));
        }
    }
}

// ---------------------------------------------------------------- the loader's messages

TEST(ProjectIo, LoaderMessages) {
    // Two openings separate the kinds of failure. The first is for text that is not JSON or whose
    // root is not an object, the second for an object whose content does not fit. A file of a
    // newer version gets a message of its own.
    const std::string bad = "Bukan berkas proyek Tavik yang sah";
    const std::string unreadable = "Isi berkas tidak dapat dibaca: ";
    const std::string valid = compact(new_project());
    // insert replaces a member that exists, so this puts a value of any kind in place of a correct
    // one. The helper named in does the same one level deeper, inside the record rec.
    auto set = [](const char* key, Json v) { return new_project_with([&](JsonObject& o) { o.insert(key, v); }); };
    auto drop = [](const char* key) { return new_project_with([&](JsonObject& o) { o.erase(key); }); };
    auto in = [](const char* rec, const char* key, Json v) {
        return new_project_with([&](JsonObject& o) { o.find(rec)->object().insert(key, v); });
    };
    // The valid text with its version written as `digits`, or with a second "version" member.
    const std::size_t version_at = valid.find("\"version\":3");
    // Edits the text and not the tree, because the tree cannot hold these digits exactly:
    // 18446744073709551616 is beyond 64 bits, would be kept as a double and would be written in
    // exponent form.
    auto version_text = [&](const std::string& digits) {
        return valid.substr(0, version_at) + "\"version\":" + digits + valid.substr(version_at + 11);
    };
    const std::string twice = "{\n\"version\":3,\n" + valid.substr(1);
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    // 4294967299 is 2^32 + 3. Cut to 32 bits it would be 3 and pass as the current format, so the
    // version has to be compared in full width and shown that way. With info and design both
    // missing, the message names info, the earlier one in the record.
    const Case cases[] = {
        {"empty", "", bad + ": EOF while parsing a value at line 1 column 0"},
        {"byte-order mark after a blank", " \xEF\xBB\xBF" + valid, bad + ": expected value at line 1 column 2"},
        {"a key twice", twice, bad + ": duplicate key `version` at line 3 column 1"},
        {"after the object", valid + " x",
         bad + ": trailing characters at line 1 column " + std::to_string(valid.size() + 2)},
        {"array root", "[]", bad + "."},
        {"string root", "\"x\"", bad + "."},
        {"number root", "3", bad + "."},
        {"null root", "null", bad + "."},
        {"empty object", "{}", unreadable + "missing field `info`"},
        {"128 nested arrays", std::string(128, '['), bad + ": recursion limit exceeded at line 1 column 128"},
        {"version 4", set("version", Json(std::uint64_t(4))),
         "Berkas dibuat oleh Tavik yang lebih baru (format v4); program ini mendukung sampai v3. "
         "Perbarui Tavik."},
        {"version beyond 32 bits", set("version", Json(std::uint64_t(4294967299u))),
         "Berkas dibuat oleh Tavik yang lebih baru (format v4294967299); program ini mendukung "
         "sampai v3. Perbarui Tavik."},
        {"version beyond 64 bits", version_text("18446744073709551616"),
         "Berkas dibuat oleh Tavik yang lebih baru (format v18446744073709551616); program ini mendukung "
         "sampai v3. Perbarui Tavik."},
        {"version beyond 64 bits in exponent form", version_text("1e300"),
         "Berkas dibuat oleh Tavik yang lebih baru (format v1e+300); program ini mendukung sampai v3. "
         "Perbarui Tavik."},
        {"no design", drop("design"), unreadable + "missing field `design`"},
        {"no info and no design", new_project_with([](JsonObject& o) {
             o.erase("info");
             o.erase("design");
         }),
         unreadable + "missing field `info`"},
        {"joints not a list", set("joints", Json("x")),
         unreadable + "joints: invalid type: string \"x\", expected a sequence"},
        {"frame not a record", set("frames", Json(JsonArray{Json(std::uint64_t(5))})),
         unreadable + "frames[0]: invalid type: integer `5`, expected struct PFrame"},
        {"modes as float", in("modal", "modes", Json(12.0)),
         unreadable + "modal.modes: invalid type: floating point `12.0`, expected usize"},
        {"crack_beam null", in("design", "crack_beam", Json()),
         unreadable + "design.crack_beam: invalid type: null, expected f64"},
        {"ductility 256", in("design", "ductility", Json(std::uint64_t(256))),
         unreadable + "design.ductility: invalid value: integer `256`, expected u8"},
        {"hidden null", set("hidden", Json()), unreadable + "hidden: invalid type: null, expected struct Group"},
        {"units lower case", set("units", Json("si")),
         unreadable + "units: unknown variant `si`, expected `SI` or `MKS`"},
        {"site unknown", new_project_with([](JsonObject& o) {
             // Goes down three levels to a nested record, so the expected path has three parts
             // before the message.
             o.find("seismic")->object().find("input")->object().insert("site", Json("SF"));
         }),
         unreadable + "seismic.input.site: unknown variant `SF`, expected one of `SA`, `SB`, `SC`, `SD`, `SE`"},
        {"shape as a bare name",
         new_project_with([](JsonObject& o) { o.find("sections")->array()[0].object().insert("shape", Json("Rect")); }),
         unreadable + "sections[0].shape.Rect: invalid type: unit variant, expected struct variant"},
        {"grid names of two lists", set("grid_names", Json(JsonArray{Json(JsonArray{}), Json(JsonArray{})})),
         unreadable + "grid_names: invalid length 2, expected a tuple of size 3"},
        {"material kind null",
         new_project_with([](JsonObject& o) { o.find("materials")->array()[0].object().insert("kind", Json()); }),
         unreadable + "materials[0].kind: invalid type: null, expected string or map"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = load_project(c.text);
        // Ends the test if the text loads, because error() below is meant for a failed result
        // only.
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.message);
    }
    // A UTF-8 byte-order mark at the start is skipped: the file loads as without it.
    auto with_mark = load_project("\xEF\xBB\xBF" + valid);
    ASSERT_TRUE(with_mark.ok()) << with_mark.error();
    EXPECT_EQ(compact(*with_mark), valid);
}

// Only a number above 3 counts as newer. A lower or negative number, a fraction such as 2.5, a
// string, null or no version at all is read as the current format, and the project then carries 3.
// Keys match exactly, so a "Version" of 9 beside the real one has no effect.
TEST(ProjectIo, VersionRuleReadsOlderAndUnmarkedFilesAsFormat3) {
    struct Case {
        const char* name;
        std::function<void(JsonObject&)> change;
    };
    const Case cases[] = {
        {"3", [](JsonObject& o) { o.insert("version", Json(std::uint64_t(3))); }},
        {"2", [](JsonObject& o) { o.insert("version", Json(std::uint64_t(2))); }},
        {"0", [](JsonObject& o) { o.insert("version", Json(std::uint64_t(0))); }},
        {"-1", [](JsonObject& o) { o.insert("version", Json(std::int64_t(-1))); }},
        {"2.5", [](JsonObject& o) { o.insert("version", Json(2.5)); }},
        {"3.0", [](JsonObject& o) { o.insert("version", Json(3.0)); }},
        {"string 3", [](JsonObject& o) { o.insert("version", Json("3")); }},
        {"null", [](JsonObject& o) { o.insert("version", Json()); }},
        {"absent", [](JsonObject& o) { o.erase("version"); }},
        {"capital V beside", [](JsonObject& o) { o.insert("Version", Json(std::uint64_t(9))); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = load_project(new_project_with(c.change));
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(r->version, 3u);
    }
}

TEST(ProjectIo, RootWithOnlyTheRequiredKeysTakesTheDefaults) {
    Json t = tree(sample_model());
    // These members may be absent. Taking 13 of the 28 away leaves the 15 required ones, which the
    // count below confirms; erase on a misspelt key would otherwise go unnoticed.
    const char* optional[] = {"grid_names",     "name_at",       "units",      "groups",    "hidden",
                              "combo_settings", "sdl_breakdown", "level_defs", "grid_defs", "roof",
                              "timber",         "wall_notes",    "aux_grids"};
    for (const char* k : optional) t.object().erase(k);
    ASSERT_EQ(t.object().size(), 15u);
    auto r = load_project(write_json_compact(t));
    ASSERT_TRUE(r.ok()) << r.error();
    const Project& p = *r;
    for (const auto& l : p.grid_names) EXPECT_TRUE(l.empty());
    for (const auto& l : p.name_at) EXPECT_TRUE(l.empty());
    EXPECT_EQ(p.units, Units::SI);
    EXPECT_TRUE(p.groups.empty());
    // An absent hidden set becomes an empty group without a name, not a missing value, so code
    // that uses it needs no extra check.
    EXPECT_EQ(p.hidden.name, "");
    EXPECT_FALSE(p.hidden.design);
    EXPECT_TRUE(p.hidden.joints.empty() && p.hidden.frames.empty() && p.hidden.areas.empty());
    // The switches for combinations are on by default, unlike the lists around them, which start
    // empty.
    EXPECT_TRUE(p.combo_settings.orthogonal_30 && p.combo_settings.orthogonal_auto && p.combo_settings.service &&
                p.combo_settings.overstrength);
    EXPECT_TRUE(p.sdl_breakdown.empty());
    EXPECT_TRUE(p.level_defs.empty());
    EXPECT_TRUE(p.grid_defs[0].empty() && p.grid_defs[1].empty());
    EXPECT_FALSE(p.roof.has_value());
    EXPECT_TRUE(p.timber.empty() && p.wall_notes.empty() && p.aux_grids.empty());
    // The data that was in the file is still there: 6 joints on each of 3 levels.
    EXPECT_EQ(p.joints.size(), 18u);
}

// ---------------------------------------------------------------- record reading rules

TEST(ProjectIo, RecordReadingRules) {
    // The rows also fix which fault comes first when there are several. A member of the wrong type
    // is reported ahead of a missing one: {"crack_beam": "x"} complains about crack_beam although
    // fy_main is absent. Among missing members the first in the record's order is named. Unknown
    // keys are passed over whatever their value, and a key in other capitals counts as unknown.
    struct Case {
        const char* name;
        // Points to read_outcome for one record type. The function has the same signature whatever
        // the type, so rows for different records can share one table.
        std::string (*read)(std::string_view);
        const char* text;
        const char* outcome;
    };
    // A record may also be an array with its members in order, and it may stop early when the rest
    // have defaults. The length in a message is then the position of the first required member
    // that is missing, not the size of the array: for ["G"] the design flag at position 1 takes
    // its default, joints at position 2 has none, and so the text says length 2. A tuple or fixed
    // array reports its real size, and one that is too long is told "fewer elements".
    const Case cases[] = {
        // forms and key matching
        {"vec3 object", read_outcome<Vec3>, R"({"x": 1, "y": 2, "z": 3})", "ok"},
        {"vec3 any order", read_outcome<Vec3>, R"({"z": 3, "x": 1, "y": 2})", "ok"},
        {"vec3 array", read_outcome<Vec3>, "[1, 2, 3]", "ok"},
        {"vec3 repeated key", read_outcome<Vec3>, R"({"x": true, "x": 1, "y": 2, "z": 3})",
         "parse fault: duplicate key `x` at line 1 column 13"},
        {"vec3 unknown key of any kind", read_outcome<Vec3>, R"({"x": 1, "y": 2, "z": 3, "w": null})", "ok"},
        {"vec3 keys are exact", read_outcome<Vec3>, R"({"X": 1, "y": 2, "z": 3})", "missing field `x`"},
        {"vec3 first fault in key order", read_outcome<Vec3>, R"({"x": true, "y": null})",
         "x: invalid type: boolean `true`, expected f64"},
        {"vec3 missing x", read_outcome<Vec3>, R"({"y": 2})", "missing field `x`"},
        {"vec3 short array", read_outcome<Vec3>, "[1, 2]", "invalid length 2, expected struct Vec3 with 3 elements"},
        {"vec3 long array", read_outcome<Vec3>, "[1, 2, 3, 4]", "invalid length 4, expected fewer elements in array"},
        {"vec3 not a record", read_outcome<Vec3>, "\"p\"", "invalid type: string \"p\", expected struct Vec3"},
        {"vec3 null", read_outcome<Vec3>, "null", "invalid type: null, expected struct Vec3"},
        // joints
        {"joint pos and restraint only", read_outcome<PJoint>,
         R"({"pos": [0,0,0], "restraint": [true,true,true,false,false,false]})", "ok"},
        {"joint as two values", read_outcome<PJoint>, "[[0,0,0], [true,true,true,false,false,false]]", "ok"},
        {"joint foundation null", read_outcome<PJoint>,
         R"({"pos": [0,0,0], "restraint": [true,true,true,false,false,false], "foundation": null})", "ok"},
        {"restraint of five", read_outcome<PJoint>, R"({"pos": [0,0,0], "restraint": [true,true,true,false,false]})",
         "restraint: invalid length 5, expected an array of length 6"},
        {"restraint of seven", read_outcome<PJoint>,
         R"({"pos": [0,0,0], "restraint": [true,true,true,false,false,false,7]})",
         "restraint: invalid length 7, expected fewer elements in array"},
        {"restraint of numbers", read_outcome<PJoint>, R"({"pos": [0,0,0], "restraint": [1,1,1,0,0,0]})",
         "restraint[0]: invalid type: integer `1`, expected a boolean"},
        {"restraint not an array", read_outcome<PJoint>, R"({"pos": [0,0,0], "restraint": true})",
         "restraint: invalid type: boolean `true`, expected an array of length 6"},
        {"joint one value", read_outcome<PJoint>, "[[0,0,0]]",
         "invalid length 1, expected struct PJoint with 4 elements"},
        {"pos not a record", read_outcome<PJoint>, R"({"pos": 1, "restraint": []})",
         "pos: invalid type: integer `1`, expected struct Vec3"},
        {"foundation negative", read_outcome<PJoint>,
         R"({"pos": [0,0,0], "restraint": [true,true,true,false,false,false], "foundation": -1})",
         "foundation: invalid value: integer `-1`, expected usize"},
        // frames
        {"frame four values", read_outcome<PFrame>, "[0, 1, 2, false]", "ok"},
        {"frame three values", read_outcome<PFrame>, "[0, 1, 2]",
         "invalid length 3, expected struct PFrame with 10 elements"},
        {"frame to itself", read_outcome<PFrame>, R"({"i": 3, "j": 3, "section": 99, "truss": false})", "ok"},
        {"cardinal 256", read_outcome<PFrame>, R"({"i": 0, "j": 1, "section": 0, "truss": false, "cardinal": 256})",
         "cardinal: invalid value: integer `256`, expected u8"},
        {"cardinal null", read_outcome<PFrame>, R"({"i": 0, "j": 1, "section": 0, "truss": false, "cardinal": null})",
         "cardinal: invalid type: null, expected u8"},
        {"index as float", read_outcome<PFrame>, R"({"i": 2.0, "j": 1, "section": 0, "truss": false})",
         "i: invalid type: floating point `2.0`, expected usize"},
        {"truss as number", read_outcome<PFrame>, R"({"i": 0, "j": 1, "section": 0, "truss": 0})",
         "truss: invalid type: integer `0`, expected a boolean"},
        // areas and openings
        {"area kind lower case", read_outcome<PArea>,
         R"({"joints": [0,1,2], "slab": 0, "kind": "slab", "dist": "TwoWay", "diaphragm": true})",
         "kind: unknown variant `slab`, expected one of `Slab`, `Deck`, `Roof`, `Panel`, `Wall`"},
        {"area kind as unit object", read_outcome<PArea>,
         R"({"joints": [0,1,2], "slab": 0, "kind": {"Wall": null}, "dist": "TwoWay", "diaphragm": true})", "ok"},
        {"area dist unknown", read_outcome<PArea>,
         R"({"joints": [0,1,2], "slab": 0, "kind": "Slab", "dist": "ThreeWay", "diaphragm": true})",
         "dist: unknown variant `ThreeWay`, expected `TwoWay` or `OneWay`"},
        {"area five values", read_outcome<PArea>, R"([[0,1,2], 0, "Slab", "OneWay", false])", "ok"},
        {"opening without h", read_outcome<PArea>,
         R"({"joints": [0,1,2], "slab": 0, "kind": "Wall", "dist": "TwoWay", "diaphragm": false, "openings": [{"x": 1, "sill": 0, "w": 1}]})",
         "openings[0]: missing field `h`"},
        {"openings not a list", read_outcome<PArea>,
         R"({"joints": [0,1,2], "slab": 0, "kind": "Wall", "dist": "TwoWay", "diaphragm": false, "openings": {}})",
         "openings: invalid type: map, expected a sequence"},
        // groups
        {"group array with design second", read_outcome<Group>, R"(["G", [1], [], []])",
         "design: invalid type: sequence, expected a boolean"},
        {"group array of five", read_outcome<Group>, R"(["G", true, [1], [], []])", "ok"},
        {"group array of one", read_outcome<Group>, R"(["G"])",
         "invalid length 2, expected struct Group with 5 elements"},
        {"group set not a list", read_outcome<Group>, R"({"name": "G", "joints": 1, "frames": [], "areas": []})",
         "joints: invalid type: integer `1`, expected a sequence"},
        {"aux grid missing first key", read_outcome<AuxGrid>,
         R"({"radial": false, "ox": 0, "oy": 0, "angle_deg": 0, "a": [], "b": []})", "missing field `name`"},
        {"aux grid missing b", read_outcome<AuxGrid>,
         R"({"name": "A", "radial": false, "ox": 0, "oy": 0, "angle_deg": 0, "a": []})", "missing field `b`"},
        // materials and sections
        {"material minimal", read_outcome<Material>, R"({"name": "C", "e": 25, "nu": 0.2, "unit_weight": 24})", "ok"},
        {"material array", read_outcome<Material>, R"(["S", "Steel", 200000000, 0.3, 77])", "ok"},
        {"material array without kind", read_outcome<Material>, R"(["S", 200000000, 0.3, 77, 250000])",
         "kind: invalid type: integer `200000000`, expected string or map"},
        {"material array of name", read_outcome<Material>, R"(["S"])",
         "invalid length 2, expected struct Material with 8 elements"},
        {"material kind lower case", read_outcome<Material>,
         R"({"name": "C", "kind": "timber", "e": 1, "nu": 0.2, "unit_weight": 5})",
         "kind: unknown variant `timber`, expected one of `Concrete`, `Steel`, `Other`, `Timber`"},
        {"material kind as object", read_outcome<Material>,
         R"({"name": "C", "kind": {"Steel": null}, "e": 1, "nu": 0.2, "unit_weight": 5})", "ok"},
        {"material kind with content", read_outcome<Material>,
         R"({"name": "C", "kind": {"Steel": 1}, "e": 1, "nu": 0.2, "unit_weight": 5})",
         "kind: invalid type: integer `1`, expected unit"},
        {"material kind empty object", read_outcome<Material>,
         R"({"name": "C", "kind": {}, "e": 1, "nu": 0.2, "unit_weight": 5})",
         "kind: invalid value: map, expected map with a single key"},
        {"material kind number", read_outcome<Material>,
         R"({"name": "C", "kind": 0, "e": 1, "nu": 0.2, "unit_weight": 5})",
         "kind: invalid type: integer `0`, expected string or map"},
        {"section without rebar", read_outcome<FrameSection>,
         R"({"name": "B", "material": 7, "shape": {"Rect": {"b": 300, "h": 500}}, "role": "Beam"})", "ok"},
        {"section four values", read_outcome<FrameSection>, R"(["B", 0, {"Circle": {"d": 400}}, "Auto"])", "ok"},
        {"section rebar null", read_outcome<FrameSection>,
         R"({"name": "B", "material": 0, "shape": {"Rect": {"b": 300, "h": 500}}, "role": "Beam", "rebar": null})",
         "rebar: invalid type: null, expected struct Rebar"},
        {"section without role", read_outcome<FrameSection>,
         R"({"name": "B", "material": 0, "shape": {"Rect": {"b": 300, "h": 500}}})", "missing field `role`"},
        {"section material -1", read_outcome<FrameSection>,
         R"({"name": "B", "material": -1, "shape": {"Rect": {"b": 300, "h": 500}}, "role": "Beam"})",
         "material: invalid value: integer `-1`, expected usize"},
        {"section material 1.0", read_outcome<FrameSection>,
         R"({"name": "B", "material": 1.0, "shape": {"Rect": {"b": 300, "h": 500}}, "role": "Beam"})",
         "material: invalid type: floating point `1.0`, expected usize"},
        {"rebar without col_bars", read_outcome<Rebar>,
         R"({"mode": "Design", "cover": 40, "d_main": 19, "d_stirrup": 10, "s_stirrup": 150, "beam_bars": [4,2,2,3]})",
         "missing field `col_bars`"},
        {"beam bars three", read_outcome<Rebar>, R"(["Design", 40, 19, 10, 150, [4,2,2], 12])",
         "beam_bars: invalid length 3, expected an array of length 4"},
        {"beam bars five", read_outcome<Rebar>, R"(["Design", 40, 19, 10, 150, [4,2,2,3,1], 12])",
         "beam_bars: invalid length 5, expected fewer elements in array"},
        {"beam bars negative", read_outcome<Rebar>, R"(["Design", 40, 19, 10, 150, [4,2,2,-1], 12])",
         "beam_bars[3]: invalid value: integer `-1`, expected u32"},
        {"beam bars fraction", read_outcome<Rebar>, R"(["Design", 40, 19, 10, 150, [4,2,2,2.5], 12])",
         "beam_bars[3]: invalid type: floating point `2.5`, expected u32"},
        {"rebar mode unknown", read_outcome<Rebar>, R"(["Auto", 40, 19, 10, 150, [4,2,2,3], 12])",
         "mode: unknown variant `Auto`, expected `Design` or `Check`"},
        {"shape extra member", read_outcome<Shape>, R"({"Rect": {"h": 500, "d": 1, "b": 300}})", "ok"},
        {"shape bare name", read_outcome<Shape>, R"("Rect")",
         "Rect: invalid type: unit variant, expected struct variant"},
        {"shape body array", read_outcome<Shape>, R"({"Rect": [300, 500]})",
         "Rect: invalid type: sequence, expected struct variant"},
        {"shape body null", read_outcome<Shape>, R"({"Rect": null})",
         "Rect: invalid type: null, expected struct variant"},
        {"shape missing h", read_outcome<Shape>, R"({"Rect": {"b": 300}})", "Rect: missing field `h`"},
        {"shape two members", read_outcome<Shape>, R"({"Rect": {"b": 1, "h": 1}, "Circle": {"d": 1}})",
         "invalid value: map, expected map with a single key"},
        {"shape unknown", read_outcome<Shape>, R"({"Square": {"b": 1}})",
         "unknown variant `Square`, expected one of `Rect`, `Circle`, `IShape`, `Pipe`, `Box`, `Channel`, `Angle`, "
         "`Tee`, `General`"},
        {"general without j", read_outcome<Shape>,
         R"({"General": {"a_cm2": 1, "i33_cm4": 1, "i22_cm4": 1, "h": 1, "b": 1}})", "General: missing field `j_cm4`"},
        {"slab type minimal", read_outcome<SlabType>,
         R"({"name": "P", "material": 0, "thickness_mm": 120, "kind": "Slab"})", "ok"},
        {"foundation without rebar_s", read_outcome<Foundation>,
         R"({"name": "F", "pile": false, "b_mm": 1, "l_mm": 1, "h_mm": 1, "qa": 1, "n_piles": 0, "pile_d_mm": 1, "rebar_d": 1})",
         "missing field `rebar_s`"},
        {"foundation n_piles float", read_outcome<Foundation>,
         R"({"name": "F", "pile": false, "b_mm": 1, "l_mm": 1, "h_mm": 1, "qa": 1, "n_piles": 4.0, "pile_d_mm": 1, "rebar_d": 1, "rebar_s": 1})",
         "n_piles: invalid type: floating point `4.0`, expected u32"},
        // cases and combinations
        {"case array of three", read_outcome<PCase>, R"(["DEAD", "Dead", 1])", "ok"},
        {"case array of two", read_outcome<PCase>, R"(["DEAD", "Dead"])",
         "invalid length 2, expected struct PCase with 7 elements"},
        {"case array of eight", read_outcome<PCase>, R"(["DEAD", "Dead", 1, [], [], [], false, 1])",
         "invalid length 8, expected fewer elements in array"},
        {"case kind lower case", read_outcome<PCase>, R"(["DEAD", "dead", 1])",
         "kind: unknown variant `dead`, expected one of `Dead`, `SuperDead`, `Live`, `RoofLive`, `Fluid`, `Wind`, "
         "`Quake`, "
         "`Other`, `Rain`"},
        {"joint loads null", read_outcome<PCase>,
         R"({"name": "D", "kind": "Dead", "self_weight": 1, "joint_loads": null})",
         "joint_loads: invalid type: null, expected a sequence"},
        {"joint load", read_outcome<PCase>, R"(["D", "Dead", 1, [[4, [0, 0, -10, 0, 0, 0]]]])", "ok"},
        {"joint load of three", read_outcome<PCase>, R"(["D", "Dead", 1, [[4, [0, 0, -10]]]])",
         "joint_loads[0][1]: invalid length 3, expected an array of length 6"},
        {"joint load index float", read_outcome<PCase>, R"(["D", "Dead", 1, [[4.0, [0, 0, -10, 0, 0, 0]]]])",
         "joint_loads[0][0]: invalid type: floating point `4.0`, expected usize"},
        {"joint load index -1", read_outcome<PCase>, R"(["D", "Dead", 1, [[-1, [0, 0, -10, 0, 0, 0]]]])",
         "joint_loads[0][0]: invalid value: integer `-1`, expected usize"},
        {"joint load of one", read_outcome<PCase>, R"(["D", "Dead", 1, [[4]]])",
         "joint_loads[0]: invalid length 1, expected a tuple of size 2"},
        {"point load", read_outcome<PCase>,
         R"(["D", "Dead", 1, [], [[7, {"Point": {"dir": "Gravity", "a": 0.5, "p": 20, "note": 1}}]]])", "ok"},
        {"point load without p", read_outcome<PCase>,
         R"(["D", "Dead", 1, [], [[7, {"Point": {"dir": "Gravity", "a": 0.5}}]]])",
         "frame_loads[0][1].Point: missing field `p`"},
        {"frame load bare name", read_outcome<PCase>, R"(["D", "Dead", 1, [], [[7, "Point"]]])",
         "frame_loads[0][1].Point: invalid type: unit variant, expected struct variant"},
        {"frame load body array", read_outcome<PCase>,
         R"(["D", "Dead", 1, [], [[7, {"Point": ["Gravity", 0.5, 20]}]]])",
         "frame_loads[0][1].Point: invalid type: sequence, expected struct variant"},
        {"frame load two variants", read_outcome<PCase>,
         R"(["D", "Dead", 1, [], [[7, {"Point": {}, "Distributed": {}}]]])",
         "frame_loads[0][1]: invalid value: map, expected map with a single key"},
        {"frame load unknown", read_outcome<PCase>, R"(["D", "Dead", 1, [], [[7, {"Uniform": {}}]]])",
         "frame_loads[0][1]: unknown variant `Uniform`, expected `Distributed` or `Point`"},
        {"load dir unknown", read_outcome<PCase>,
         R"(["D", "Dead", 1, [], [[7, {"Point": {"dir": "Down", "a": 0.5, "p": 20}}]]])",
         "frame_loads[0][1].Point.dir: unknown variant `Down`, expected one of `Local1`, `Local2`, `Local3`, "
         "`GlobalX`, `GlobalY`, `GlobalZ`, "
         "`Gravity`"},
        {"self weight null", read_outcome<PCase>, R"({"name": "D", "kind": "Dead", "self_weight": null})",
         "self_weight: invalid type: null, expected f64"},
        {"combo minimal", read_outcome<PCombo>, R"({"name": "U", "kind": "Linear", "terms": []})", "ok"},
        {"term factor as text", read_outcome<PCombo>, R"(["U", "Linear", [[{"Case": "DEAD"}, "1.2"]]])",
         "terms[0][1]: invalid type: string \"1.2\", expected f64"},
        {"term bare name", read_outcome<PCombo>, R"(["U", "Linear", [["Case", 1.2]]])",
         "terms[0][0]: invalid type: unit variant, expected newtype variant"},
        {"term unknown source", read_outcome<PCombo>, R"(["U", "Linear", [[{"Load": "DEAD"}, 1.2]]])",
         "terms[0][0]: unknown variant `Load`, expected one of `Case`, `Combo`, `Spectral`"},
        {"term name a number", read_outcome<PCombo>, R"(["U", "Linear", [[{"Case": 3}, 1.2]]])",
         "terms[0][0]: invalid type: integer `3`, expected a string"},
        {"combo type unknown", read_outcome<PCombo>, R"(["U", "Sum", []])",
         "kind: unknown variant `Sum`, expected one of `Linear`, `Envelope`, `AbsSum`, `Srss`"},
        {"roof empty", read_outcome<RoofDef>, "{}", "missing field `enabled`"},
        {"roof of fifteen", read_outcome<RoofDef>, "[true, 0, 0, 30, 1, 0.5, 0, 0.1, 0, 0.1, 0.1, 0.1, 0, 0, true]",
         "invalid length 15, expected struct RoofDef with 16 elements"},
        {"roof form float", read_outcome<RoofDef>, R"({"form": 1.0})",
         "form: invalid type: floating point `1.0`, expected usize"},
        {"timber of eight", read_outcome<TimberRef>, "[0, 1, 2, 3, 4, 5, 6, 0.8]", "ok"},
        {"timber of seven", read_outcome<TimberRef>, "[0, 1, 2, 3, 4, 5, 6]",
         "invalid length 7, expected struct TimberRef with 9 elements"},
        // settings
        {"design array of three", read_outcome<DesignPrefs>, R"([420, 280, "BjTS 420B"])",
         "invalid length 4, expected struct DesignPrefs with 30 elements"},
        {"design array of fifteen", read_outcome<DesignPrefs>,
         R"([420, 280, "A", "B", 40, 40, 20, 19, 19, 10, 10, true, 2, 0, false])", "ok"},
        {"design array of 31", read_outcome<DesignPrefs>,
         R"([420, 280, "A", "B", 40, 40, 20, 19, 19, 10, 10, true, 2, 0, false, false, 0.35, 0.7, 1, false, 1, 1, false, 150, false, 0, 400, 12, false, 0, 1])",
         "invalid length 31, expected fewer elements in array"},
        {"ductility float", read_outcome<DesignPrefs>, R"({"ductility": 2.0})",
         "ductility: invalid type: floating point `2.0`, expected u8"},
        {"ductility -1", read_outcome<DesignPrefs>, R"({"ductility": -1})",
         "ductility: invalid value: integer `-1`, expected u8"},
        {"crack_beam text before missing fy_main", read_outcome<DesignPrefs>, R"({"crack_beam": "x"})",
         "crack_beam: invalid type: string \"x\", expected f64"},
        {"capital F passed over", read_outcome<DesignPrefs>, R"({"Fy_main": 420})", "missing field `fy_main`"},
        {"soil without layers", read_outcome<SoilData>, R"({"source": "BH"})", "missing field `layers`"},
        {"layer of one", read_outcome<SoilData>, R"({"source": "BH", "layers": [[3.0]]})",
         "layers[0]: invalid length 1, expected a tuple of size 2"},
        {"layer of three", read_outcome<SoilData>, R"({"source": "BH", "layers": [[3.0, 15, 1]]})",
         "layers[0]: invalid length 3, expected fewer elements in array"},
        {"layer as object", read_outcome<SoilData>, R"({"source": "BH", "layers": [{}]})",
         "layers[0]: invalid type: map, expected a tuple of size 2"},
        {"site as unit object", read_outcome<SeismicInput>,
         R"([0.6, 0.3, {"SD": null}, 20, "II", 8, 3, 5.5, 0.0466, 0.9, 1.3])", "ok"},
        {"site lower case", read_outcome<SeismicInput>, R"([0.6, 0.3, "sd", 20, "II", 8, 3, 5.5, 0.0466, 0.9, 1.3])",
         "site: unknown variant `sd`, expected one of `SA`, `SB`, `SC`, `SD`, `SE`"},
        {"risk V", read_outcome<SeismicInput>, R"([0.6, 0.3, "SD", 20, "V", 8, 3, 5.5, 0.0466, 0.9, 1.3])",
         "risk: unknown variant `V`, expected one of `I`, `II`, `III`, `IV`"},
        {"wind missing v first", read_outcome<WindSettings>, R"({"kd": 0.85})", "missing field `v`"},
        {"exposure A", read_outcome<WindSettings>,
         R"([30, "A", 0.85, 1, 1, 0.85, true, 1.8, true, true, true, true, false])",
         "exposure: unknown variant `A`, expected one of `B`, `C`, `D`"},
        {"seismic extra member", read_outcome<SeismicSettings>,
         R"({"input": [0.6, 0.3, "SD", 20, "II", 8, 3, 5.5, 0.0466, 0.9, 1.3], "system": "S", "dir_x": true, "dir_y": true, "psi_live": 0.3, "make_combos": true, "response_spectrum": false, "enabled": true, "note": [1]})",
         "ok"},
        // project-only records
        {"info of ten", read_outcome<ProjectInfo>, R"(["a", "b", "c", "d", "e", "f", "g", "h", "i", "j"])", "ok"},
        {"info of nine", read_outcome<ProjectInfo>, R"(["a", "b", "c", "d", "e", "f", "g", "h", "i"])",
         "invalid length 9, expected struct ProjectInfo with 11 elements"},
        {"mass case of one", read_outcome<ModalSettings>,
         R"({"modes": 12, "self_mass": true, "mass_cases": [["DEAD"]]})",
         "mass_cases[0]: invalid length 1, expected a tuple of size 2"},
        {"mass case of three", read_outcome<ModalSettings>,
         R"({"modes": 12, "self_mass": true, "mass_cases": [["DEAD", 1, 2]]})",
         "mass_cases[0]: invalid length 3, expected fewer elements in array"},
        {"mass case object", read_outcome<ModalSettings>, R"({"modes": 12, "self_mass": true, "mass_cases": [{}]})",
         "mass_cases[0]: invalid type: map, expected a tuple of size 2"},
        {"combo settings one flag", read_outcome<ComboSettings>, "[true]",
         "invalid length 2, expected struct ComboSettings with 4 elements"},
        {"combo settings without orthogonal_30", read_outcome<ComboSettings>,
         R"({"service": true, "overstrength": true})", "missing field `orthogonal_30`"},
        {"units si", read_outcome<Units>, R"("si")", "unknown variant `si`, expected `SI` or `MKS`"},
        {"units unit object", read_outcome<Units>, R"({"SI": null})", "ok"},
        {"units with content", read_outcome<Units>, R"({"SI": 1})", "invalid type: integer `1`, expected unit"},
        {"units empty object", read_outcome<Units>, "{}", "invalid value: map, expected map with a single key"},
        {"units number", read_outcome<Units>, "0", "invalid type: integer `0`, expected string or map"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The verdict is compared as a whole, so the path before the message, such as
        // joint_loads[0][1], is part of the rule.
        EXPECT_EQ(c.read(c.text), c.outcome);
    }
}

// Reads records that leave out what may be left out and checks the values filled in. Files that
// lack these members depend on the defaults, so changing one changes how such a file is
// understood.
TEST(ProjectIo, AbsentKeysTakeTheirDefaults) {
    auto frame = read_record<PFrame>(parsed(R"({"i": 0, "j": 1, "section": 2, "truss": false})"));
    // A failed result has no record to look into, so the ASSERT has to end the test before the
    // first access below. The other records in this test are guarded in the same way.
    ASSERT_TRUE(frame.ok()) << frame.error();
    EXPECT_EQ(frame->beta, 0.0);
    EXPECT_FALSE(frame->release_i || frame->release_j);
    EXPECT_EQ(frame->rigid_i, 0.0);
    EXPECT_EQ(frame->rigid_j, 0.0);
    // The one numeric default of a frame that is not zero.
    EXPECT_EQ(frame->cardinal, 10);

    // The array form with two of four members: spring and foundation come last and may both be
    // left out.
    auto joint = read_record<PJoint>(parsed(R"([[1, 2, 3], [true, false, true, false, true, false]])"));
    ASSERT_TRUE(joint.ok()) << joint.error();
    EXPECT_EQ(joint->pos.z, 3.0);
    EXPECT_EQ(joint->spring, (std::array<double, 6>{}));
    EXPECT_FALSE(joint->foundation.has_value());

    auto mat = read_record<Material>(parsed(R"({"name": "C", "e": 25, "nu": 0.2, "unit_weight": 24})"));
    ASSERT_TRUE(mat.ok()) << mat.error();
    // Without a kind a material is taken as concrete.
    EXPECT_EQ(mat->kind, MaterialKind::Concrete);
    EXPECT_EQ(mat->e, 25.0);
    EXPECT_EQ(mat->strength, 0.0);
    EXPECT_EQ(mat->fu, 0.0);
    EXPECT_FALSE(mat->manual);

    auto sec = read_record<FrameSection>(parsed(R"(["B", 0, {"Rect": {"b": 300, "h": 500}}, "Beam"])"));
    ASSERT_TRUE(sec.ok()) << sec.error();
    // The section stops after its role, so the whole rebar record is filled from its defaults and
    // not only single fields of it.
    EXPECT_EQ(sec->rebar.mode, RebarMode::Design);
    EXPECT_EQ(sec->rebar.cover, 40.0);
    EXPECT_EQ(sec->rebar.d_main, 19.0);
    EXPECT_EQ(sec->rebar.d_stirrup, 10.0);
    EXPECT_EQ(sec->rebar.s_stirrup, 150.0);
    EXPECT_EQ(sec->rebar.beam_bars, (std::array<std::uint32_t, 4>{4, 2, 2, 3}));
    EXPECT_EQ(sec->rebar.col_bars, 12u);
    EXPECT_EQ(std::get<shape::Rect>(sec->shape).h, 500.0);

    auto slab = read_record<SlabType>(parsed(R"({"name": "P", "material": 0, "thickness_mm": 120, "kind": "Slab"})"));
    ASSERT_TRUE(slab.ok()) << slab.error();
    EXPECT_EQ(slab->rebar_d, 0.0);
    EXPECT_EQ(slab->rebar_s, 0.0);
    EXPECT_FALSE(slab->check_mode);
    EXPECT_EQ(slab->ks, 0.0);

    // Ten values reach as far as the bar spacing. The pile length and the bored flag follow and
    // take their defaults.
    auto found = read_record<Foundation>(parsed(R"(["F", true, 1, 2, 3, 4, 0, 5, 6, 7])"));
    ASSERT_TRUE(found.ok()) << found.error();
    EXPECT_EQ(found->pile_len_m, 0.0);
    EXPECT_FALSE(found->pile_bored);

    auto pcase = read_record<PCase>(parsed(R"(["DEAD", "Dead", 1])"));
    ASSERT_TRUE(pcase.ok()) << pcase.error();
    EXPECT_TRUE(pcase->joint_loads.empty() && pcase->frame_loads.empty() && pcase->area_loads.empty());
    EXPECT_FALSE(pcase->auto_);

    auto combo = read_record<PCombo>(parsed(R"(["U", "Linear", [[{"Case": "DEAD"}, 1.2]]])"));
    ASSERT_TRUE(combo.ok()) << combo.error();
    // A combination takes part in design unless the file says otherwise. It also counts as
    // generated, since manual is false, and a rebuild may therefore replace it.
    EXPECT_TRUE(combo->design);
    EXPECT_EQ(combo->purpose, ComboPurpose::Strength);
    EXPECT_FALSE(combo->manual);
    ASSERT_EQ(combo->terms.size(), 1u);
    EXPECT_EQ(term_name(combo->terms[0].term), "DEAD");
    EXPECT_EQ(combo->terms[0].factor, 1.2);

    auto timber = read_record<TimberRef>(parsed("[0, 1, 2, 3, 4, 5, 6, 0.8]"));
    ASSERT_TRUE(timber.ok()) << timber.error();
    EXPECT_EQ(timber->g, 0.0);

    // The cover of -5 and the ductility of 7 are deliberate: the reader checks the type and
    // whether a number fits its integer, not whether it makes sense for design, so both arrive as
    // written.
    auto design = read_record<DesignPrefs>(parsed(
        R"({"fy_main": 420, "fy_stirrup": 280, "cover_beam": -5, "cover_column": 40, "cover_slab": 20,
            "d_beam": 19, "d_column": 19, "d_stirrup": 10, "d_slab": 10, "ductility": 7, "p_delta": true})"));
    ASSERT_TRUE(design.ok()) << design.error();
    const DesignPrefs& d = *design;
    EXPECT_EQ(d.fy_main, 420.0);
    EXPECT_EQ(d.cover_beam, -5.0);
    EXPECT_EQ(d.ductility, 7);
    EXPECT_EQ(d.rebar_main, "BjTS 420B");
    EXPECT_EQ(d.rebar_stirrup, "BjTS 280");
    EXPECT_TRUE(d.auto_dia);
    EXPECT_EQ(d.bolt_grade, 0);
    // From here on the defaults differ from zero, so a field that was merely cleared would show
    // up.
    EXPECT_EQ(d.crack_beam, 0.35);
    EXPECT_EQ(d.crack_column, 0.7);
    EXPECT_EQ(d.mesh_size, 1.0);
    EXPECT_EQ(d.steel_k, 1.0);
    EXPECT_EQ(d.steel_lb, 1.0);
    EXPECT_EQ(d.qa_default, 150.0);
    EXPECT_EQ(d.found_kind, 0);
    EXPECT_EQ(d.pile_d, 400.0);
    EXPECT_EQ(d.pile_len, 12.0);
    EXPECT_EQ(d.pile_qall, 0.0);
    EXPECT_FALSE(d.pattern_live || d.steel_dam || d.bearing_increase || d.llr || d.pile_bored);

    // Eight values in order, the first being the seismic input, itself in array form. What follows
    // them is left out: accidental torsion is then on, semi-rigid is off and the soil data is
    // empty.
    auto seismic = read_record<SeismicSettings>(parsed(
        R"([[0.6, 0.3, "SD", 20, "II", 8, 3, 5.5, 0.0466, 0.9, 1.3], "S", true, false, 0.3, true, false, true])"));
    ASSERT_TRUE(seismic.ok()) << seismic.error();
    EXPECT_TRUE(seismic->accidental);
    EXPECT_FALSE(seismic->semi_rigid);
    EXPECT_EQ(seismic->soil.source, "");
    EXPECT_TRUE(seismic->soil.layers.empty());
    EXPECT_EQ(seismic->input.site, SiteClass::SD);

    auto soil = read_record<SoilData>(parsed(R"({"source": "BH", "layers": [[3.0, 15]]})"));
    ASSERT_TRUE(soil.ok()) << soil.error();
    EXPECT_EQ(soil->layers[0].thickness, 3.0);
    EXPECT_EQ(soil->layers[0].nspt, 15.0);

    // Ten of eleven members; the missing last one is the paper, which becomes 0. That notes holds
    // "j" shows that the positions did not shift.
    auto info = read_record<ProjectInfo>(parsed(R"(["a", "b", "c", "d", "e", "f", "g", "h", "i", "j"])"));
    ASSERT_TRUE(info.ok()) << info.error();
    EXPECT_EQ(info->paper, 0);
    EXPECT_EQ(info->notes, "j");

    auto modal = read_record<ModalSettings>(parsed(R"([12, true, [["DEAD", 1], ["DEAD", 0.5]]])"));
    ASSERT_TRUE(modal.ok()) << modal.error();
    EXPECT_FALSE(modal->vertical_mass);
    ASSERT_EQ(modal->mass_cases.size(), 2u);  // a repeated name stays
    EXPECT_EQ(modal->mass_cases[1].factor, 0.5);

    // Only orthogonal_auto may be left out. The other three are given as false, so the true that
    // is read cannot come from them.
    auto cs =
        read_record<ComboSettings>(parsed(R"({"orthogonal_30": false, "service": false, "overstrength": false})"));
    ASSERT_TRUE(cs.ok()) << cs.error();
    EXPECT_TRUE(cs->orthogonal_auto);

    auto group = read_record<Group>(parsed(R"({"name": "G", "joints": [3, 1, 3], "frames": [], "areas": []})"));
    ASSERT_TRUE(group.ok()) << group.error();
    EXPECT_FALSE(group->design);
    // Group members form a set: [3, 1, 3] is sorted and loses its repeat.
    EXPECT_EQ(group->joints, (IndexSet{1, 3}));

    auto area = read_record<PArea>(
        parsed(R"({"joints": [3, 1, 3], "slab": 0, "kind": {"Wall": null}, "dist": "OneWay", "diaphragm": false})"));
    ASSERT_TRUE(area.ok()) << area.error();
    // The corners of an area are a sequence, not a set. Their order draws the outline, so the same
    // [3, 1, 3] stays as written, repeat included.
    EXPECT_EQ(area->joints, (std::vector<std::size_t>{3, 1, 3}));
    EXPECT_EQ(area->kind, AreaKind::Wall);
    EXPECT_FALSE(area->shell);
    EXPECT_TRUE(area->openings.empty());

    // An explicit null has the same meaning as leaving the roof out.
    auto roof = load_project(new_project_with([](JsonObject& o) { o.insert("roof", Json()); }));
    ASSERT_TRUE(roof.ok()) << roof.error();
    EXPECT_FALSE(roof->roof.has_value());
}

// ---------------------------------------------------------------- references

TEST(ProjectIo, OutOfRangeReferencesAreRefused) {
    // The spoil step damages one reference of a model that is otherwise consistent, and message
    // holds the place and the start of the text that follows.
    struct Case {
        const char* name;
        std::function<void(Project&)> spoil;
        const char* message;
    };
    // The index equal to the count is the first that does not exist: frame 20 of 20 or area 2 of
    // 2. Those rows guard against a check that is off by one. Indices inside a list are reported
    // under the name of the list without their position, as with areas[1].joints.
    const Case cases[] = {
        {"frame end", [](Project& p) { p.frames[3].j = 18; }, "frames[3].j: joint 18 does not exist (18 joints)"},
        {"frame section", [](Project& p) { p.frames[0].section = 99; }, "frames[0].section: section 99 does not exist"},
        {"section material", [](Project& p) { p.sections[2].material = 3; },
         "sections[2].material: material 3 does not exist (3 materials)"},
        {"slab type material", [](Project& p) { p.slab_types[1].material = 7; },
         "slab_types[1].material: material 7 does not exist"},
        {"area joint", [](Project& p) { p.areas[1].joints[2] = 40; }, "areas[1].joints: joint 40 does not exist"},
        {"area slab", [](Project& p) { p.areas[0].slab = 3; },
         "areas[0].slab: slab type 3 does not exist (3 slab types)"},
        {"areas without slab types", [](Project& p) { p.slab_types.clear(); },
         "areas[0].slab: slab type 0 does not exist (0 slab types)"},
        {"joint foundation", [](Project& p) { p.joints[5].foundation = 0; },
         "joints[5].foundation: foundation 0 does not exist (0 foundations)"},
        {"joint load", [](Project& p) { p.cases[3].joint_loads[1].joint = 100; },
         "cases[3].joint_loads: joint 100 does not exist"},
        {"frame load", [](Project& p) { p.cases[2].frame_loads[0].frame = 20; },
         "cases[2].frame_loads: frame 20 does not exist (20 frames)"},
        {"area load", [](Project& p) { p.cases[1].area_loads[0].area = 2; },
         "cases[1].area_loads: area 2 does not exist (2 areas)"},
        {"group", [](Project& p) { p.groups[0].frames.insert(25); }, "groups[0].frames: frame 25 does not exist"},
        {"hidden", [](Project& p) { p.hidden.areas.insert(9); }, "hidden.areas: area 9 does not exist"},
        {"timber",
         [](Project& p) {
             p.timber.push_back(TimberRef{5, 1, 1, 1, 1, 1, 1, 1, 0});
         },
         "timber[0].material: material 5 does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = sample_model();
        // Shows that the model is sound before it is spoiled, so the refusal that follows can only
        // come from this row's change.
        ASSERT_TRUE(check_project_references(p).ok());
        c.spoil(p);
        // Writing does not look at references: the damaged project still becomes text, and the
        // refusal comes on loading.
        auto r = load_project(compact(p));
        ASSERT_FALSE(r.ok());
        // Compares only the beginning, which is why some rows leave out the count in brackets at
        // the end.
        EXPECT_EQ(r.error().rfind("Isi berkas tidak dapat dibaca: " + std::string(c.message), 0), 0u) << r.error();
    }
}

// ---------------------------------------------------------------- rebuilds after loading

TEST(ProjectIo, RebuildFollowsTheSeismicDataOfTheFile) {
    struct Case {
        const char* name;
        std::function<void(Project&)> setup;
        // The two answers expected from rebuild_needed: whether quake cases have to be made, and
        // whether the generated combinations have to be built again.
        bool quake_cases, combos;
    };
    // Makes a combination of one term that is not manual, the kind whose terms can call for a
    // rebuild.
    auto generated = [](ComboTerm t) {
        return PCombo{"G", ComboType::Linear, {{std::move(t), 1.0}}, true, ComboPurpose::Strength, false};
    };
    // Quake cases are made when the three seismic switches are on and no torsion case is there
    // yet, and the combinations are then rebuilt with them. Apart from that, combinations are
    // rebuilt when a generated one has a spectral term or names a quake case.
    const Case cases[] = {
        {"nothing seismic", [](Project&) {}, false, false},
        {"all three switches, no torsion case",
         [](Project& p) { p.seismic.enabled = p.seismic.accidental = p.seismic.response_spectrum = true; }, true, true},
        {"all three switches, torsion case present",
         [](Project& p) {
             p.seismic.enabled = p.seismic.accidental = p.seismic.response_spectrum = true;
             // The origin set here does not reach the file. On reading it is derived again from
             // the name, so the name has to carry the torsion ending.
             p.cases.push_back(PCase{"TX(torsi)", CaseKind::Quake, 0, {}, {}, {}, true, CaseOrigin::TorsionX});
         },
         false, false},
        {"torsion case present and a spectral term",
         [&](Project& p) {
             p.seismic.enabled = p.seismic.accidental = p.seismic.response_spectrum = true;
             p.cases.push_back(PCase{"TX(torsi)", CaseKind::Quake, 0, {}, {}, {}, true, CaseOrigin::TorsionX});
             p.combos.push_back(generated(combo_term::Spectral{"RSX"}));
         },
         false, true},
        {"generated term on a quake case",
         [&](Project& p) {
             p.cases.push_back(PCase{"EX", CaseKind::Quake, 0, {}, {}, {}, true});
             p.combos.push_back(generated(combo_term::Case{"EX"}));
         },
         false, true},
        {"one of equal names is a quake case",
         [&](Project& p) {
             // Both cases are called E and the first is not a quake case. A search that stopped at
             // the first match would miss the second and give the wrong answer.
             p.cases.push_back(PCase{"E", CaseKind::Other, 0, {}, {}, {}, false});
             p.cases.push_back(PCase{"E", CaseKind::Quake, 0, {}, {}, {}, false});
             p.combos.push_back(generated(combo_term::Case{"E"}));
         },
         false, true},
        {"manual combination on a quake case",
         [&](Project& p) {
             p.cases.push_back(PCase{"EX", CaseKind::Quake, 0, {}, {}, {}, true});
             PCombo c = generated(combo_term::Case{"EX"});
             // The same term as in the generated row, but the manual flag takes the combination
             // out of the decision.
             c.manual = true;
             p.combos.push_back(c);
         },
         false, false},
        {"generated term on a missing case", [&](Project& p) { p.combos.push_back(generated(combo_term::Case{"EY"})); },
         false, false},
        {"generated term on a case of another kind",
         [&](Project& p) { p.combos.push_back(generated(combo_term::Case{"LIVE"})); }, false, false},
        {"generated term on a combination",
         [&](Project& p) {
             p.cases.push_back(PCase{"EX", CaseKind::Quake, 0, {}, {}, {}, true});
             // The combination term has the name of a quake case. Only case terms are looked up
             // among the cases, so the equal name has no effect.
             p.combos.push_back(generated(combo_term::Combo{"EX"}));
         },
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = new_project();
        c.setup(p);
        // the decision on the project as read, before the loader's rebuild changes it
        auto root = parse_json(compact(p));
        ASSERT_TRUE(root.ok()) << root.error();
        // Goes through the text and the reader without load_project, which would already have
        // carried out the rebuild that is to be decided here.
        auto read = read_project_map(*root);
        ASSERT_TRUE(read.ok()) << read.error();
        const LoadRebuild r = rebuild_needed(*read);
        EXPECT_EQ(r.quake_cases, c.quake_cases);
        EXPECT_EQ(r.combos, c.combos);
    }
}

// Follows three files through the loader: one that gets new quake cases, one that only gets new
// combinations, and one that is left as it is.
TEST(ProjectIo, LoadingRebuildsQuakeCasesAndGeneratedCombinations) {
    // A stale generated combination "G" (on LIVE) and a manual one "MINE" in every file.
    auto with_combos = [](Project p) {
        p.combos.push_back(
            PCombo{"G", ComboType::Linear, {{combo_term::Case{"LIVE"}, 2.0}}, true, ComboPurpose::Strength, false});
        p.combos.push_back(
            PCombo{"MINE", ComboType::Linear, {{combo_term::Case{"DEAD"}, 1.1}}, false, ComboPurpose::Strength, true});
        return p;
    };
    // Names in list order, for cases as well as combinations; the comparisons below depend on the
    // order too.
    auto names = [](const auto& list) {
        std::vector<std::string> out;
        for (const auto& x : list) out.push_back(x.name);
        return out;
    };
    auto has_spectral_term = [](const Project& p) {
        for (const auto& c : p.combos)
            for (const auto& t : c.terms)
                if (term_variant_name(t.term) == "Spectral") return true;
        return false;
    };

    // seismic, accidental and spectrum on with no torsion case: quake cases made, combinations
    // rebuilt over them, the stale one gone, the manual one last
    Project p = with_combos(new_project());
    p.seismic.enabled = p.seismic.accidental = p.seismic.response_spectrum = true;
    // Taken before loading, to separate the cases that were in the file from those the loader
    // appends after them.
    const std::size_t n_cases = p.cases.size();
    auto back = load_project(compact(p));
    ASSERT_TRUE(back.ok()) << back.error();
    const auto cases = names(back->cases);
    // Four cases for each of the two directions: the plain one, the two with shifted mass and the
    // torsion one. The subtraction of the old cases below relies on this size.
    ASSERT_EQ(cases.size(), n_cases + 8);
    const std::vector<std::string> quake(cases.begin() + static_cast<std::ptrdiff_t>(n_cases), cases.end());
    EXPECT_EQ(quake,
              (std::vector<std::string>{"EX", "EX(+e)", "EX(-e)", "TX(torsi)", "EY", "EY(+e)", "EY(-e)", "TY(torsi)"}));
    const auto combos = names(back->combos);
    // The generated "G" is gone although no seismic case appears in it: a rebuild replaces the
    // generated combinations together, not only those it concerns.
    EXPECT_EQ(std::count(combos.begin(), combos.end(), "G"), 0);
    // Manual combinations are kept and placed behind the generated ones.
    EXPECT_EQ(combos.back(), "MINE");
    EXPECT_NE(std::find(combos.begin(), combos.end(), "E_X"), combos.end());
    EXPECT_NE(std::find(combos.begin(), combos.end(), "ENVELOPE"), combos.end());
    EXPECT_TRUE(has_spectral_term(*back));
    // loading the rebuilt project again rebuilds its combinations (they name quake cases) to
    // the same list, and adds no case
    auto again = load_project(compact(*back));
    ASSERT_TRUE(again.ok()) << again.error();
    // The torsion cases made by the first load are now in the file, so a second load finds them
    // and does not add eight more.
    EXPECT_EQ(names(again->cases), cases);
    EXPECT_EQ(names(again->combos), combos);

    // a torsion case present and a generated term on a quake case: combinations only
    Project q = with_combos(new_project());
    // EX alone would not stop new quake cases from being made; the torsion case in the next line
    // does that. The generated "H" on EX is what calls for the new combinations.
    q.cases.push_back(PCase{"EX", CaseKind::Quake, 0, {}, {}, {}, true});
    q.cases.push_back(PCase{"TX(torsi)", CaseKind::Quake, 0, {}, {}, {}, true, CaseOrigin::TorsionX});
    q.combos.push_back(
        PCombo{"H", ComboType::Linear, {{combo_term::Case{"EX"}, 1.0}}, false, ComboPurpose::Strength, false});
    q.seismic.enabled = true;
    q.seismic.accidental = q.seismic.response_spectrum = true;
    auto back_q = load_project(compact(q));
    ASSERT_TRUE(back_q.ok()) << back_q.error();
    // The case list is unchanged although all three switches are on, because the torsion case
    // counts as a sign that the cases exist.
    EXPECT_EQ(names(back_q->cases), names(q.cases));
    const auto combos_q = names(back_q->combos);
    EXPECT_EQ(std::count(combos_q.begin(), combos_q.end(), "H"), 0);
    EXPECT_EQ(std::count(combos_q.begin(), combos_q.end(), "G"), 0);
    EXPECT_EQ(combos_q.back(), "MINE");
    // Shows that a new list was built and that the old combinations were not simply removed.
    EXPECT_NE(std::find(combos_q.begin(), combos_q.end(), "1.4D"), combos_q.end());

    // nothing seismic: cases and combinations as written
    Project r = with_combos(new_project());
    auto back_r = load_project(compact(r));
    ASSERT_TRUE(back_r.ok()) << back_r.error();
    EXPECT_EQ(names(back_r->cases), names(r.cases));
    // Without a rebuild even a generated combination stays, in its old place and ahead of the
    // manual one.
    EXPECT_EQ(names(back_r->combos), (std::vector<std::string>{"G", "MINE"}));
}

// Loading rebuilds the generated combinations from the seismic cases: an edit the file made to one
// of them is gone, and loading says so, naming it; a file the rebuild gives back unchanged is quiet.
TEST(ProjectIo, LoadingNamesTheGeneratedCombinationsItReplaced) {
    Project p = new_project();
    p.seismic.enabled = p.seismic.accidental = p.seismic.response_spectrum = true;
    // A generated combination that the rebuild will not produce, so loading has to replace it and
    // report it.
    p.combos.push_back(
        PCombo{"G", ComboType::Linear, {{combo_term::Case{"LIVE"}, 2.0}}, true, ComboPurpose::Strength, false});
    const auto first = load_project_noted(compact(p));
    ASSERT_TRUE(first.ok()) << first.error();
    // The whole list is compared: there is one note for "G" and none for the combinations that the
    // rebuild added.
    EXPECT_EQ(first->notes,
              std::vector<std::string>{"Kombinasi otomatis \"G\" di berkas berbeda dari yang dibuat ulang "
                                       "saat dibuka; isinya diganti. Tandai kombinasi sebagai manual agar "
                                       "ubahannya tetap."});
    // The project after the rebuild is what a user would save, so writing and loading it has to
    // pass without a note.
    Project rebuilt = first->project;
    const auto quiet = load_project_noted(compact(rebuilt));
    ASSERT_TRUE(quiet.ok()) << quiet.error();
    EXPECT_TRUE(quiet->notes.empty());
    // a factor of the first generated combination edited in the file
    const auto edited = std::find_if(rebuilt.combos.begin(), rebuilt.combos.end(),
                                     [](const PCombo& c) { return !c.manual && !c.terms.empty(); });
    // The search asks for a generated combination with at least one term, as the next step changes
    // the factor of its first term.
    ASSERT_NE(edited, rebuilt.combos.end());
    // Alters the file's version of a combination while its name stays the same, so the loader has
    // to compare contents and not just names.
    edited->terms[0].factor += 0.5;
    const auto noted = load_project_noted(compact(rebuilt));
    ASSERT_TRUE(noted.ok()) << noted.error();
    // One edited combination gives one note, so the unchanged ones are not reported with it.
    ASSERT_EQ(noted->notes.size(), 1u);
    EXPECT_NE(noted->notes[0].find("\"" + edited->name + "\""), std::string::npos) << noted->notes[0];
}

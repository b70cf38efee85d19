/*
 * Checks the error texts, the problems that validate_fe_model reports and the equation numbering
 * of number_dofs, each on a small model built by hand. Numbering maps each joint DOF to a row of
 * equations with coefficients: empty for a restrained or unconnected DOF, one entry with
 * coefficient 1 for a free one, and two entries for the in-plane translations of a joint tied to a
 * rigid diaphragm. The later tests read that map through dof_row, joint_displacement,
 * joint_equations and expand_element_dofs. Expected equation numbers depend on the joint order
 * chosen by number_dofs, not on the order in the model.
 */
#include "dof.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace {

using fea::AnalysisError;
using fea::FeModel;

// fixed sets all six restraints, in the order UX, UY, UZ, RX, RY, RZ. The name stays empty by
// default, and labels then show the joint's index instead.
fea::FeJoint joint(double x, double y, double z, bool fixed = false, std::string name = "") {
    fea::FeJoint j;
    j.name = std::move(name);
    j.pos = {x, y, z};
    j.restraint.fill(fixed);
    return j;
}

// The indices are stored unchecked, which the validation tests use to build bad models. The
// numbering tests leave section at 0 without defining any section, since numbering looks only at
// joints and their links.
fea::FeMember frame(std::size_t i, std::size_t j, std::size_t section = 0) {
    fea::FeMember f;
    f.i = i;
    f.j = j;
    f.section = section;
    return f;
}

// One material, one section, one member 0 → 1 along X.
FeModel valid_model() {
    // The starting point of most validation cases: it yields no problem, so each reported text
    // comes from the edit made to it. The names K25 and B30 reappear in the expected texts.
    FeModel m;
    m.joints = {joint(0, 0, 0, true), joint(4, 0, 0)};
    m.materials = {fea::concrete_material("K25", 25)};
    fea::FeSection s;
    s.name = "B30";
    s.props = fea::rect_props(300, 500);
    m.sections = {s};
    m.frames = {frame(0, 1)};
    return m;
}

// A valid model gives an empty list. std::get throws if the error is of another kind, so a wrong
// kind of error fails the test instead of passing as "no problems".
std::vector<std::string> problems(const FeModel& m) {
    const auto e = fea::validate_fe_model(m);
    if (!e) return {};
    return std::get<fea::InvalidModel>(e->error).problems;
}

// Only the labels L0, L1 and so on show up in the error text; the numbers are fillers.
std::vector<fea::UnstableDof> unstable_labels(int n) {
    std::vector<fea::UnstableDof> v;
    for (int i = 0; i < n; ++i) v.push_back({"L" + std::to_string(i), 0.0, 1.0, {}});
    return v;
}

TEST(Dof, ErrorDisplayTexts) {
    struct Case {
        const char* name;
        AnalysisError err;
        std::string text;
    };
    // The unstable text states the full count but lists at most ten labels: twelve DOFs give "12
    // DOF(s)" followed by L0 to L9. An empty problem list leaves the bare prefix.
    const Case cases[] = {
        {"two problems", AnalysisError::invalid_model({"A", "B"}), "invalid model: A; B"},
        {"one problem", AnalysisError::invalid_model({"A"}), "invalid model: A"},
        {"no problem", AnalysisError::invalid_model({}), "invalid model: "},
        {"one unstable", AnalysisError::unstable({{"joint 4 RX", 0.0, 2.0, {}}}),
         "structure is unstable at 1 DOF(s): joint 4 RX"},
        {"twelve unstable", AnalysisError::unstable(unstable_labels(12)),
         "structure is unstable at 12 DOF(s): L0, L1, L2, L3, L4, L5, L6, L7, L8, L9"},
        {"free dof", AnalysisError::load_on_free_dof("joint 2 UZ"),
         "load applied to a DOF without stiffness: joint 2 UZ"},
        {"modal", AnalysisError::modal_failed("no mass"), "modal analysis failed: no mass"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.err.to_string(), c.text);
        std::ostringstream os;
        // The stream operator must give the same text as to_string.
        os << c.err;
        EXPECT_EQ(os.str(), c.text);
    }
}

TEST(Dof, LabelsNameJointsAndDiaphragms) {
    FeModel m;
    m.joints = {joint(0, 0, 0, true), joint(1, 0, 0, true),        joint(2, 0, 0, true),
                joint(3, 0, 0),       joint(0, 0, 3, false, "13"), joint(4, 2, 3, false, "14")};
    m.joints[3].restraint = {true, false, true, true, true, true};  // UY only
    // Joint 3 needs this frame to get an equation, because a joint with no element and no
    // diaphragm gets none. Joints 4 and 5 get theirs through the diaphragm.
    m.frames = {frame(2, 3)};
    m.diaphragms = {{"D1 (z=3.500)"}};
    m.joints[4].diaphragm = 0;
    m.joints[5].diaphragm = 0;
    const auto map = fea::number_dofs(m);
    std::vector<std::string> labels;
    for (std::size_t e = 0; e < map.equation_count; ++e) labels.push_back(fea::dof_label(m, map, e));
    const auto has = [&](const std::string& s) { return std::find(labels.begin(), labels.end(), s) != labels.end(); };
    EXPECT_TRUE(has("joint 3 UY"));  // empty name: 0-based index
    EXPECT_TRUE(has("joint 13 UZ"));
    EXPECT_TRUE(has("diaphragm 'D1 (z=3.500)' RZ"));
    EXPECT_TRUE(has("diaphragm 'D1 (z=3.500)' UX"));
    // The in-plane motion of a tied joint belongs to the diaphragm, so the joint has no UX
    // equation of its own to label.
    EXPECT_FALSE(has("joint 13 UX"));
    // One for joint 3 (UY), three for the diaphragm (UX, UY, RZ) and three each for joints 13 and
    // 14 (UZ, RX, RY).
    EXPECT_EQ(labels.size(), 1u + 3 + 3 + 3);
}

TEST(Dof, ValidationTexts) {
    struct Case {
        const char* name;
        FeModel model;
        std::vector<std::string> texts;
    };
    // Each case lists the complete expected texts in order, so an extra, missing or reordered
    // message fails as well.
    std::vector<Case> cases;
    cases.push_back({"valid", valid_model(), {}});
    cases.push_back({"empty", FeModel{}, {"model has no elements"}});
    {
        FeModel m;  // shells only
        // Shells alone count as elements, and a model without any section is accepted.
        m.joints = {joint(0, 0, 0), joint(1, 0, 0), joint(1, 1, 0), joint(0, 1, 0)};
        m.materials = {fea::concrete_material("K25", 25)};
        m.shells = {{"S", {0, 1, 2, 3}, 0, 0.12}};
        cases.push_back({"shells only", m, {}});
        // Joint 4 of four, material 1 of one and a zero thickness are each one step past the
        // limit. All three are reported, so checking does not stop at the first problem of an
        // element.
        m.shells = {{"S", {0, 1, 2, 4}, 1, 0.0}};
        cases.push_back({"bad shell",
                         m,
                         {"shell 0: joint index out of range", "shell 0: material index out of range",
                          "shell 0: thickness must be > 0"}});
    }
    {
        auto m = valid_model();
        // Puts joint 1 on top of joint 0, which gives frame 0 no length.
        m.joints[1].pos = {0, 0, 0};
        m.sections[0].props.i22 = 0.0;
        cases.push_back(
            {"zero length, no I22",
             m,
             {"frame 0: zero length", "frame 0: frame member needs I33, I22, J > 0 (use Truss for axial-only)"}});
        // The section still has I22 of 0, but a truss needs no inertia, so only the length problem
        // remains.
        m.frames[0].truss = true;
        cases.push_back({"zero-length truss", m, {"frame 0: zero length"}});
    }
    {
        auto m = valid_model();
        // Joint 2 and section 5 are both missing, yet only the joint is reported; the section text
        // appears once the joint index is repaired below.
        m.frames[0].j = 2;
        m.frames[0].section = 5;
        cases.push_back({"missing joint", m, {"frame 0: joint index out of range"}});
        m.frames[0].j = 1;
        cases.push_back({"missing section", m, {"frame 0: section index out of range"}});
    }
    {
        auto m = valid_model();
        // A single bad section yields texts at two levels. The negative I33 is reported for the
        // section and again for the frame, which needs it to be above 0. The material text carries
        // the section's index, the property texts only its name.
        m.sections[0].props.a = 0.0;
        m.sections[0].props.i33 = -1.0;
        m.sections[0].material = 3;
        cases.push_back({"bad section",
                         m,
                         {"section 0 'B30': material index out of range", "section 'B30': area must be > 0",
                          "section 'B30': negative inertia",
                          "frame 0: frame member needs I33, I22, J > 0 (use Truss for axial-only)"}});
    }
    {
        auto m = valid_model();
        m.materials[0].e = 0.0;
        cases.push_back({"zero E", m, {"material 0 'K25': E must be > 0"}});
    }
    {
        auto m = valid_model();
        fea::FeCase c;
        // Joint 7 and frame 3 do not exist in a model with two joints and one frame. The load
        // values are finite, so only the targets are reported.
        c.joint_loads = {{{0, 0, -1, 0, 0, 0}, 7}};
        c.frame_loads = {{fea::PointLoad{}, 3}};
        c.shell_loads = {{9, 1.0}};  // not checked
        m.cases = {c};
        cases.push_back({"missing load targets",
                         m,
                         {"case 0: joint load on missing joint 7", "case 0: frame load on missing frame 3"}});
    }
    {
        auto m = valid_model();
        m.cases = {fea::FeCase{}};
        m.spectral = {fea::SpectralCase{}};
        using T = fea::TermSource;
        // The model has one case and one spectral case, so index 1 is out of range for both. C0
        // refers to itself, which is refused, while C2 may refer to C1 because it stands earlier.
        // The hint about earlier combos is part of the text for all three kinds of source.
        m.combos = {{"C0", {{T::combo_term(0), 1.0}, {T::case_term(0), 1.0}}},
                    {"C1", {{T::case_term(1), 1.0}, {T::spectral_term(1), 1.0}}},
                    {"C2", {{T::combo_term(1), 1.0}, {T::spectral_term(0), 1.0}}}};
        cases.push_back({"combination terms",
                         m,
                         {"combination 'C0': invalid term Combo(0) (combos may only reference earlier combos)",
                          "combination 'C1': invalid term Case(1) (combos may only reference earlier combos)",
                          "combination 'C1': invalid term Spectral(1) (combos may only reference earlier combos)"}});
    }
    {
        auto m = valid_model();
        // Two stations are the least accepted, as the next case shows.
        m.settings.stations = 1;
        cases.push_back({"one station", m, {"settings.stations must be ≥ 2"}});
        m.settings.stations = 2;
        cases.push_back({"two stations", m, {}});
    }
    {
        // check order, not model order: shell text before section text
        auto m = valid_model();
        m.sections[0].props.a = -1.0;
        // The repeated joints of this shell bring no message; only its thickness is reported.
        m.shells = {{"S", {0, 1, 0, 1}, 0, -0.1}};
        cases.push_back({"check order", m, {"shell 0: thickness must be > 0", "section 'B30': area must be > 0"}});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(problems(c.model), c.texts);
    }
}

TEST(Dof, ValidationRefusesNonFiniteInput) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        FeModel model;
        std::vector<std::string> texts;
    };
    std::vector<Case> cases;
    // Each edit gets a fresh valid model, so the cases do not influence each other. edit is auto
    // because each lambda has its own type.
    const auto add = [&](const char* name, auto edit, std::vector<std::string> texts) {
        auto m = valid_model();
        edit(m);
        cases.push_back({name, m, std::move(texts)});
    };
    add("NaN coordinate", [&](FeModel& m) { m.joints[1].pos.y = nan; }, {"joint 1: coordinates must be finite"});
    add("infinite spring", [&](FeModel& m) { m.joints[0].spring[2] = inf; },
        {"joint 0: springs must be finite and ≥ 0"});
    add("negative spring", [&](FeModel& m) { m.joints[0].spring[4] = -10.0; },
        {"joint 0: springs must be finite and ≥ 0"});
    // NaN fails every comparison, so it is reported as not being > 0, whereas infinity passes that
    // test and needs the separate "finite" text. Area and thickness treat NaN in the same way.
    add("NaN E", [&](FeModel& m) { m.materials[0].e = nan; }, {"material 0 'K25': E must be > 0"});
    add("infinite E", [&](FeModel& m) { m.materials[0].e = inf; }, {"material 0 'K25': E must be finite"});
    add("NaN nu", [&](FeModel& m) { m.materials[0].nu = nan; },
        {"material 0 'K25': nu must be finite, > -1 and ≤ 0.5"});
    // The lower limit is exclusive: at nu = −1 the isotropic shear modulus E / (2(1 + nu)) would
    // divide by zero.
    add("nu of -1", [&](FeModel& m) { m.materials[0].nu = -1.0; },
        {"material 0 'K25': nu must be finite, > -1 and ≤ 0.5"});
    add("NaN unit weight", [&](FeModel& m) { m.materials[0].unit_weight = nan; },
        {"material 0 'K25': unit weight must be finite"});
    // Two texts result: the section's own finite check, and the frame's need for I22 > 0, which
    // NaN does not meet.
    add("NaN I22", [&](FeModel& m) { m.sections[0].props.i22 = nan; },
        {"section 'B30': properties must be finite",
         "frame 0: frame member needs I33, I22, J > 0 (use Truss for axial-only)"});
    add("infinite shear area", [&](FeModel& m) { m.sections[0].props.as2 = inf; },
        {"section 'B30': properties must be finite"});
    add("NaN area", [&](FeModel& m) { m.sections[0].props.a = nan; }, {"section 'B30': area must be > 0"});
    add("infinite offset", [&](FeModel& m) { m.frames[0].offset_j.x = -inf; },
        {"frame 0: angle and offsets must be finite"});
    add("NaN angle", [&](FeModel& m) { m.frames[0].angle = nan; }, {"frame 0: angle and offsets must be finite"});
    // Joint 1 and frame 0 exist, so their messages concern the values alone. valid_model has no
    // shells, so the shell message shows that a shell load's value is checked although its index
    // is not.
    add("NaN loads",
        [&](FeModel& m) {
            fea::FeCase c;
            c.joint_loads = {{{0, 0, nan, 0, 0, 0}, 1}};
            c.frame_loads = {{fea::DistributedLoad{fea::LoadDir::Gravity, 0, 0, 1.0, inf}, 0}};
            c.shell_loads = {{0, nan}};
            c.self_weight = nan;
            m.cases = {c};
        },
        {"case 0: joint load on joint 1 must be finite", "case 0: frame load on frame 0 must be finite",
         "case 0: shell load on shell 0 must be finite", "case 0: self weight factor must be finite"});
    {
        FeModel m;
        m.joints = {joint(0, 0, 0), joint(1, 0, 0), joint(1, 1, 0), joint(0, 1, 0)};
        m.materials = {fea::concrete_material("K25", 25)};
        // Starts with infinite thickness, which is above 0 and so gets the "finite" text; NaN
        // below gets the "> 0" text.
        m.shells = {{"S", {0, 1, 2, 3}, 0, inf}};
        cases.push_back({"infinite thickness", m, {"shell 0: thickness must be finite"}});
        m.shells[0].thickness = nan;
        cases.push_back({"NaN thickness", m, {"shell 0: thickness must be > 0"}});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(problems(c.model), c.texts);
    }
}

// ---------------------------------------------------------------- numbering

std::vector<std::size_t> eqs(const fea::DofMap& map, std::size_t j, std::size_t k) {
    // The equations of DOF k of joint j, copied so that they can be compared with a plain vector.
    // A restrained DOF gives an empty one.
    const auto r = fea::dof_row(map, j, k);
    return {r.eq.begin(), r.eq.end()};
}
// The factors that belong to eqs() for the same DOF, entry by entry.
std::vector<double> coefs(const fea::DofMap& map, std::size_t j, std::size_t k) {
    const auto r = fea::dof_row(map, j, k);
    return {r.coef.begin(), r.coef.end()};
}

// First equation of each joint, given that a free joint's six equations are consecutive.
constexpr std::size_t kNone = std::size_t(-1);

// Each joint's UX equation; kNone for a joint without one.
std::vector<std::size_t> first_equations(const fea::DofMap& map, std::size_t n_joints) {
    std::vector<std::size_t> out;
    for (std::size_t j = 0; j < n_joints; ++j) {
        const auto e = eqs(map, j, 0);
        out.push_back(e.empty() ? kNone : e.front());
    }
    return out;
}

TEST(Dof, FullyRestrainedModelHasNoEquations) {
    FeModel m;
    m.joints = {joint(0, 0, 0, true), joint(1, 0, 0, true)};
    m.frames = {frame(0, 1)};
    const auto map = fea::number_dofs(m);
    EXPECT_EQ(map.equation_count, 0u);
    EXPECT_TRUE(map.labels.empty());
    // Two joints with six DOFs each need 12 offsets and one end offset, hence 13. They are all 0
    // because no row holds an entry.
    EXPECT_EQ(map.row_start, std::vector<std::size_t>(13, 0));
}

TEST(Dof, CantileverTipOwnsFirstSixEquations) {
    FeModel m;
    m.joints = {joint(0, 0, 0, true), joint(0, 0, 3)};
    m.frames = {frame(0, 1)};
    const auto map = fea::number_dofs(m);
    ASSERT_EQ(map.equation_count, 6u);
    // The base has empty rows; the tip's DOF k is equation k, with coefficient 1.
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_TRUE(eqs(map, 0, k).empty());
        EXPECT_EQ(eqs(map, 1, k), std::vector<std::size_t>{k});
        EXPECT_EQ(coefs(map, 1, k), std::vector<double>{1.0});
    }
}

TEST(Dof, ReverseCuthillMcKeeOrders) {
    struct Case {
        const char* name;
        FeModel model;
        std::vector<std::size_t> first_eq;
    };
    std::vector<Case> cases;
    {
        // frames 0–1, 0–2, 0–3: node order 3, 1, 0, 2; joints 4 and 5 alone take no equation
        FeModel m;
        for (int i = 0; i < 6; ++i) m.joints.push_back(joint(i, 0, 0));
        // The expected numbers are six times the place in the node order: joint 3 starts at 0,
        // joint 1 at 6, joint 0 at 12 and joint 2 at 18. Read backwards, that order begins at leaf
        // 2, goes to its neighbour 0 and then takes the remaining leaves 1 and 3.
        m.frames = {frame(0, 1), frame(0, 2), frame(0, 3)};
        cases.push_back({"star and loose joints", m, {12, 6, 18, 0, kNone, kNone}});
    }
    {
        // portal, base 0 and 1 fixed: node order 0, 2, 3, 1
        FeModel m;
        m.joints = {joint(0, 0, 0, true), joint(5, 0, 0, true), joint(0, 0, 3), joint(5, 0, 3)};
        m.frames = {frame(0, 2), frame(1, 3), frame(2, 3)};
        const auto map = fea::number_dofs(m);
        // The fixed bases are part of the node order but take no equations, so joint 2 starts at 0
        // and joint 3 at 6.
        EXPECT_EQ(eqs(map, 2, 0), std::vector<std::size_t>{0});
        EXPECT_EQ(eqs(map, 3, 0), std::vector<std::size_t>{6});
        EXPECT_EQ(map.equation_count, 12u);
    }
    {
        // chain 0–1–2–3 numbered from one end: an end joint of the chain comes first
        FeModel m;
        for (int i = 0; i < 4; ++i) m.joints.push_back(joint(i, 0, 0));
        // The frames are listed out of sequence to show that the links decide the order, not the
        // frame list. Neighbouring joints end up six equations apart, which keeps the matrix band
        // narrow.
        m.frames = {frame(1, 2), frame(0, 1), frame(2, 3)};
        cases.push_back({"chain", m, {0, 6, 12, 18}});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto map = fea::number_dofs(c.model);
        EXPECT_EQ(first_equations(map, c.model.joints.size()), c.first_eq);
    }
}

TEST(Dof, ShellWithRepeatedJointLinksDistinctJoints) {
    // Triangle 0, 1, 2 (node 4 repeats node 3) plus a loose joint 3: the triangle's joints all
    // have degree 2; the loose joint takes no equation.
    FeModel m;
    m.joints = {joint(0, 0, 0), joint(1, 0, 0), joint(1, 1, 0), joint(5, 5, 5)};
    m.shells = {{"S", {0, 1, 2, 2}, 0, 0.1}};
    const auto map = fea::number_dofs(m);
    // The node order is 2, 0, 1, so these joints start at 0, 6 and 12. Three joints with six
    // equations each make the 18 below.
    EXPECT_EQ(first_equations(map, 4), (std::vector<std::size_t>{6, 12, 0, kNone}));
    EXPECT_EQ(map.equation_count, 18u);
}

TEST(Dof, TwoJointDiaphragmRows) {
    FeModel m;
    m.joints = {joint(0, 0, 3), joint(4, 2, 3)};
    // There are no elements in this model; the shared diaphragm alone connects the joints and
    // gives them equations.
    m.joints[0].diaphragm = 0;
    m.joints[1].diaphragm = 0;
    m.diaphragms = {{"D1 (z=3.00)"}};
    const auto map = fea::number_dofs(m);
    ASSERT_EQ(map.masters.size(), 1u);
    const auto& ms = map.masters[0];
    EXPECT_EQ(ms.diaphragm, 0u);
    // The centroid is the plain mean of the two joints: (0 + 4)/2 = 2 and (0 + 2)/2 = 1.
    EXPECT_DOUBLE_EQ(ms.centroid.x, 2.0);
    EXPECT_DOUBLE_EQ(ms.centroid.y, 1.0);
    EXPECT_DOUBLE_EQ(ms.centroid.z, 3.0);
    EXPECT_EQ(ms.eq[1], ms.eq[0] + 1);
    EXPECT_EQ(ms.eq[2], ms.eq[0] + 2);
    // Three for the diaphragm, plus UZ, RX and RY for each of the two joints.
    EXPECT_EQ(map.equation_count, 9u);
    const std::size_t ux = ms.eq[0], uy = ms.eq[1], rz = ms.eq[2];
    // A rigid floor moves a joint by ux = U − (y − cy)·θ and uy = V + (x − cx)·θ. Joint 1 lies at
    // (2, 1) from the centroid, which gives the RZ coefficients −1 and 2; joint 0 lies at (−2,
    // −1), which gives 1 and −2.
    EXPECT_EQ(eqs(map, 1, 0), (std::vector<std::size_t>{ux, rz}));
    EXPECT_EQ(coefs(map, 1, 0), (std::vector<double>{1.0, -1.0}));
    EXPECT_EQ(eqs(map, 1, 1), (std::vector<std::size_t>{uy, rz}));
    EXPECT_EQ(coefs(map, 1, 1), (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(eqs(map, 0, 0), (std::vector<std::size_t>{ux, rz}));
    EXPECT_EQ(coefs(map, 0, 0), (std::vector<double>{1.0, 1.0}));
    EXPECT_EQ(eqs(map, 0, 1), (std::vector<std::size_t>{uy, rz}));
    EXPECT_EQ(coefs(map, 0, 1), (std::vector<double>{1.0, -2.0}));
    for (std::size_t j = 0; j < 2; ++j) {
        // RZ of a tied joint is the diaphragm's rotation itself; UZ, RX and RY stay its own.
        EXPECT_EQ(eqs(map, j, 5), std::vector<std::size_t>{rz});
        for (std::size_t k = 2; k < 5; ++k) EXPECT_EQ(eqs(map, j, k).size(), 1u);
    }

    // rigid floor motion U = 0.1, V = −0.2, θ = 0.01 read at joint 1, (x, y) − c = (2, 1)
    std::vector<double> values(map.equation_count, 0.0);
    values[ux] = 0.1;
    values[uy] = -0.2;
    values[rz] = 0.01;
    const auto d = fea::joint_displacement(map, 1, values);
    // By the rows above, ux = 0.1 − 0.01 = 0.09 and uy = −0.2 + 0.02 = −0.18.
    EXPECT_DOUBLE_EQ(d[0], 0.1 - 0.01 * 1.0);
    EXPECT_DOUBLE_EQ(d[1], -0.2 + 0.01 * 2.0);
    EXPECT_DOUBLE_EQ(d[5], 0.01);

    // The equations come in DOF order with repeats kept: rz appears for UX, for UY and for RZ, so
    // the list has eight entries for six DOFs.
    const auto order = fea::joint_equations(map, 1);
    const std::vector<std::size_t> expected = {ux, rz, uy, rz, eqs(map, 1, 2)[0], eqs(map, 1, 3)[0], eqs(map, 1, 4)[0],
                                               rz};
    EXPECT_EQ(order, expected);
}

TEST(Dof, DiaphragmExclusionsAndNotes) {
    struct Case {
        const char* name;
        FeModel model;
        std::vector<std::string> notes;
        std::size_t masters;
    };
    std::vector<Case> cases;
    {
        FeModel m;
        m.joints = {joint(0, 0, 3), joint(4, 0, 3)};
        // Only one joint belongs to the diaphragm. A single member forms no master, and no note is
        // written about it.
        m.joints[0].diaphragm = 0;
        m.diaphragms = {{"D1"}};
        m.frames = {frame(0, 1)};
        cases.push_back({"single member", m, {}, 0});
    }
    {
        FeModel m;
        m.joints = {joint(0, 0, 3), joint(4, 0, 3), joint(4, 4, 3)};
        for (auto& j : m.joints) j.diaphragm = 0;
        // A restraint on RZ is enough to take joint 2 out, since its rotation could not follow the
        // floor. Joints 0 and 1 still form the master.
        m.joints[2].restraint[5] = true;
        m.frames = {frame(0, 2), frame(1, 2)};
        m.diaphragms = {{"D1 (z=3.00)"}};
        cases.push_back(
            {"restrained RZ", m, {"joint 2: restrained in-plane, excluded from diaphragm 'D1 (z=3.00)'"}, 1});
    }
    {
        FeModel m;
        m.joints = {joint(0, 0, 3), joint(4, 0, 3)};
        // The model has one diaphragm, so index 1 is just past the end. The joint is treated as
        // untied and a note is left.
        m.joints[1].diaphragm = 1;
        m.diaphragms = {{"D1"}};
        m.frames = {frame(0, 1)};
        cases.push_back({"index out of range", m, {"joint 1: diaphragm index 1 out of range, ignored"}, 0});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto map = fea::number_dofs(c.model);
        EXPECT_EQ(map.notes, c.notes);
        EXPECT_EQ(map.masters.size(), c.masters);
        // every excluded joint keeps UX and UY of its own
        const std::size_t last = c.model.joints.size() - 1;
        // In each case the last joint is the one without a tie. A single entry with coefficient 1
        // shows that its translation does not depend on a diaphragm's rotation.
        EXPECT_EQ(eqs(map, last, 0).size(), 1u);
        EXPECT_EQ(coefs(map, last, 0), std::vector<double>{1.0});
        EXPECT_EQ(eqs(map, last, 1).size(), 1u);
    }
}

TEST(Dof, RestrainedJointReadsNegativeZero) {
    FeModel m;
    m.joints = {joint(0, 0, 0, true), joint(0, 0, 3)};
    m.frames = {frame(0, 1)};
    const auto map = fea::number_dofs(m);
    const std::vector<double> values(6, 1.0);
    // −0.0 compares equal to 0.0, so the first check cannot tell them apart; only the sign bit
    // shows that the restrained joint reads as negative zero.
    for (double v : fea::joint_displacement(map, 0, values)) {
        EXPECT_EQ(v, 0.0);
        EXPECT_TRUE(std::signbit(v));
    }
}

TEST(Dof, ExpandElementDofs) {
    FeModel m;
    m.joints = {joint(0, 0, 0, true), joint(0, 0, 3), joint(4, 2, 3)};
    m.frames = {frame(0, 1), frame(1, 2)};
    std::vector<fea::ElementDofTerm> out = {{99, 99, 9.0}};  // emptied first
    {
        const auto map = fea::number_dofs(m);
        // The fixed first joint adds no terms. Local indices 0 to 5 belong to the first joint and
        // 6 to 11 to the second, so the six terms start at 6.
        fea::expand_element_dofs(map, 0, 1, out);
        ASSERT_EQ(out.size(), 6u);
        for (std::size_t t = 0; t < 6; ++t) {
            EXPECT_EQ(out[t].local, 6 + t);
            EXPECT_EQ(out[t].equation, eqs(map, 1, t)[0]);
            EXPECT_EQ(out[t].coefficient, 1.0);
        }
    }
    // second joint tied to a diaphragm with centroid (2, 1); the joint sits at (0, 0)
    m.joints[1].diaphragm = 0;
    // The ties change the numbering, so the map is built again below. Joint 0 stays fixed and
    // still adds nothing.
    m.joints[2].diaphragm = 0;
    m.diaphragms = {{"D"}};
    const auto map = fea::number_dofs(m);
    fea::expand_element_dofs(map, 0, 1, out);
    const auto& ms = map.masters[0];
    ASSERT_EQ(out.size(), 8u);
    // UX and UY of the tied joint have two terms each, its own direction and the diaphragm's RZ;
    // the other four DOFs have one, which makes eight.
    const std::size_t want_local[] = {6, 6, 7, 7, 8, 9, 10, 11};
    for (std::size_t t = 0; t < 8; ++t) EXPECT_EQ(out[t].local, want_local[t]);
    EXPECT_EQ(out[0].equation, ms.eq[0]);
    EXPECT_EQ(out[1].equation, ms.eq[2]);
    EXPECT_DOUBLE_EQ(out[1].coefficient, -(0.0 - 1.0));  // −(y − cy)
    EXPECT_EQ(out[2].equation, ms.eq[1]);
    EXPECT_EQ(out[3].equation, ms.eq[2]);
    EXPECT_DOUBLE_EQ(out[3].coefficient, 0.0 - 2.0);  // x − cx
    // The joint's RZ goes straight to the diaphragm's RZ with coefficient 1, the third term that
    // refers to this equation.
    EXPECT_EQ(out[7].equation, ms.eq[2]);
    EXPECT_EQ(out[7].coefficient, 1.0);
}

}  // namespace

// The stored fields of the project's records: one table per record, in stored order, of rows
// {key, member, the value an absent key takes or required, unit, range}, and one table of
// alternatives by name per variant (shapes, member loads, combination terms). The project file
// writer and reader (io/), the model fingerprint (app/) and the plausibility and range checks of
// the model check (checks/) walk these tables; a member added to a record without a row stops the
// build at the table's completeness check. Units as in project/types.hpp.
#pragma once

#include "project/field_rows.hpp"
#include "project/types.hpp"

#include <array>
#include <optional>
#include <tuple>
#include <vector>

namespace tavik {

// ---------------------------------------------------------------- the tables

#define TAVIK_RECORD(R, text, how, derived)                 \
    template <>                                             \
    struct Fields<R> {                                      \
        static constexpr const char* name = text;           \
        static constexpr RecordForm form = RecordForm::how; \
        static constexpr std::size_t n_derived = derived;   \
        static const auto& rows();                          \
    };                                                      \
    inline const auto& Fields<R>::rows()

namespace field_ranges {
// Bounds for a number that must lie above 0 and may reach hi. Apart from the third member this
// equals from(0.0, hi), so that flag is what keeps 0 itself out: a cover of 0 mm fails
// positive(100.0) while a load of 0 passes from(0.0, 100.0).
inline constexpr FieldBounds positive(double hi) { return {0.0, hi, true}; }
// Plain bounds with both ends allowed. Rows rely on this for their absent values: a bolt_grade
// left at 0 lies on the lower end of from(0.0, 1.0) and still passes.
inline constexpr FieldBounds from(double lo, double hi) { return {lo, hi}; }
// Bounds for a size where 0 is a legal entry with its own meaning, next to a normal range that
// starts well above it. With zero_or(150.0, 3000.0) a value of 0 passes, 100 does not and 150
// does.
inline constexpr FieldBounds zero_or(double lo, double hi) { return {lo, hi, false, true}; }
// A stored 0 falls outside these bounds, so each row that uses them also has a when() condition;
// without one, records that keep 0 because their bars are not read would be reported.
inline constexpr FieldBounds bar{4.0, 60.0};  // mm: bars are made from 6 to 57 mm
// Builds the limit for a cover row: min in mm, the kind of member it is meant for, and the one
// table all cover limits are taken from. Limits from another clause, such as column_bar in
// DesignPrefs, are built directly instead. The text is passed as a bare pointer, so give it a
// literal.
inline constexpr CodeMinimum cover_of(const char* member, double min) {
    return {min, member, "SNI 2847 Tabel 20.5.1.3.1"};
}
}  // namespace field_ranges

// Conditions for when(). Each receives the whole record that owns the row, so a row can depend on
// a sibling member, but not on anything in the enclosing record or elsewhere in the project.
inline bool rebar_checked(const Rebar& r) { return r.mode == RebarMode::Check; }
inline bool slab_checked(const SlabType& s) { return s.check_mode; }
// Together with pile_cap this splits the foundation rows into two sets by one flag. Exactly one of
// the two holds for a given record, so the sizes of the kind not in use are left unjudged.
inline bool spread_footing(const Foundation& f) { return !f.pile; }
inline bool pile_cap(const Foundation& f) { return f.pile; }
inline bool roof_on(const RoofDef& r) { return r.enabled; }
// Timber and other materials take their strengths elsewhere: 0 there is "not given".
inline bool strength_read(const Material& m) {
    // Concrete and steel are judged even at 0. As strength takes 0.0 when its key is absent, a
    // concrete record without the key is still caught, while timber at 0.0 is passed over and
    // timber at 20.0 is judged.
    return m.kind == MaterialKind::Concrete || m.kind == MaterialKind::Steel || m.strength != 0.0;
}
// Symbol under which a strength is reported, chosen per record because the one stored number is
// fc' for concrete and fy for steel.
inline const char* strength_symbol(const Material& m) {
    // There is no default label, so that a compiler with switch warnings on can point here when a
    // material kind is added.
    switch (m.kind) {
        case MaterialKind::Concrete:
            return "fc'";
        case MaterialKind::Steel:
            return "fy";
        case MaterialKind::Timber:
        case MaterialKind::Other:
            return "f";
    }
    // Reached when kind holds a value that is none of the enumerators, which an enum can do in
    // C++; without it the function would run off its end.
    return "f";
}
// False just for a roof area type of exactly 0 mm, which then has no thickness to judge. A roof of
// 120 mm is judged like other slabs, and a type of another kind with 0 mm is judged too and so
// does not slip through.
inline bool slab_carries(const SlabType& s) { return !(s.kind == AreaKind::Roof && s.thickness_mm == 0.0); }
// Names for the six numbers of a joint's spring array, matched by position: entry 2 is UZ, entry 3
// is RX. Reordering this list would relabel stored values without moving them. Translations and
// rotations share one quantity here.
inline constexpr FieldPart k_spring_parts[] = {{"UX", Quantity::Spring}, {"UY", Quantity::Spring},
                                               {"UZ", Quantity::Spring}, {"RX", Quantity::Spring},
                                               {"RY", Quantity::Spring}, {"RZ", Quantity::Spring}};
// Matched by position to JointLoad's values, in the same axis order as the springs. Unlike the
// springs, the first three and the last three have different quantities, so forces and moments are
// judged and given units separately.
inline constexpr FieldPart k_joint_load_parts[] = {{"FX", Quantity::JointForce},  {"FY", Quantity::JointForce},
                                                   {"FZ", Quantity::JointForce},  {"MX", Quantity::JointMoment},
                                                   {"MY", Quantity::JointMoment}, {"MZ", Quantity::JointMoment}};

// The macro opens the definition of rows(), and the braces that follow are its body. The macro's
// own R does not reach into that body, so the tables declare R again as an alias to keep the
// member pointers short.
TAVIK_RECORD(Vec3, "Vec3", Object, 0) {
    using R = Vec3;
    // The table is a function-local static in an inline function: it is built once, on the first
    // call, and shared by all translation units, so the returned reference stays valid. Each row
    // has its own type, hence a tuple and not an array. The order of the rows is the stored order,
    // so moving one changes the file layout.
    static const auto t = std::tuple{req("x", &R::x).as(Quantity::Coordinate), req("y", &R::y).as(Quantity::Coordinate),
                                     req("z", &R::z).as(Quantity::Coordinate)};
    return t;
}

// The text keys are required even where the user has nothing to enter, so an empty text must still
// be stored. Only paper may be missing, and it then reads as 0.
TAVIK_RECORD(ProjectInfo, "ProjectInfo", Object, 0) {
    using R = ProjectInfo;
    using namespace field_ranges;
    static const auto t = std::tuple{
        req("name", &R::name),
        req("location", &R::location),
        req("owner", &R::owner),
        req("engineer", &R::engineer),
        req("reg_no", &R::reg_no),
        req("company", &R::company),
        req("checker", &R::checker),
        req("city", &R::city),
        req("date", &R::date),
        req("notes", &R::notes),
        opt("paper", &R::paper, 0).in("", from(0, 2)),
    };
    return t;
}

// The two strengths treat 0 differently. For fu, 0 means not given whatever the material, whereas
// for strength that depends on the kind, through strength_read. The symbol of strength is looked
// up per record, since the row itself cannot know whether it holds fc' or fy.
TAVIK_RECORD(Material, "Material", Object, 0) {
    using R = Material;
    // the model check judges the constants the analysis takes (derived unless entered by hand)
    static const auto t = std::tuple{
        req("name", &R::name),
        opt("kind", &R::kind, MaterialKind::Concrete),
        req("e", &R::e).as(Quantity::Modulus, ""),
        req("nu", &R::nu).as(Quantity::Poisson, ""),
        req("unit_weight", &R::unit_weight).as(Quantity::UnitWeight, ""),
        opt("strength", &R::strength, 0.0).as(Quantity::Strength).named_by(strength_symbol).when(strength_read),
        opt("fu", &R::fu, 0.0).as(Quantity::Strength).unset_at_zero(),
        opt("manual", &R::manual, false),
    };
    return t;
}

// Rows marked as() name a quantity and carry no bounds of their own here, unlike rows marked in(),
// which state unit and bounds on the spot. A change to how section dimensions are judged therefore
// touches all the shapes at once.
TAVIK_RECORD(shape::Rect, "Rect", ObjectOnly, 0) {
    using R = shape::Rect;
    static const auto t =
        std::tuple{req("b", &R::b).as(Quantity::SectionDimension), req("h", &R::h).as(Quantity::SectionDimension)};
    return t;
}
TAVIK_RECORD(shape::Circle, "Circle", ObjectOnly, 0) {
    using R = shape::Circle;
    // A table with one row is still a tuple, so code that walks the rows needs no special case for
    // it.
    static const auto t = std::tuple{req("d", &R::d).as(Quantity::SectionDimension)};
    return t;
}
// The flange width is stored as bf here but as b in the channel and the tee. The keys follow each
// shape's own members, so code cannot look up a width by one key across shapes.
TAVIK_RECORD(shape::IShape, "IShape", ObjectOnly, 0) {
    using R = shape::IShape;
    static const auto t =
        std::tuple{req("h", &R::h).as(Quantity::SectionDimension), req("bf", &R::bf).as(Quantity::SectionDimension),
                   req("tw", &R::tw).as(Quantity::SectionDimension), req("tf", &R::tf).as(Quantity::SectionDimension)};
    return t;
}
TAVIK_RECORD(shape::Pipe, "Pipe", ObjectOnly, 0) {
    using R = shape::Pipe;
    static const auto t =
        std::tuple{req("d", &R::d).as(Quantity::SectionDimension), req("t", &R::t).as(Quantity::SectionDimension)};
    return t;
}
// The height comes first here and in the channel, angle and tee, while the rectangle stores b
// before h. Anything that relies on position must take the order from the table.
TAVIK_RECORD(shape::Box, "Box", ObjectOnly, 0) {
    using R = shape::Box;
    static const auto t =
        std::tuple{req("h", &R::h).as(Quantity::SectionDimension), req("b", &R::b).as(Quantity::SectionDimension),
                   req("t", &R::t).as(Quantity::SectionDimension)};
    return t;
}
TAVIK_RECORD(shape::Channel, "Channel", ObjectOnly, 0) {
    using R = shape::Channel;
    static const auto t =
        std::tuple{req("h", &R::h).as(Quantity::SectionDimension), req("b", &R::b).as(Quantity::SectionDimension),
                   req("tw", &R::tw).as(Quantity::SectionDimension), req("tf", &R::tf).as(Quantity::SectionDimension)};
    return t;
}
TAVIK_RECORD(shape::Angle, "Angle", ObjectOnly, 0) {
    using R = shape::Angle;
    static const auto t =
        std::tuple{req("h", &R::h).as(Quantity::SectionDimension), req("b", &R::b).as(Quantity::SectionDimension),
                   req("t", &R::t).as(Quantity::SectionDimension)};
    return t;
}
TAVIK_RECORD(shape::Tee, "Tee", ObjectOnly, 0) {
    using R = shape::Tee;
    static const auto t =
        std::tuple{req("h", &R::h).as(Quantity::SectionDimension), req("b", &R::b).as(Quantity::SectionDimension),
                   req("tw", &R::tw).as(Quantity::SectionDimension), req("tf", &R::tf).as(Quantity::SectionDimension)};
    return t;
}
// The properties are given directly instead of being worked out from dimensions, in cm² and cm⁴ as
// the keys say. Here h and b are judged as an outline, a different quantity from the dimensions of
// the other shapes. The symbols A, I33, I22 and J stand in for the longer keys in messages.
TAVIK_RECORD(shape::General, "General", ObjectOnly, 0) {
    using R = shape::General;
    static const auto t = std::tuple{req("a_cm2", &R::a_cm2).as(Quantity::SectionArea, "A"),
                                     req("i33_cm4", &R::i33_cm4).as(Quantity::SectionInertia, "I33"),
                                     req("i22_cm4", &R::i22_cm4).as(Quantity::SectionInertia, "I22"),
                                     req("j_cm4", &R::j_cm4).as(Quantity::SectionInertia, "J"),
                                     req("h", &R::h).as(Quantity::SectionOutline),
                                     req("b", &R::b).as(Quantity::SectionOutline)};
    return t;
}

// The bars of a section in check mode (a section in design mode keeps them unread); a beam's
// design takes the larger of its cover and the beams' cover in both modes.
TAVIK_RECORD(Rebar, "Rebar", Object, 0) {
    using R = Rebar;
    using namespace field_ranges;
    // The cover has no condition because it is used in both modes. A cover of 30 mm is inside the
    // range but under 40, so it draws a warning and not a range error. The other numbers count in
    // check mode alone: a d_main of 0 is ignored in design mode and is below the 4 mm floor in
    // check mode.
    static const auto t = std::tuple{
        req("mode", &R::mode),
        req("cover", &R::cover).in("mm", positive(100.0)).warn_below(cover_of("balok", 40.0)),
        req("d_main", &R::d_main).in("mm", bar).when(rebar_checked),
        req("d_stirrup", &R::d_stirrup).in("mm", bar).when(rebar_checked),
        req("s_stirrup", &R::s_stirrup).in("mm", from(25.0, 1000.0)).when(rebar_checked),
        req("beam_bars", &R::beam_bars).in("", from(0.0, 100.0)).when(rebar_checked),
        req("col_bars", &R::col_bars).in("", from(0.0, 200.0)).when(rebar_checked),
    };
    return t;
}

// The material is held as an index, so code that removes or reorders materials has to renumber it
// here, in SlabType and in TimberRef. A section without a rebar key gets a default-constructed
// Rebar.
TAVIK_RECORD(FrameSection, "FrameSection", Object, 0) {
    using R = FrameSection;
    static const auto t = std::tuple{req("name", &R::name), req("material", &R::material).index(),
                                     req("shape", &R::shape), req("role", &R::role), opt("rebar", &R::rebar, Rebar{})};
    return t;
}

TAVIK_RECORD(SlabType, "SlabType", Object, 0) {
    using R = SlabType;
    using namespace field_ranges;
    // The absent values fit together: without its keys a slab has bar data of 0 and check_mode
    // false, so slab_checked keeps the 0 from being judged. If check_mode is stored as true but
    // rebar_d is missing, the 0 is held against 4 to 60 mm and fails. Changing the absent value of
    // check_mode would make such short records fail.
    static const auto t = std::tuple{
        req("name", &R::name),
        req("material", &R::material).index(),
        req("thickness_mm", &R::thickness_mm).as(Quantity::Thickness, "").when(slab_carries),
        req("kind", &R::kind),
        opt("rebar_d", &R::rebar_d, 0.0).in("mm", bar).when(slab_checked),
        opt("rebar_s", &R::rebar_s, 0.0).in("mm", from(25.0, 1000.0)).when(slab_checked),
        opt("check_mode", &R::check_mode, false),
        opt("ks", &R::ks, 0.0).in("kN/m³", from(0.0, 1e7)),
    };
    return t;
}

// Both kinds share one record and the pile flag decides which rows count. For a cap, pile_d_mm may
// be 0 to ask for sizing, but 100 is rejected as under 150. For a spread footing the same member
// is not judged at all, while b_mm must be at least 800.
TAVIK_RECORD(Foundation, "Foundation", Object, 0) {
    using R = Foundation;
    using namespace field_ranges;
    // a spread footing is designed with the sizes and bars it is given; a pile cap sizes itself
    // where 0 is stored
    static const auto t = std::tuple{
        req("name", &R::name),
        req("pile", &R::pile),
        req("b_mm", &R::b_mm).in("mm", from(800.0, 20000.0)).when(spread_footing),
        req("l_mm", &R::l_mm).in("mm", from(0.0, 20000.0)),  // not read: footings are square, caps sized
        req("h_mm", &R::h_mm).in("mm", from(150.0, 5000.0)).when(spread_footing),
        req("qa", &R::qa).in("kPa", positive(5000.0)).when(spread_footing),
        req("n_piles", &R::n_piles).in("", from(0.0, 100.0)).when(pile_cap),
        req("pile_d_mm", &R::pile_d_mm).in("mm", zero_or(150.0, 3000.0)).when(pile_cap),
        req("rebar_d", &R::rebar_d).in("mm", bar).when(spread_footing),
        req("rebar_s", &R::rebar_s).in("mm", from(75.0, 1000.0)).when(spread_footing),
        opt("pile_len_m", &R::pile_len_m, 0.0).in("m", from(0.0, 200.0)).when(pile_cap),
        opt("pile_bored", &R::pile_bored, false),
    };
    return t;
}

// An absent spring key gives six zeros, and a zero spring counts as not set, so it is not judged
// as a stiffness. The foundation is an optional index: no value means none is assigned, which is
// not the same as index 0, the first entry.
TAVIK_RECORD(PJoint, "PJoint", Object, 0) {
    using R = PJoint;
    static const auto t = std::tuple{
        req("pos", &R::pos),
        req("restraint", &R::restraint),
        opt("spring", &R::spring, std::array<double, 6>{})
            .as(Quantity::Spring)
            .as_parts(k_spring_parts)
            .unset_at_zero(),
        opt("foundation", &R::foundation, std::nullopt).index(),
    };
    return t;
}

// The row for cardinal gives neither a quantity nor bounds; hand_checked states that its check is
// written out elsewhere, so a change to its valid values must be made there. The rigid zones are
// lengths judged as coordinates, with a label for each end so that a message can tell the two
// apart.
TAVIK_RECORD(PFrame, "PFrame", Object, 0) {
    using R = PFrame;
    static const auto t = std::tuple{
        req("i", &R::i).index(),
        req("j", &R::j).index(),
        req("section", &R::section).index(),
        req("truss", &R::truss),
        opt("beta", &R::beta, 0.0).as(Quantity::Angle),
        opt("release_i", &R::release_i, false),
        opt("release_j", &R::release_j, false),
        opt("rigid_i", &R::rigid_i, 0.0).as(Quantity::Coordinate, "zona kaku i"),
        opt("rigid_j", &R::rigid_j, 0.0).as(Quantity::Coordinate, "zona kaku j"),
        opt("cardinal", &R::cardinal, std::uint8_t(10)).hand_checked(),
    };
    return t;
}

// An opening may start at the edge, so x and sill accept 0, but one without width or height is
// refused. The rows bound each number by itself; whether the opening fits its area cannot be
// expressed here.
TAVIK_RECORD(Opening, "Opening", Object, 0) {
    using R = Opening;
    using namespace field_ranges;
    static const auto t =
        std::tuple{req("x", &R::x).in("m", from(0.0, 1e4)), req("sill", &R::sill).in("m", from(0.0, 1e4)),
                   req("w", &R::w).in("m", positive(1e4)), req("h", &R::h).in("m", positive(1e4))};
    return t;
}

// The joints member is a list, and index() applies to its entries, so all of them need renumbering
// when joints are removed. Areas without a shell or openings key read as false and as an empty
// list.
TAVIK_RECORD(PArea, "PArea", Object, 0) {
    using R = PArea;
    static const auto t = std::tuple{
        req("joints", &R::joints).index(),
        req("slab", &R::slab).index(),
        req("kind", &R::kind),
        req("dist", &R::dist),
        req("diaphragm", &R::diaphragm),
        opt("shell", &R::shell, false),
        opt("openings", &R::openings, std::vector<Opening>{}),
    };
    return t;
}

// All records with the Pair form, this one included, have exactly two rows. When a member is added
// to one of them, its form has to be reconsidered along with the new row.
TAVIK_RECORD(JointLoad, "JointLoad", Pair, 0) {
    using R = JointLoad;
    static const auto t =
        std::tuple{req("joint", &R::joint).index(), req("values", &R::values).as_parts(k_joint_load_parts)};
    return t;
}
// The stored name is Distributed, not the name of the C++ type, and likewise Point for PointLoad.
// Renaming the type leaves files readable; changing the text does not.
TAVIK_RECORD(DistributedLoad, "Distributed", ObjectOnly, 0) {
    using R = DistributedLoad;
    static const auto t = std::tuple{req("dir", &R::dir), req("a", &R::a).as(Quantity::Coordinate),
                                     req("b", &R::b).as(Quantity::Coordinate), req("wa", &R::wa).as(Quantity::LineLoad),
                                     req("wb", &R::wb).as(Quantity::LineLoad)};
    return t;
}
TAVIK_RECORD(PointLoad, "Point", ObjectOnly, 0) {
    using R = PointLoad;
    static const auto t = std::tuple{req("dir", &R::dir), req("a", &R::a).as(Quantity::Coordinate),
                                     req("p", &R::p).as(Quantity::PointLoad, "P")};
    return t;
}
// The load is one of the two records above, held in a variant, so it has no quantity or range of
// its own here; those come from the rows of whichever alternative is stored.
TAVIK_RECORD(FrameLoadEntry, "FrameLoadEntry", Pair, 0) {
    using R = FrameLoadEntry;
    static const auto t = std::tuple{req("frame", &R::frame).index(), req("load", &R::load)};
    return t;
}
// Quantity::AreaLoad is the enumerator for the unit and limits and is unrelated to the record type
// of the same name, which is what R stands for.
TAVIK_RECORD(AreaLoad, "AreaLoad", Pair, 0) {
    using R = AreaLoad;
    static const auto t = std::tuple{req("area", &R::area).index(), req("value", &R::value).as(Quantity::AreaLoad, "")};
    return t;
}

// The 1 is the number of members left without a row, so the 7 rows below account for a record of
// 8. Raising it silences the completeness check for a new member, which is right just for members
// that can be rebuilt after reading. The key is auto but the member auto_, as auto is a C++
// keyword.
TAVIK_RECORD(PCase, "PCase", Object, 1) {  // the origin is derived from the name
    using R = PCase;
    static const auto t = std::tuple{
        req("name", &R::name),
        req("kind", &R::kind),
        req("self_weight", &R::self_weight).as(Quantity::SelfWeight, ""),
        opt("joint_loads", &R::joint_loads, std::vector<JointLoad>{}),
        opt("frame_loads", &R::frame_loads, std::vector<FrameLoadEntry>{}),
        opt("area_loads", &R::area_loads, std::vector<AreaLoad>{}),
        opt("auto", &R::auto_, false),
    };
    return t;
}

// This and the next two records have the same single key, so the content alone cannot tell them
// apart. The name of the alternative has to be kept with the term.
TAVIK_RECORD(combo_term::Case, "Case", ObjectOnly, 0) {
    static const auto t = std::tuple{req("name", &combo_term::Case::name)};
    return t;
}
TAVIK_RECORD(combo_term::Combo, "Combo", ObjectOnly, 0) {
    static const auto t = std::tuple{req("name", &combo_term::Combo::name)};
    return t;
}
TAVIK_RECORD(combo_term::Spectral, "Spectral", ObjectOnly, 0) {
    static const auto t = std::tuple{req("name", &combo_term::Spectral::name)};
    return t;
}
TAVIK_RECORD(ComboTermFactor, "ComboTermFactor", Pair, 0) {
    using R = ComboTermFactor;
    using namespace field_ranges;
    static const auto t = std::tuple{req("term", &R::term), req("factor", &R::factor).in("", from(-100.0, 100.0))};
    return t;
}

// Six rows and two derived members make a record of 8. An absent design key reads as true, the
// opposite of the design key in Group, so a combination takes part in design unless it says
// otherwise.
TAVIK_RECORD(PCombo, "PCombo", Object, 2) {  // the origin and copy_of are derived from the name
    using R = PCombo;
    static const auto t = std::tuple{
        req("name", &R::name),
        req("kind", &R::kind),
        req("terms", &R::terms),
        opt("design", &R::design, true),
        opt("purpose", &R::purpose, ComboPurpose::Strength),
        opt("manual", &R::manual, false),
    };
    return t;
}

// The three index lists are required, even when empty, and refer to three different lists of the
// project, so removing a joint, frame or area must also update the groups. Project uses the same
// record for its hidden elements.
TAVIK_RECORD(Group, "Group", Object, 0) {
    using R = Group;
    static const auto t =
        std::tuple{req("name", &R::name), opt("design", &R::design, false), req("joints", &R::joints).index(),
                   req("frames", &R::frames).index(), req("areas", &R::areas).index()};
    return t;
}

// Seismic values are judged while seismic loads are on (the plausibility rows).
TAVIK_RECORD(SeismicInput, "SeismicInput", Object, 0) {
    using R = SeismicInput;
    // These rows cannot carry a when() for the seismic switch: the enabled flag is in
    // SeismicSettings, and a condition sees just the record that owns the row. For that reason the
    // switch has to be taken into account where the values are judged.
    static const auto t = std::tuple{
        req("ss", &R::ss).as(Quantity::SpectralSs, ""),
        req("s1", &R::s1).as(Quantity::SpectralS1, ""),
        req("site", &R::site),
        req("tl", &R::tl).as(Quantity::LongPeriod, ""),
        req("risk", &R::risk).hand_checked(),
        req("r", &R::r).as(Quantity::ResponseR, ""),
        req("omega0", &R::omega0).as(Quantity::Overstrength, ""),
        req("cd", &R::cd).as(Quantity::DeflectionCd, ""),
        req("ct", &R::ct).as(Quantity::PeriodCt, ""),
        req("x", &R::x).as(Quantity::PeriodX, ""),
        req("rho", &R::rho).as(Quantity::Redundancy, ""),
    };
    return t;
}

// A layer has a thickness but no depth, so its position follows from the layers before it and the
// order of the list matters.
TAVIK_RECORD(SoilLayer, "SoilLayer", Pair, 0) {
    using R = SoilLayer;
    static const auto t = std::tuple{req("thickness", &R::thickness).as(Quantity::SoilThickness, ""),
                                     req("nspt", &R::nspt).as(Quantity::BlowCount, "")};
    return t;
}
TAVIK_RECORD(SoilData, "SoilData", Object, 0) {
    using R = SoilData;
    static const auto t = std::tuple{req("source", &R::source), req("layers", &R::layers)};
    return t;
}

// Eleven rows and two derived members make 13. Files without the later keys read as accidental on,
// semi_rigid off and a default-constructed SoilData. If the way the label is matched changes, the
// two derived members change with it.
TAVIK_RECORD(SeismicSettings, "SeismicSettings", Object, 2) {  // the system's row and traits follow its label
    using R = SeismicSettings;
    static const auto t = std::tuple{
        req("input", &R::input),
        req("system", &R::system),
        req("dir_x", &R::dir_x),
        req("dir_y", &R::dir_y),
        req("psi_live", &R::psi_live).as(Quantity::LiveMassShare, ""),
        req("make_combos", &R::make_combos),
        req("response_spectrum", &R::response_spectrum),
        req("enabled", &R::enabled),
        opt("accidental", &R::accidental, true),
        opt("semi_rigid", &R::semi_rigid, false),
        opt("soil", &R::soil, SoilData{}),
    };
    return t;
}

// All keys are required here, so the settings are stored in full even while wind is switched off.
// Unlike in RoofDef, none of the rows has a condition on enabled. The key auto maps to auto_ for
// the same reason as in PCase.
TAVIK_RECORD(WindSettings, "WindSettings", Object, 0) {
    using R = WindSettings;
    static const auto t = std::tuple{
        req("v", &R::v).as(Quantity::WindSpeed, "V"),
        req("exposure", &R::exposure),
        req("kd", &R::kd).as(Quantity::WindKd, ""),
        req("kzt", &R::kzt).as(Quantity::WindKzt, ""),
        req("ke", &R::ke).as(Quantity::WindKe, ""),
        req("g", &R::g).as(Quantity::GustFactor, ""),
        req("enclosed", &R::enclosed),
        req("cf_open", &R::cf_open).as(Quantity::ForceCoefficient, ""),
        req("dir_x", &R::dir_x),
        req("dir_y", &R::dir_y),
        req("make_combos", &R::make_combos),
        req("auto", &R::auto_),
        req("enabled", &R::enabled),
    };
    return t;
}

// The load case is named, not indexed, so renaming a case has to reach this list as well as the
// combination terms.
TAVIK_RECORD(MassCase, "MassCase", Pair, 0) {
    using R = MassCase;
    static const auto t = std::tuple{req("name", &R::name), req("factor", &R::factor).as(Quantity::MassFactor, "")};
    return t;
}
TAVIK_RECORD(ModalSettings, "ModalSettings", Object, 0) {
    using R = ModalSettings;
    static const auto t =
        std::tuple{req("modes", &R::modes).as(Quantity::ModeCount, ""), req("self_mass", &R::self_mass),
                   req("mass_cases", &R::mass_cases), opt("vertical_mass", &R::vertical_mass, false)};
    return t;
}
// The absent value of orthogonal_auto applies when the record is stored without that key. When the
// whole record is missing, the value given in Project's table is used instead, so the two places
// need to agree; both give true.
TAVIK_RECORD(ComboSettings, "ComboSettings", Object, 0) {
    using R = ComboSettings;
    static const auto t =
        std::tuple{req("orthogonal_30", &R::orthogonal_30), opt("orthogonal_auto", &R::orthogonal_auto, true),
                   req("service", &R::service), req("overstrength", &R::overstrength)};
    return t;
}

TAVIK_RECORD(DesignPrefs, "DesignPrefs", Object, 0) {
    using R = DesignPrefs;
    using namespace field_ranges;
    // SNI 2847 §25.7.2.2: ties of D10 at least around longitudinal bars up to D32
    constexpr CodeMinimum column_bar{10.0, "kolom", "SNI 2847 §25.7.2.2"};
    // Values under a code minimum are warned about, not refused: ties of 8 mm are under the 10 mm
    // of column_bar, and a cover of 25 mm is fine for slabs (20) but low for beams and columns
    // (40). An absent value has to satisfy its own row, as pile_d does with 400 in 150 to 3000.
    // Here pile_d may not be 0, although a foundation's pile_d_mm may. The default of steel_lb,
    // 1.0, is also its upper limit.
    static const auto t = std::tuple{
        req("fy_main", &R::fy_main).as(Quantity::RebarStrength, "utama"),
        req("fy_stirrup", &R::fy_stirrup).as(Quantity::RebarStrength, "sengkang"),
        opt("rebar_main", &R::rebar_main, "BjTS 420B"),
        opt("rebar_stirrup", &R::rebar_stirrup, "BjTS 280"),
        req("cover_beam", &R::cover_beam).in("mm", positive(100.0)).warn_below(cover_of("balok", 40.0)),
        req("cover_column", &R::cover_column).in("mm", positive(100.0)).warn_below(cover_of("kolom", 40.0)),
        req("cover_slab", &R::cover_slab).in("mm", positive(100.0)).warn_below(cover_of("pelat", 20.0)),
        req("d_beam", &R::d_beam).as(Quantity::BarDiameter, "balok"),
        req("d_column", &R::d_column).as(Quantity::BarDiameter, "kolom").warn_below(column_bar),
        req("d_stirrup", &R::d_stirrup).as(Quantity::BarDiameter, "sengkang").warn_below(column_bar),
        req("d_slab", &R::d_slab).as(Quantity::BarDiameter, "pelat"),
        opt("auto_dia", &R::auto_dia, true),
        req("ductility", &R::ductility).in("", from(0.0, 2.0)),
        opt("bolt_grade", &R::bolt_grade, std::uint8_t(0)).in("", from(0.0, 1.0)),
        req("p_delta", &R::p_delta),
        opt("pattern_live", &R::pattern_live, false),
        opt("crack_beam", &R::crack_beam, 0.35).as(Quantity::CrackFactor, "balok"),
        opt("crack_column", &R::crack_column, 0.7).as(Quantity::CrackFactor, "kolom"),
        opt("mesh_size", &R::mesh_size, 1.0).in("m", positive(100.0)),
        opt("steel_dam", &R::steel_dam, false),
        opt("steel_k", &R::steel_k, 1.0).in("", positive(10.0)),
        opt("steel_lb", &R::steel_lb, 1.0).in("", positive(1.0)),
        opt("bearing_increase", &R::bearing_increase, false),
        opt("qa_default", &R::qa_default, 150.0).in("kPa", positive(5000.0)),
        opt("llr", &R::llr, false),
        opt("found_kind", &R::found_kind, std::uint8_t(0)).in("", from(0.0, 1.0)),
        opt("pile_d", &R::pile_d, 400.0).in("mm", from(150.0, 3000.0)),
        opt("pile_len", &R::pile_len, 12.0).in("m", positive(200.0)),
        opt("pile_bored", &R::pile_bored, false),
        opt("pile_qall", &R::pile_qall, 0.0).in("kN", from(0.0, 1e5)),
    };
    return t;
}

TAVIK_RECORD(RoofDef, "RoofDef", Object, 0) {
    using R = RoofDef;
    using namespace field_ranges;
    // The numeric rows are judged while the roof is enabled, so a roof that is switched off can
    // keep half-finished values. The keys are required all the same. A project with no roof key
    // has no RoofDef at all, which differs from one whose enabled is false.
    static const auto t = std::tuple{
        req("enabled", &R::enabled),
        req("form", &R::form).in("", from(0.0, 2.0)).when(roof_on),
        req("ridge", &R::ridge).in("", from(0.0, 2.0)).when(roof_on),
        req("slope_deg", &R::slope_deg).in("°", from(0.0, 80.0)).when(roof_on),
        req("spacing", &R::spacing).in("m", positive(100.0)).when(roof_on),
        req("overhang", &R::overhang).in("m", from(0.0, 10.0)).when(roof_on),
        req("cover", &R::cover).in("", from(0.0, 100.0)).when(roof_on),
        req("cover_q", &R::cover_q).in("kN/m²", from(0.0, 100.0)).when(roof_on),
        req("frame", &R::frame).in("", from(0.0, 100.0)).when(roof_on),
        req("frame_q", &R::frame_q).in("kN/m²", from(0.0, 100.0)).when(roof_on),
        req("ceiling_q", &R::ceiling_q).in("kN/m²", from(0.0, 100.0)).when(roof_on),
        req("me_q", &R::me_q).in("kN/m²", from(0.0, 100.0)).when(roof_on),
        req("rain", &R::rain).in("", from(0.0, 2.0)).when(roof_on),
        req("rain_head", &R::rain_head).in("mm", from(0.0, 1000.0)).when(roof_on),
        req("wind", &R::wind),
        req("high_at_max", &R::high_at_max),
    };
    return t;
}

TAVIK_RECORD(TimberRef, "TimberRef", Object, 0) {
    using R = TimberRef;
    using namespace field_ranges;
    // The strengths of a timber material are held here and tied to it by index, which is why
    // strength_read accepts 0 on the material itself. They must be above 0, while g may be absent
    // and then reads as 0, inside its range.
    static const auto t = std::tuple{
        req("material", &R::material).index(),          req("fb", &R::fb).in("MPa", positive(500.0)),
        req("ft", &R::ft).in("MPa", positive(500.0)),   req("fc", &R::fc).in("MPa", positive(500.0)),
        req("fv", &R::fv).in("MPa", positive(500.0)),   req("fc_perp", &R::fc_perp).in("MPa", positive(500.0)),
        req("emin", &R::emin).in("MPa", positive(1e5)), req("ke", &R::ke).in("", positive(10.0)),
        opt("g", &R::g, 0.0).in("", from(0.0, 2.0)),
    };
    return t;
}

TAVIK_RECORD(AuxGrid, "AuxGrid", Object, 0) {
    using R = AuxGrid;
    using namespace field_ranges;
    // The origin may be negative, so ox and oy use bounds on both sides of 0, while a and b must
    // be above 0. The angle may exceed a full turn, up to ten either way: 450 passes and is stored
    // as it is, so readers must not assume 0 to 360.
    static const auto t = std::tuple{
        req("name", &R::name),
        req("radial", &R::radial),
        req("ox", &R::ox).in("m", from(-1e7, 1e7)),
        req("oy", &R::oy).in("m", from(-1e7, 1e7)),
        req("angle_deg", &R::angle_deg).in("°", from(-3600.0, 3600.0)),
        req("a", &R::a).in("m", positive(1e4)),
        req("b", &R::b).in("", positive(1e4)),
    };
    return t;
}

TAVIK_RECORD(NameAt, "NameAt", Pair, 0) {
    using R = NameAt;
    // The name belongs to a coordinate and not to a position in a list, so it stays with its place
    // when lines are added before it. The bounds match those of level_defs and grid_defs in
    // Project, and should be kept equal to them.
    static const auto t =
        std::tuple{req("coord", &R::coord).in("m", field_ranges::from(-1e7, 1e7)), req("name", &R::name)};
    return t;
}
TAVIK_RECORD(SdlItem, "SdlItem", Pair, 0) {
    using R = SdlItem;
    // The load may be negative, so an item can act as a deduction: -0.5 kN/m² is within the
    // bounds.
    static const auto t =
        std::tuple{req("item", &R::item), req("load", &R::load).in("kN/m²", field_ranges::from(-1e4, 1e4))};
    return t;
}

// Project information, groups and visibility never make the model count as changed.
TAVIK_RECORD(Project, "Project", ObjectOnly, 0) {
    using R = Project;
    using Names = std::array<std::vector<std::string>, 3>;
    using NamesAt = std::array<std::vector<NameAt>, 3>;
    using Defs = std::array<std::vector<double>, 2>;
    // A new row counts toward the fingerprint unless it is marked unhashed, so a member that
    // cannot affect results needs that mark. Fixed-length arrays are marked as_tuple, as their
    // number of lists is part of the type and not free like a vector's. ComboSettings is filled by
    // position with four values, so a fifth member there means revisiting this line. Bounds given
    // on level_defs and grid_defs apply to the numbers inside the lists.
    static const auto t = std::tuple{
        req("version", &R::version).hand_checked(),
        req("info", &R::info).unhashed(),
        req("materials", &R::materials),
        req("sections", &R::sections),
        req("slab_types", &R::slab_types),
        req("foundations", &R::foundations),
        req("joints", &R::joints),
        req("frames", &R::frames),
        req("areas", &R::areas),
        req("cases", &R::cases),
        req("combos", &R::combos),
        req("seismic", &R::seismic),
        req("wind", &R::wind),
        req("modal", &R::modal),
        req("design", &R::design),
        opt("grid_names", &R::grid_names, Names{}).as_tuple(),
        opt("name_at", &R::name_at, NamesAt{}).as_tuple(),
        opt("units", &R::units, Units::SI),
        opt("groups", &R::groups, std::vector<Group>{}).unhashed(),
        opt("hidden", &R::hidden, Group{}).unhashed(),
        opt("combo_settings", &R::combo_settings, ComboSettings{true, true, true, true}),
        opt("sdl_breakdown", &R::sdl_breakdown, std::vector<SdlItem>{}),
        opt("level_defs", &R::level_defs, std::vector<double>{}).in("m", field_ranges::from(-1e7, 1e7)),
        opt("grid_defs", &R::grid_defs, Defs{}).as_tuple().in("m", field_ranges::from(-1e7, 1e7)),
        opt("roof", &R::roof, std::nullopt),
        opt("timber", &R::timber, std::vector<TimberRef>{}),
        opt("wall_notes", &R::wall_notes, std::vector<std::string>{}),
        opt("aux_grids", &R::aux_grids, std::vector<AuxGrid>{}),
    };
    return t;
}

#undef TAVIK_RECORD

// These checks run at compile time although rows() is not constexpr, so they can use the type of a
// table but not its contents: a missing row is found, a wrong key or range is not. They have to
// stand after the tables, because the return type of rows() is deduced from its body. A new record
// needs its own line here, or nothing in this list checks it.
static_assert(fields_complete<Vec3>());
static_assert(fields_complete<ProjectInfo>());
static_assert(fields_complete<Material>());
static_assert(fields_complete<shape::Rect>());
static_assert(fields_complete<shape::Circle>());
static_assert(fields_complete<shape::IShape>());
static_assert(fields_complete<shape::Pipe>());
static_assert(fields_complete<shape::Box>());
static_assert(fields_complete<shape::Channel>());
static_assert(fields_complete<shape::Angle>());
static_assert(fields_complete<shape::Tee>());
static_assert(fields_complete<shape::General>());
static_assert(fields_complete<Rebar>());
static_assert(fields_complete<FrameSection>());
static_assert(fields_complete<SlabType>());
static_assert(fields_complete<Foundation>());
static_assert(fields_complete<PJoint>());
static_assert(fields_complete<PFrame>());
static_assert(fields_complete<Opening>());
static_assert(fields_complete<PArea>());
static_assert(fields_complete<JointLoad>());
static_assert(fields_complete<DistributedLoad>());
static_assert(fields_complete<PointLoad>());
static_assert(fields_complete<FrameLoadEntry>());
static_assert(fields_complete<AreaLoad>());
static_assert(fields_complete<PCase>());
static_assert(fields_complete<combo_term::Case>());
static_assert(fields_complete<combo_term::Combo>());
static_assert(fields_complete<combo_term::Spectral>());
static_assert(fields_complete<ComboTermFactor>());
static_assert(fields_complete<PCombo>());
static_assert(fields_complete<Group>());
static_assert(fields_complete<SeismicInput>());
static_assert(fields_complete<SoilLayer>());
static_assert(fields_complete<SoilData>());
static_assert(fields_complete<SeismicSettings>());
static_assert(fields_complete<WindSettings>());
static_assert(fields_complete<MassCase>());
static_assert(fields_complete<ModalSettings>());
static_assert(fields_complete<ComboSettings>());
static_assert(fields_complete<DesignPrefs>());
static_assert(fields_complete<RoofDef>());
static_assert(fields_complete<TimberRef>());
static_assert(fields_complete<AuxGrid>());
static_assert(fields_complete<NameAt>());
static_assert(fields_complete<SdlItem>());
static_assert(fields_complete<Project>());

// A record with a field table (a type the walkers take apart row by row).
template <class T>
concept StoredRecord = requires {
    Fields<T>::form;
};

}  // namespace tavik

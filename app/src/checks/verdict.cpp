/*
 * Gathers the design checks that fail into one flat list of records and words that list for status
 * lines and tables. `failing_records` runs one collector per group of results, each appending
 * through a shared `Collect`, and then sorts by kind. A record carries a reason, a ratio and,
 * where there is one, the frame, area or joint it belongs to; failures without a ratio carry NaN.
 * The tallies and texts further down work from the records alone, and the table `k_kinds` supplies
 * their words and decides which kinds are counted or fixed automatically.
 */
#include "checks/verdict.hpp"

#include "base/format.hpp"
#include "base/job_context.hpp"
#include "detailing/footing_detail.hpp"
#include "detailing/member_bars.hpp"
#include "project/names.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

namespace tavik {

namespace {

// The ratio of a failure that is only pass or fail. `worst_first` puts such records after those
// with a number.
constexpr double k_nan = std::numeric_limits<double>::quiet_NaN();

bool over_one(double r) { return r > 1.0; }  // NaN is never over

struct KindRow {
    FailKind kind;
    const char* word;   // in the status line
    const char* title;  // in a table
    const char* word_en;
    const char* title_en;
    // Whether texts put the number of records before the word; drift, for example, is named
    // without one.
    bool counted;
    bool fixed;  // the automatic fix changes it
};
// Indexed directly by the value of `FailKind`, so the rows must follow the order of the enum.
constexpr std::array<KindRow, k_fail_kinds> k_kinds{{
    {FailKind::Beam, "balok", "Balok", "beams", "Beam", true, true},
    {FailKind::Column, "kolom", "Kolom", "columns", "Column", true, true},
    {FailKind::Steel, "batang baja", "Baja", "steel members", "Steel", true, true},
    {FailKind::Timber, "batang kayu", "Kayu", "timber members", "Timber", true, true},
    {FailKind::ColdFormed, "batang baja ringan", "Baja ringan", "cold-formed members", "Cold-formed", true, false},
    {FailKind::CircularColumn, "kolom bulat", "Kolom bulat", "circular columns", "Circular column", true, true},
    {FailKind::CouplingBeam, "balok kopel", "Balok kopel", "coupling beams", "Coupling beam", true, true},
    {FailKind::DeepBeam, "balok tinggi", "Balok tinggi", "deep beams", "Deep beam", true, true},
    {FailKind::Slab, "pelat", "Pelat", "slabs", "Slab", true, true},
    {FailKind::Wall, "dinding", "Dinding", "walls", "Wall", true, true},
    {FailKind::BoundaryElement, "elemen batas dinding", "Elemen batas dinding", "wall boundary elements",
     "Wall boundary element", true, false},
    {FailKind::Footing, "pondasi", "Pondasi", "footings", "Footing", true, true},
    {FailKind::CombinedFooting, "pondasi gabungan", "Pondasi gabungan", "combined footings", "Combined footing", true,
     true},
    {FailKind::Dowel, "stek kolom", "Stek kolom di pondasi", "column dowels", "Column dowels in footing", true, true},
    {FailKind::Raft, "pelat rakit", "Pelat rakit", "raft", "Raft", false, false},
    {FailKind::Punching, "geser pons", "Geser pons", "punching shear", "Punching shear", true, false},
    {FailKind::Collector, "kolektor", "Kolektor", "collectors", "Collector", true, false},
    {FailKind::Diaphragm, "diafragma", "Diafragma", "diaphragms", "Diaphragm", true, true},
    {FailKind::Drift, "simpangan", "Simpangan antar tingkat", "drift", "Storey drift", false, false},
    {FailKind::Stability, "stabilitas", "Stabilitas θ", "stability", "Stability θ", false, false},
    {FailKind::JointShear, "hubungan balok-kolom", "Geser hubungan balok-kolom", "beam-column joints",
     "Beam-column joint shear", true, false},
    {FailKind::StrongColumn, "kolom kuat-balok lemah", "Kolom kuat – balok lemah", "strong column-weak beam",
     "Strong column – weak beam", true, false},
    {FailKind::Connection, "sambungan", "Sambungan", "connections", "Connection", true, false},
    {FailKind::SeismicSteel, "ketentuan seismik baja", "Ketentuan seismik baja", "seismic steel provisions",
     "Seismic steel provisions", true, true},
    {FailKind::TimberConnection, "sambungan kayu", "Sambungan kayu", "timber connections", "Timber connection", true,
     false},
    {FailKind::Irregularity, "ketidakberaturan", "Ketidakberaturan", "irregularity", "Irregularity", false, false},
    {FailKind::SeismicSystem, "sistem gempa", "Sistem penahan gempa", "seismic system",
     "Seismic force-resisting system", false, false},
    {FailKind::Checklist, "butir checklist", "Butir checklist", "checklist rows", "Checklist row", true, false},
}};

// Checked while compiling: a row out of order stops the build, and so does a missing one, because
// its zero-filled place would hold the first kind again. The last line ties the count to
// `Checklist`, so a new kind goes before it and gets its row at the same position.
constexpr bool in_kind_order() {
    for (std::size_t k = 0; k < k_kinds.size(); ++k)
        if (std::size_t(k_kinds[k].kind) != k) return false;
    return std::size_t(FailKind::Checklist) + 1 == k_fail_kinds;
}
static_assert(in_kind_order());

// Reads without a range check; the assertion above is what makes the index match the row.
const KindRow& row_of(FailKind k) { return k_kinds[std::size_t(k)]; }

// The first sentence of a design note, at most about 90 characters, cut at a space.
std::string short_note(std::string_view note) {
    while (!note.empty() && note.front() == ' ') note.remove_prefix(1);
    // Only a full stop followed by a space ends the sentence, so a decimal point inside a number
    // does not cut the note.
    if (const auto dot = note.find(". "); dot != std::string_view::npos) note = note.substr(0, dot);
    if (!note.empty() && note.back() == '.') note.remove_suffix(1);
    if (note.size() > 90) {
        // Looks for the last space at or before position 90, so that the cut falls between words;
        // the ellipsis marks that text was dropped.
        const auto space = note.rfind(' ', 90);
        note = note.substr(0, space == std::string_view::npos ? 90 : space);
        return std::string(note) + " …";
    }
    return std::string(note);
}

// "geser 1,20; lentur 1,05": the named ratios above 1.
std::string over_ratios(std::initializer_list<std::pair<const char*, double>> parts) {
    // Stays empty when no ratio is above 1, which callers use to fall back to another reason.
    std::string s;
    for (const auto& [name, r] : parts)
        if (over_one(r)) s += (s.empty() ? "" : "; ") + std::string(name) + " " + fixed(r, 2);
    return s;
}

std::string joint_name(std::size_t joint) { return "J" + one_based(joint); }

// What the collectors share: the inputs and the list they append to. The helpers differ in which
// index they fill in (frame, area, joint or none), and this is how a reader of a record gets back
// to the element. They are const and still append, because `out` is a reference; the list must
// outlive the object.
struct Collect {
    const Project& p;
    const DesignResults& d;
    std::vector<FailingRecord>& out;

    // Empty for a frame without a design type, so the record is still made.
    std::string mark(std::size_t frame) const {
        const auto t = design_type_name(d.types, frame);
        return t ? *t : std::string();
    }
    void member(FailKind k, std::size_t frame, double ratio, std::string reason) const {
        out.push_back({k, member_name(d.types, frame), mark(frame), std::move(reason), ratio, frame, {}, {}});
    }
    void area(FailKind k, std::size_t a, std::string_view type, double ratio, std::string reason) const {
        out.push_back({k, area_name(type, a), std::string(type), std::move(reason), ratio, {}, a, {}});
    }
    void joint(FailKind k, std::string name, std::size_t j, double ratio, std::string reason) const {
        out.push_back({k, std::move(name), {}, std::move(reason), ratio, {}, {}, j});
    }
    void check(FailKind k, std::string name, double ratio, std::string reason) const {
        out.push_back({k, std::move(name), {}, std::move(reason), ratio, {}, {}, {}});
    }
};

// The note goes through `short_note`, so a long list of ratios passed as the note is shortened
// too; the fallback is used as it stands.
std::string reason_or(std::string_view note, std::string fallback) {
    std::string s = short_note(note);
    return s.empty() ? fallback : s;
}

// One record for each member with a ratio above 1; a NaN ratio gives none. The design's own note
// is preferred as the reason, and the fixed text or the named ratios serve when it is empty.
void member_records(const Collect& c) {
    const DesignResults& d = c.d;
    for (const BeamDesign& b : d.beams)
        if (over_one(b.ratio)) c.member(FailKind::Beam, b.frame, b.ratio, reason_or(b.note, "kekuatan penampang"));
    for (const ColumnDesign& k : d.columns)
        if (over_one(k.ratio)) c.member(FailKind::Column, k.frame, k.ratio, reason_or(k.note, "interaksi P–M"));
    for (const SteelMemberDesign& s : d.steel)
        if (over_one(s.ratio))
            c.member(FailKind::Steel, s.frame, s.ratio,
                     reason_or(s.note, over_ratios({{"P–M", s.ratio_pm}, {"geser", s.ratio_v}})));
    for (const TimberMemberDesign& t : d.timber)
        if (over_one(t.ratio)) c.member(FailKind::Timber, t.frame, t.ratio, reason_or(t.note, t.check));
    for (const ColdFormedDesign& t : d.cold_formed)
        if (over_one(t.ratio)) c.member(FailKind::ColdFormed, t.frame, t.ratio, reason_or(t.note, "profil pemasok"));
    for (const CircularColumnDesign& k : d.circular_columns)
        if (over_one(k.ratio)) c.member(FailKind::CircularColumn, k.frame, k.ratio, reason_or(k.note, "interaksi P–M"));
    for (const CouplingBeamDesign& k : d.coupling_beams) {
        if (!over_one(k.ratio)) continue;
        const std::string why = "Vu " + fixed(k.vu, 0) + " kN > φVn " + fixed(k.phi_vn, 0) + " kN";
        // A coupling beam may be modelled as a frame or as a wall area. The frame is tried first;
        // without either index the record has only its label.
        if (k.frame)
            c.member(FailKind::CouplingBeam, *k.frame, k.ratio, why);
        else if (k.area)
            c.out.push_back({FailKind::CouplingBeam, k.label, {}, why, k.ratio, {}, *k.area, {}});
        else
            c.check(FailKind::CouplingBeam, k.label, k.ratio, why);
    }
    for (const DeepBeamCheck& k : d.deep_beams)
        if (over_one(k.ratio)) c.member(FailKind::DeepBeam, k.frame, k.ratio, reason_or(k.note, "strut-and-tie"));
}

void area_records(const Collect& c, const Detailing* det) {
    const DesignResults& d = c.d;
    // Finds the mark of the type that lists this area, or an empty text. It needs the detailing,
    // so callers pass an empty mark themselves when `det` is null.
    const auto mark_of = [](const auto& types, std::size_t a) -> std::string {
        for (const auto& t : types)
            if (std::find(t.areas.begin(), t.areas.end(), a) != t.areas.end()) return t.mark;
        return {};
    };
    for (const SlabDesign& s : d.slabs) {
        const double r = std::max(s.ratio, s.ratio_t);  // NaN-safe: a NaN strength keeps the thickness's
        if (!over_one(s.ratio) && !over_one(s.ratio_t)) continue;
        std::string why = over_ratios({{"lentur", s.ratio}});
        if (over_one(s.ratio_t)) why += (why.empty() ? "" : "; ") + std::string("tebal < t min");
        // With a NaN strength ratio std::max returns NaN, since it keeps its first argument when
        // the comparison is false; the larger value is therefore used only when the strength ratio
        // itself is above 1. Ratios 1.2 and 1.3 report 1.3, and NaN and 1.3 also report 1.3.
        c.area(FailKind::Slab, s.area, det ? mark_of(det->slabs, s.area) : "", over_one(s.ratio) ? r : s.ratio_t, why);
    }
    for (const WallDesign& w : d.walls) {
        const std::string type = det ? mark_of(det->walls, w.area) : std::string();
        if (over_one(w.ratio))
            c.area(FailKind::Wall, w.area, type, w.ratio,
                   reason_or(over_ratios({{"geser", w.ratio_shear}, {"aksial–lentur", w.ratio_pm}}),
                             reason_or(w.notes, "kekuatan dinding")));
        // Apart from the wall's strength, so one wall can give two records, one of each kind.
        if (!w.boundary || !w.boundary->required) continue;
        const BoundaryElement& be = *w.boundary;
        // The small tolerance keeps equal amounts from counting as a shortage through rounding.
        const bool ash = be.ash_req > be.ash_prov + 1e-6;
        if (!be.thickness_ok || ash) {
            std::string why;
            if (!be.thickness_ok) why = "tebal < hu/16 (t min " + fixed(be.t_min, 0) + " mm)";
            if (ash) why += (why.empty() ? "" : "; ") + std::string("Ash kurang");
            // Thickness and ties share a single record. The ratio comes from the ties if they fall
            // short, for example 600 / 500 = 1.2; with only the thickness failing there is no
            // ratio and NaN is stored.
            c.area(FailKind::BoundaryElement, w.area, type, ash ? be.ash_req / std::max(be.ash_prov, 1e-9) : k_nan,
                   why);
        }
    }
}

// What of a footing's place fails, from its note: an overlap and a reach beyond the building line.
std::string placement_reasons(std::string_view note) {
    std::string s;
    // These phrases are searched in the note's own text, so they must stay the same as the wording
    // written there; otherwise the reason drops out without an error.
    if (note.find("bertumpuk") != std::string_view::npos) s = "bertumpuk";
    if (note.find("melewati garis bangunan") != std::string_view::npos)
        s += (s.empty() ? "" : "; ") + std::string("melewati garis bangunan");
    return s;
}

std::string joined_reasons(std::string a, const std::string& b) {
    if (a.empty()) return b;
    return b.empty() ? a : a + "; " + b;
}

// Single footings first, then combined footings, the raft and punching. A footing and its column
// dowels are judged by separate ratios and can each give a record for the same joint.
void footing_records(const Collect& c) {
    const DesignResults& d = c.d;
    for (const FoundationDesign& f : d.foundations) {
        // Skips the dowel record as well, since the combined footing brings its own.
        if (combined_footing_at(d, f.joint)) continue;  // listed with the combined footing that replaces it
        if (over_one(f.ratio)) {
            // A pile cap fails by other mechanisms than a footing on soil, so the presence of
            // `pile_cap` decides which ratios are named.
            std::string why = f.pile_cap ? over_ratios({{"tiang", f.pile_cap->ratio_pile},
                                                        {"pons kolom", f.pile_cap->ratio_punch_column},
                                                        {"pons tiang", f.pile_cap->ratio_punch_pile},
                                                        {"geser satu arah", f.pile_cap->ratio_one_way},
                                                        {"lentur", f.pile_cap->ratio_flexure}})
                                         : over_ratios({{"daya dukung tanah", f.ratio_soil},
                                                        {"geser", f.ratio_shear},
                                                        {"lentur", f.ratio_flexure},
                                                        {"terangkat", f.ratio_uplift}});
            why = joined_reasons(placement_reasons(f.note), why);
            if (over_one(f.ratio_dowel)) why += (why.empty() ? "" : "; ") + std::string("stek kolom");
            // If neither placement nor a single ratio explains the failure, the footing's note
            // gives the reason.
            c.joint(FailKind::Footing, joint_name(f.joint), f.joint, f.ratio, reason_or(why, short_note(f.note)));
        }
        if (over_one(f.ratio_dowel))
            c.joint(FailKind::Dowel, joint_name(f.joint), f.joint, f.ratio_dowel,
                    "kait stek kolom lebih panjang dari tebal di atas tulangan bawah");
    }
    for (const CombinedFootingDesign& k : d.combined_footings) {
        const std::string name = joint_name(k.joint_a) + "–" + joint_name(k.joint_b);
        // The name shows both joints, but the record's joint index is `joint_a` only. The pressure
        // against qa is the reason when neither placement nor a ratio above 1 gives one.
        if (over_one(k.ratio))
            c.joint(
                FailKind::CombinedFooting, name, k.joint_a, k.ratio,
                reason_or(joined_reasons(placement_reasons(k.note), over_ratios({{"daya dukung tanah", k.ratio_soil},
                                                                                 {"geser", k.ratio_shear},
                                                                                 {"lentur", k.ratio_flexure},
                                                                                 {"terangkat", k.ratio_uplift}})),
                          "q " + fixed(k.q, 0) + " kPa / qa " + fixed(k.qa, 0) + " kPa"));
        if (over_one(k.ratio_dowel))
            c.joint(FailKind::Dowel, name, k.joint_a, k.ratio_dowel,
                    "kait stek kolom lebih panjang dari tebal di atas tulangan bawah");
    }
    if (d.raft && over_one(d.raft->ratio))
        c.check(FailKind::Raft, "Pelat rakit", d.raft->ratio,
                "q " + fixed(d.raft->pressure, 0) + " kPa > qa " + fixed(d.raft->qa, 0) + " kPa");
    for (const PunchingCheck& k : d.punching)
        if (over_one(k.ratio))
            c.joint(FailKind::Punching, joint_name(k.joint), k.joint, k.ratio,
                    "vu " + fixed(k.vu, 2) + " MPa > φvc " + fixed(k.phi_vc, 2) + " MPa (" + k.location + ")");
}

// Anything other than Y is written as X.
std::string direction_text(char32_t d) { return d == U'Y' ? "Y" : "X"; }

void lateral_records(const Collect& c) {
    const DesignResults& d = c.d;
    if (d.diaphragm) {
        for (const CollectorCheck& k : d.diaphragm->collectors) {
            if (!over_one(k.ratio)) continue;
            // The smaller of the two strengths is shown, as it is the one exceeded first.
            const double strength = std::min(k.strengths[0], k.strengths[1]);
            const std::string why = "gaya kolektor " + fixed(k.force, 0) + " kN > kuat " + fixed(strength, 0) +
                                    " kN (z = " + fixed(k.level, 2) + " m, arah " + direction_text(k.direction) + ")";
            // A collector without a frame member is named by its level instead.
            if (k.member)
                c.member(FailKind::Collector, *k.member, k.ratio, why);
            else
                c.check(FailKind::Collector, "z = " + fixed(k.level, 2) + " m", k.ratio, why);
        }
        for (const DiaphragmStorey& s : d.diaphragm->storeys)
            if (over_one(s.ratio))
                c.check(FailKind::Diaphragm, "z = " + fixed(s.level, 2) + " m arah " + direction_text(s.direction),
                        s.ratio, "vu " + fixed(s.vu, 1) + " kN/m > φvn " + fixed(s.phi_vn, 1) + " kN/m");
    }
    // storey drift: the worst storey of each case
    for (const char* name : {"EX", "EY", "RSX", "RSY"}) {
        const DriftRow* worst = nullptr;
        double r = 0.0;
        for (const DriftRow& row : d.drift) {
            if (row.case_ != name) continue;
            const double q = row.drift_mm / std::max(row.allow_mm, 1e-9);
            // The first row is taken whatever its value, and on a tie the later row replaces it. A
            // drift of 24 mm against 20 mm allowed gives 1.2, and the case is reported once, with
            // the level of that storey.
            if (!worst || q >= r) worst = &row, r = q;
        }
        if (worst && over_one(r))
            c.check(FailKind::Drift, name, r,
                    "Δ " + fixed(worst->drift_mm, 1) + " mm > Δa " + fixed(worst->allow_mm, 1) +
                        " mm (z = " + fixed(worst->z, 2) + " m)");
    }
    for (const JointCheck& j : d.joint_checks) {
        const std::string name = joint_name(j.joint) + " arah " + std::string(1, j.beam_dir == 'Y' ? 'Y' : 'X');
        if (over_one(j.shear_ratio))
            c.joint(FailKind::JointShear, name, j.joint, j.shear_ratio,
                    "Vj " + fixed(j.vj, 0) + " kN > φVn " + fixed(j.phi_vn, 0) + " kN");
        // Here a small value is the bad one, so the ratio is turned over to make failures exceed 1
        // like the others: 0.96 is reported as 1.2 / 0.96 = 1.25. The floor guards against
        // division by zero.
        if (j.scwb_ratio < 1.2)
            c.joint(FailKind::StrongColumn, name, j.joint, 1.2 / std::max(j.scwb_ratio, 1e-9),
                    "ΣMnc/ΣMnb = " + fixed(j.scwb_ratio, 2) + " < 1,2");
    }
}

// Shear tabs, end plates and base plates append directly, because their records need an end in the
// name or a joint beside the frame, which `Collect::member` cannot give. The rest use it.
void connection_records(const Collect& c) {
    const ConnectionResults& k = c.d.connections;
    // Both cases of the letter j mean end j; any other character is written as i.
    const auto end = [](char e) { return std::string(" ujung ") + (e == 'j' || e == 'J' ? "j" : "i"); };
    for (const ShearTabConnection& t : k.shear_tabs)
        if (t.designed && over_one(t.ratio))
            c.out.push_back({FailKind::Connection,
                             member_name(c.d.types, t.beam) + end(t.end),
                             c.mark(t.beam),
                             "sambungan geser pelat tunggal",
                             t.ratio,
                             t.beam,
                             {},
                             {}});
    for (const EndPlateConnection& t : k.end_plates)
        if (over_one(t.ratio))
            c.out.push_back({FailKind::Connection,
                             member_name(c.d.types, t.beam) + end(t.end),
                             c.mark(t.beam),
                             "sambungan momen pelat ujung 4E",
                             t.ratio,
                             t.beam,
                             {},
                             {}});
    for (const BasePlateDesign& t : k.base_plates)
        if (over_one(t.ratio))
            c.out.push_back({FailKind::Connection,
                             member_name(c.d.types, t.column),
                             c.mark(t.column),
                             "pelat dasar dan baut angkur",
                             t.ratio,
                             t.column,
                             {},
                             t.joint});
    for (const GussetConnection& t : k.gussets)
        if (over_one(t.ratio)) c.member(FailKind::Connection, t.brace, t.ratio, "pelat buhul bresing");
    for (const SeismicSteelCheck& t : k.seismic_checks)
        if (!t.ok)
            c.member(FailKind::SeismicSteel, t.element, k_nan,
                     t.title + " " + fixed(t.value, 2) + ", batas " + fixed(t.limit, 2) + " (" + t.clause + ")");
    for (const TimberConnectionDesign& t : c.d.timber_connections)
        if (over_one(t.ratio)) c.member(FailKind::TimberConnection, t.frame, t.ratio, reason_or(t.text, t.mode));
}

bool starts(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Rows that restate a list of records above, left out of the checklist's own records.
bool stated_by_records(const ComplianceItem& i) {
    // Compared as prefixes, so "§9.9" also covers "§9.9.1". An entry hides each failed row whose
    // clause starts with it; add one only if a collector above already reports that failure, or it
    // vanishes from the list.
    static constexpr std::array<std::string_view, 17> k_stated = {
        "§9, §10, §22", "§18.7.3.2", "§18.8.4",  "§11.5.4",  "§18.10.6", "§18.7.6",  "§22.6", "SNI 8460", "SNI 7971",
        "§9.9",         "§18.10.7",  "SNI 1729", "SNI 7972", "SNI 7860", "§8.3.1.2", "§25.4", "§7.8.6"};
    return std::any_of(k_stated.begin(), k_stated.end(), [&](std::string_view c) { return starts(i.clause, c); });
}

void checklist_records(const Collect& c, std::span<const ComplianceItem> checklist) {
    for (const ComplianceItem& i : checklist) {
        if (i.verdict != ComplianceVerdict::Fail || stated_by_records(i)) continue;
        std::string why = i.value;
        // A dash stands for no requirement and is left out.
        if (!i.requirement.empty() && i.requirement != "—") why += "; syarat " + i.requirement;
        FailKind kind = FailKind::Checklist;
        std::string name = i.title;
        // The clause decides the kind, and rows that match none of these stay `Checklist`.
        if (starts(i.clause, "§7.8.7")) {
            kind = FailKind::Stability;
            // The kind's title already says what fails, so only the direction is kept as the name:
            // a title ending in "arah X" becomes "arah X". The next line does the same for English
            // titles.
            if (const auto at = name.find("arah "); at != std::string::npos) name = name.substr(at);
            if (const auto at = name.find("direction "); at != std::string::npos) name = name.substr(at);
        } else if (starts(i.clause, "Tabel 13") || starts(i.clause, "Tabel 14") || starts(i.clause, "§7.3.3")) {
            kind = FailKind::Irregularity;
        } else if (starts(i.clause, "Tabel 12")) {
            kind = FailKind::SeismicSystem;
        }
        c.check(kind, std::move(name), k_nan, std::move(why));
    }
}

}  // namespace

// The order within a kind is that of the collectors, since the sort is stable. Sorting is needed
// because they mix kinds, for example a footing followed by its dowels, then the next footing. The
// detailing may be absent, which leaves the slab and wall marks empty.
std::vector<FailingRecord> failing_records(const Project& p, const DesignResults& d,
                                           std::span<const ComplianceItem> checklist) {
    std::vector<FailingRecord> out;
    const Collect c{p, d, out};
    member_records(c);
    area_records(c, d.detailing.get());
    footing_records(c);
    lateral_records(c);
    connection_records(c);
    checklist_records(c, checklist);
    std::stable_sort(out.begin(), out.end(),
                     [](const FailingRecord& a, const FailingRecord& b) { return a.kind < b.kind; });
    return out;
}

const char* fail_kind_word(FailKind k, bool english) { return english ? row_of(k).word_en : row_of(k).word; }
const char* fail_kind_title(FailKind k, bool english) { return english ? row_of(k).title_en : row_of(k).title; }
bool counted_kind(FailKind k) { return row_of(k).counted; }
bool fixed_automatically(FailKind k) { return row_of(k).fixed; }

// Counts into one slot per kind, so the records may come in any order; the result follows the enum
// and leaves out kinds without records.
std::vector<FailTally> fail_tallies(std::span<const FailingRecord> records) {
    std::array<std::size_t, k_fail_kinds> n{};
    for (const FailingRecord& r : records) ++n[std::size_t(r.kind)];
    std::vector<FailTally> out;
    for (std::size_t k = 0; k < k_fail_kinds; ++k)
        if (n[k] > 0) out.push_back({FailKind(k), n[k]});
    return out;
}

namespace {

// Joins the kinds that `keep` accepts. Three beams, one slab and two drift records give "3 balok,
// 1 pelat, simpangan", the last without a number because drift is not a counted kind. `keep` is a
// plain function pointer, so a lambda passed here cannot capture.
std::string kinds_text(std::span<const FailingRecord> records, bool (*keep)(FailKind), bool english = false) {
    std::string s;
    for (const FailTally& t : fail_tallies(records)) {
        if (!keep(t.kind)) continue;
        s += s.empty() ? "" : ", ";
        if (counted_kind(t.kind)) s += std::to_string(t.n) + " ";
        s += fail_kind_word(t.kind, english);
    }
    return s;
}

}  // namespace

std::string failing_kinds_text(std::span<const FailingRecord> records, bool english) {
    return kinds_text(
        records, [](FailKind) { return true; }, english);
}

std::string design_status_text(std::span<const FailingRecord> records) {
    // No failures give an empty text, not a heading with nothing after it.
    if (records.empty()) return {};
    return "DESAIN BELUM LULUS — " + failing_kinds_text(records);
}

std::string not_fixed_text(std::span<const FailingRecord> records) {
    // The kind words follow the job's language, so that they match the lead-in that `job_text`
    // returns.
    const bool english = job_lang() == Lang::En;
    const std::string s = kinds_text(
        records, [](FailKind k) { return !fixed_automatically(k); }, english);
    return s.empty() ? s : job_text("tidak dapat diperbaiki otomatis: ", "cannot be fixed automatically: ") + s;
}

// Returns a sorted copy; the caller's records keep their order. Ratios 1.05, NaN and 1.4 come out
// as 1.4, 1.05, NaN.
std::vector<FailingRecord> worst_first(std::span<const FailingRecord> records) {
    std::vector<FailingRecord> out(records.begin(), records.end());
    std::stable_sort(out.begin(), out.end(), [](const FailingRecord& a, const FailingRecord& b) {
        // NaN is sorted out before the ratios are compared, because a plain comparison with it is
        // false both ways and would break the ordering that std::stable_sort requires. Two NaN
        // records count as equal and keep their order.
        const bool ra = !std::isnan(a.ratio), rb = !std::isnan(b.ratio);
        if (ra != rb) return ra;
        return ra && a.ratio > b.ratio;
    });
    return out;
}

}  // namespace tavik

/*
 * Checks that the hooked column dowels develop within the depth of their footing, and groups the
 * designed footings into drawable types. check_footing_dowels writes the dowel ratios, notes and
 * remedies into the design records; detail_footings then reads those records, so a dowel failure
 * shows in a type only when the check has run before. Both go through check_dowels, which takes
 * the bar from the column on the joint and the depth from the footing. A footing under a combined
 * footing takes its dowel check from the combined one and gets no type.
 */
#include "detailing/footing_detail.hpp"

#include "base/format.hpp"
#include "design/footing.hpp"
#include "detailing/development.hpp"
#include "project/member_queries.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

namespace {

constexpr double k_max_bar_spaces = 10000.0;  // far beyond any footing that fits a sheet
// Stands in for a division by zero or by a negative depth, so the ratio stays finite and still
// reads as a clear failure.
constexpr double k_unbounded = 9.9;
constexpr double k_edge = 75.0;  // mm, end cover of the mat bars in plan

// False for NaN and infinity as well as for zero and negative values, so one test screens a size
// before it is used.
bool positive(double v) { return v > 0.0 && std::isfinite(v); }

std::vector<std::size_t> frames_at(const Project& p, std::size_t joint) {
    std::vector<std::size_t> out;
    for (std::size_t k = 0; k < p.frames.size(); ++k)
        if (p.frames[k].i == joint || p.frames[k].j == joint) out.push_back(k);
    return out;
}

// The first vertical frame at the joint: the column the footing carries.
std::optional<std::size_t> column_at(const Project& p, std::size_t joint) {
    // Frames are tried in project order, so where a column also continues below the joint the
    // lower index wins. The section index is tested before is_vertical is called.
    for (std::size_t k : frames_at(p, joint))
        if (p.frames[k].section < p.sections.size() && is_vertical(p, k).first) return k;
    return std::nullopt;
}

// The hooks' development against the depth above the bottom mat (SNI 2847:2019 §25.4.3.1).
DowelCheck dowel_check(double db, double fc, double fy, double available) {
    DowelCheck r;
    r.db = db;
    r.fc = fc;
    r.ldh = development_length(db, fc, fy).ldh;
    r.available = available;
    // With ldh 300 mm and 400 mm available the ratio is 0.75; above 1 the dowels do not develop.
    r.ratio = available > 0.0 ? r.ldh / available : k_unbounded;
    return r;
}

std::string dowel_note(const DowelCheck& c) {
    return "stek kolom D" + fixed(c.db, 0) + ": ldh " + fixed(c.ldh, 0) + " mm > " +
           fixed(std::max(c.available, 0.0), 0) + " mm tersedia — pertebal pondasi";
}

// Only the depth mends dowels that do not develop: the plan does not enter ldh.
std::string depth_remedy(const DowelCheck& c) {
    // Rounded up to a whole millimetre, so that the advised thickening is not short: ldh 382.4
    // with 350 available asks for 33 mm.
    return "pertebal pondasi paling sedikit " + fixed(std::ceil(c.ldh - std::max(c.available, 0.0)), 0) +
           " mm (kait stek kolom D" + fixed(c.db, 0) + ": ldh " + fixed(c.ldh, 0) + " mm, tersedia " +
           fixed(std::max(c.available, 0.0), 0) + " mm)";
}

void add_remedy(std::string& to, const std::string& more) {
    // Text already present is not added again. Two columns of one combined footing with equal bars
    // and depth give the same advice, which then appears once.
    if (to.find(more) != std::string::npos) return;
    to = to.empty() ? more : to + "; " + more;
}

// `across` is the footing size at right angles to the bars. For 2000 mm at 150 spacing the span is
// 1850, which takes 13 spaces and so 14 bars. A count of 0 marks a mat that cannot be drawn.
MatBars mat(double d, double s, double across) {
    const auto n = footing_bar_spaces(across - 2.0 * k_edge, s);
    return {d, s, n ? std::uint32_t(*n + 1) : 0u};
}

bool near(double a, double b, double tol) { return std::abs(a - b) < tol; }

// The count is left out because it follows from the spacing and the footing size, which same_type
// compares as well.
bool same_bars(const MatBars& a, const MatBars& b) { return near(a.d, b.d, 0.1) && near(a.s, b.s, 1.0); }

// Lengths are compared within 1 mm, but z_top is in metres, so its 1e-4 is 0.1 mm. Failures are
// compared just by presence: footings that fail for different reasons can share a type, which
// keeps the text of its first footing.
bool same_type(const FootingType& a, const FootingType& b) {
    return a.pile_cap == b.pile_cap && a.n_piles == b.n_piles && near(a.size_x, b.size_x, 1.0) &&
           near(a.size_y, b.size_y, 1.0) && near(a.h, b.h, 1.0) && same_bars(a.along_x, b.along_x) &&
           same_bars(a.along_y, b.along_y) && same_bars(a.top, b.top) && near(a.dowel_d, b.dowel_d, 0.1) &&
           a.n_dowels == b.n_dowels && near(a.z_top, b.z_top, 1e-4) && a.failure.empty() == b.failure.empty();
}

// The type a footing record gives, without its mark and members.
// Why a footing record fails, with what it needs: its advice, else its notes.
std::string failure_of(const FoundationDesign& f) {
    // A NaN ratio counts as a failure and is printed as a dash; a ratio of exactly 1 passes.
    if (!(f.ratio > 1.0) && !std::isnan(f.ratio)) return {};
    const std::string why = "rasio " + (std::isnan(f.ratio) ? std::string("-") : fixed(f.ratio, 2));
    return why + ": " + (f.remedy.empty() ? f.note : f.remedy);
}

FootingType type_of_record(const FoundationDesign& f, double dowel_d, std::uint32_t n_dowels) {
    FootingType t;
    t.dowel_d = dowel_d;
    t.n_dowels = n_dowels;
    t.z_top = f.z_top;
    t.z_bottom = f.z_bottom;
    t.soil_depth = f.soil_depth;
    t.failure = failure_of(f);
    if (f.pile_cap) {
        const PileCapDesign& c = *f.pile_cap;
        t.pile_cap = true;
        t.size_x = c.l_mm;  // the cap's extent along x
        t.size_y = c.b_mm;
        t.h = c.h_mm;
        t.n_piles = c.n_piles;
        // Bars lying along x are spread over the y size, and the other way round, so the sizes
        // must be set before the mats are counted.
        t.along_x = mat(c.bar_x_d, c.bar_x_s, t.size_y);
        t.along_y = mat(c.bar_y_d, c.bar_y_s, t.size_x);
        if (positive(f.top_bar_d) && positive(f.top_bar_s)) t.top = mat(f.top_bar_d, f.top_bar_s, t.size_x);
        if (!positive(t.size_x) || !positive(t.size_y) || !positive(t.h) || c.n_piles == 0 || t.along_x.count == 0 ||
            t.along_y.count == 0)
            t.not_drawn = "ukuran, jarak tulangan atau jumlah tiang";
        return t;
    }
    t.pile_cap = f.pile;  // pile data without its cap record
    // In a spread footing b lies along x, while in a pile cap l does; swapping them would turn the
    // mats of a rectangular footing.
    t.size_x = f.b_mm;
    t.size_y = f.l_mm;
    t.h = f.h_mm;
    t.n_piles = f.n_piles;
    t.along_x = mat(f.bar_d, f.bar_s, t.size_y);
    t.along_y = mat(f.bar_d, f.bar_s, t.size_x);
    if (positive(f.top_bar_d) && positive(f.top_bar_s)) t.top = mat(f.top_bar_d, f.top_bar_s, t.size_x);
    // A footing on piles reaches this point only without its cap record, so it is never drawn,
    // whatever its sizes.
    if (f.pile)
        t.not_drawn = "ukuran, jarak tulangan atau jumlah tiang";
    else if (!positive(t.size_x) || !positive(t.size_y) || !positive(t.h) || t.along_x.count == 0 ||
             t.along_y.count == 0)
        t.not_drawn = "ukuran atau jarak tulangan";
    return t;
}

}  // namespace

std::optional<std::size_t> footing_bar_spaces(double span, double sp) {
    if (!positive(sp) || !std::isfinite(span)) return std::nullopt;
    // enough spaces that none is wider than sp; a span a whole number of spacings within
    // rounding keeps that number
    const double n = std::max(std::ceil(span / sp - 1e-9), 2.0);
    // Also rejects an infinite quotient from a tiny spacing, before the cast to an integer that
    // could not hold it.
    if (!(n <= k_max_bar_spaces)) return std::nullopt;
    return static_cast<std::size_t>(n);
}

double dowel_bar_at(const Project& p, const DesignResults& d, std::size_t joint) {
    const std::optional<std::size_t> col = column_at(p, joint);
    if (!col) return p.design.d_column;
    // The type's bars come before the member's own, because a type may use a different bar size
    // from the one its member was designed with.
    for (const ColumnType& t : d.types.columns)
        if (std::find(t.members.begin(), t.members.end(), *col) != t.members.end() && positive(t.bar_dia))
            return t.bar_dia;
    for (const ColumnDesign& c : d.columns)
        if (c.frame == *col && positive(c.bar_d)) return c.bar_d;
    return p.design.d_column;
}

std::uint32_t dowel_count_at(const Project& p, const DesignResults& d, std::size_t joint) {
    // Returned without a column, and also when neither the type nor the design record holds a bar
    // count.
    constexpr std::uint32_t k_least = 4;
    const std::optional<std::size_t> col = column_at(p, joint);
    if (!col) return k_least;
    for (const ColumnType& t : d.types.columns)
        if (std::find(t.members.begin(), t.members.end(), *col) != t.members.end() && t.bar_count > 0)
            return t.bar_count;
    for (const ColumnDesign& c : d.columns)
        if (c.frame == *col && c.n_bars > 0) return c.n_bars;
    return k_least;
}

// Uses the type's governing dowel check, so the bar size, height and concrete are those of the
// member with the largest ratio. A negative height counts as zero, and the soil cover is turned
// from metres into millimetres.
double dowel_length(const FootingType& t, double fy) {
    const double db = t.dowels.db;
    return 12.0 * db + std::max(t.dowels.available, 0.0) + 1000.0 * k_soil_cover +
           development_length(db, t.dowels.fc, fy).lap_column;
}

// For a 500 mm footing with D16 bars both ways, 500 − 75 − 2·16 leaves 393 mm for the hook.
DowelCheck check_dowels(const Project& p, const DesignResults& d, const FoundationDesign& f) {
    // the hook rests on the bottom mat: two layers above the cover (a pile cap's mat above the pile heads)
    const double available = f.pile_cap ? f.pile_cap->h_mm - k_cap_mat_rise - f.pile_cap->bar_x_d - f.pile_cap->bar_y_d
                                        : f.h_mm - k_footing_cover - 2.0 * f.bar_d;
    return dowel_check(dowel_bar_at(p, d, f.joint), footing_concrete(p, frames_at(p, f.joint)), p.design.fy_main,
                       available);
}

// Works on its own copy and returns it, so the caller must assign the result back.
FoundationDesign with_dowel_check(const Project& p, const DesignResults& d, FoundationDesign f) {
    // not designed, or of no depth (the shear check names that): nothing to stand the dowels on
    if ((f.pile && !f.pile_cap) || !positive(f.pile_cap ? f.pile_cap->h_mm : f.h_mm)) return f;
    const DowelCheck c = check_dowels(p, d, f);
    f.ratio_dowel = c.ratio;
    if (!(c.ratio > 1.0)) return f;
    // A NaN ratio is left as it is, and failure_of later reports it as a failure.
    if (!std::isnan(f.ratio)) f.ratio = std::max(f.ratio, c.ratio);
    const std::string note = dowel_note(c);
    f.note = f.note.empty() ? note : f.note + "; " + note;
    // The cap record carries its own copy of the notes, kept equal to the footing's.
    if (f.pile_cap) f.pile_cap->notes = f.note;
    add_remedy(f.remedy, depth_remedy(c));
    return f;
}

// The pointer leads into d.combined_footings and holds as long as that vector is not resized.
const CombinedFootingDesign* combined_footing_at(const DesignResults& d, std::size_t joint) {
    for (const CombinedFootingDesign& c : d.combined_footings)
        if (c.joint_a == joint || c.joint_b == joint) return &c;
    return nullptr;
}

DowelCheck check_dowels(const Project& p, const DesignResults& d, const CombinedFootingDesign& c, std::size_t joint) {
    // the combined footing's concrete is the weaker of its columns'; its bottom mat the bars
    // along it and across it
    const double fc =
        std::min(footing_concrete(p, frames_at(p, c.joint_a)), footing_concrete(p, frames_at(p, c.joint_b)));
    return dowel_check(dowel_bar_at(p, d, joint), fc, p.design.fy_main,
                       c.h_mm - k_footing_cover - c.bar_bot_d - c.bar_tr_d);
}

CombinedFootingDesign with_dowel_check(const Project& p, const DesignResults& d, CombinedFootingDesign c) {
    if (!positive(c.h_mm)) return c;
    // Cleared first, so that the maximum over the two columns does not include a value from an
    // earlier check.
    c.ratio_dowel = 0.0;
    for (const std::size_t joint : {c.joint_a, c.joint_b}) {
        const DowelCheck r = check_dowels(p, d, c, joint);
        c.ratio_dowel = std::max(c.ratio_dowel, r.ratio);
        if (!(r.ratio > 1.0)) continue;
        if (!std::isnan(c.ratio)) c.ratio = std::max(c.ratio, r.ratio);
        // Joints are stored from 0 and named from 1 in the text.
        const std::string note = dowel_note(r) + " (joint " + std::to_string(joint + 1) + ")";
        c.note = c.note.empty() ? note : c.note + "; " + note;
        add_remedy(c.remedy, depth_remedy(r));
    }
    return c;
}

void check_footing_dowels(const Project& p, DesignResults& d) {
    // Combined footings go first, because the footings they replace copy their finished ratios in
    // the loop below.
    for (CombinedFootingDesign& c : d.combined_footings) c = with_dowel_check(p, d, c);
    // a footing replaced by a combined one is not built: it carries the combined footing's ratios
    for (FoundationDesign& f : d.foundations) {
        if (const CombinedFootingDesign* c = combined_footing_at(d, f.joint)) {
            f.ratio = c->ratio;
            f.ratio_dowel = c->ratio_dowel;
        } else {
            f = with_dowel_check(p, d, f);
        }
    }
}

FootingDetailing detail_footings(const Project& p, const DesignResults& d) {
    FootingDetailing out;
    out.type_of.assign(d.foundations.size(), k_no_footing_type);
    out.dowels.resize(d.foundations.size());
    std::size_t marked = 0;  // types that can be detailed are numbered, the others named by their joints
    for (std::size_t k = 0; k < d.foundations.size(); ++k) {
        const FoundationDesign& f = d.foundations[k];
        if (const CombinedFootingDesign* c = combined_footing_at(d, f.joint)) {
            // The dowels are recorded although the footing gets no type, so this list has an entry
            // for each foundation.
            out.dowels[k] = check_dowels(p, d, *c, f.joint);
            continue;
        }
        out.dowels[k] = check_dowels(p, d, f);
        FootingType t = type_of_record(f, out.dowels[k].db, dowel_count_at(p, d, f.joint));
        auto it =
            std::find_if(out.types.begin(), out.types.end(), [&](const FootingType& u) { return same_type(u, t); });
        if (it == out.types.end()) {
            // The number goes up just for types that can be drawn: a spread footing followed by a
            // pile cap gives P1 and PC2.
            if (t.not_drawn.empty()) t.mark = (t.pile_cap ? "PC" : "P") + std::to_string(++marked);
            t.first = k;
            t.dowels = out.dowels[k];
            out.types.push_back(std::move(t));
            // push_back may move the vector's storage, so the iterator is taken again before it is
            // used below.
            it = out.types.end() - 1;
        } else if (out.dowels[k].ratio > it->dowels.ratio) {
            // Only the dowel check moves to the worse member; `first` and the failure text stay
            // those of the footing that opened the type.
            it->dowels = out.dowels[k];
        }
        it->members.push_back(k);
        out.type_of[k] = std::size_t(it - out.types.begin());
    }
    return out;
}

}  // namespace tavik

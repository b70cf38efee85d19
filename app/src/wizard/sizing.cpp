/*
 * Sizes the members of a project by trial: rebuild the load combinations, check, enlarge what the
 * check flags, and repeat until nothing is flagged or the passes run out. The check is passed in
 * by the caller; analyse_and_design has the matching form and reduces a full analysis, design and
 * drift run to a few flags. Everything works on the one Project in place, and each round of growth
 * may merge sections and renumber them, so a section index held from before a round can be stale
 * afterwards.
 */
#include "wizard/sizing.hpp"

#include "analysis/build.hpp"
#include "analysis/combo_rebuild.hpp"
#include "base/job_context.hpp"
#include "checks/design_run.hpp"
#include "checks/irregular.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <variant>
#include <vector>

namespace tavik {

namespace {

const char* const k_times = "\u00d7";

// Rounds up to a multiple of 50. The small subtraction keeps a value that is a multiple up to
// rounding from jumping a whole step: 450 stays 450, while 451 gives 500.
double ceil50(double x) { return std::ceil(x / 50.0 - 1e-9) * 50.0; }

// A set, so that a section shared by many frames is grown once per round and not once per frame.
// Indices are taken as they are, so callers check them against the section list.
std::set<std::size_t> used_sections(const Project& p) {
    std::set<std::size_t> used;
    for (const PFrame& f : p.frames) used.insert(f.section);
    return used;
}

// Same kind and every dimension equal.
bool same_dims(const shape::Rect& a, const shape::Rect& b) { return a.b == b.b && a.h == b.h; }
bool same_dims(const shape::Circle& a, const shape::Circle& b) { return a.d == b.d; }
bool same_dims(const shape::IShape& a, const shape::IShape& b) {
    return a.h == b.h && a.bf == b.bf && a.tw == b.tw && a.tf == b.tf;
}
bool same_dims(const shape::Pipe& a, const shape::Pipe& b) { return a.d == b.d && a.t == b.t; }
bool same_dims(const shape::Box& a, const shape::Box& b) { return a.h == b.h && a.b == b.b && a.t == b.t; }
bool same_dims(const shape::Channel& a, const shape::Channel& b) {
    return a.h == b.h && a.b == b.b && a.tw == b.tw && a.tf == b.tf;
}
bool same_dims(const shape::Angle& a, const shape::Angle& b) { return a.h == b.h && a.b == b.b && a.t == b.t; }
bool same_dims(const shape::Tee& a, const shape::Tee& b) {
    return a.h == b.h && a.b == b.b && a.tw == b.tw && a.tf == b.tf;
}
bool same_dims(const shape::General& a, const shape::General& b) {
    return a.a_cm2 == b.a_cm2 && a.i33_cm4 == b.i33_cm4 && a.i22_cm4 == b.i22_cm4 && a.j_cm4 == b.j_cm4 && a.h == b.h &&
           a.b == b.b;
}

bool same_shape(const Shape& a, const Shape& b) {
    // Must come before the visit: std::get below throws when b holds another kind of shape than a.
    if (a.index() != b.index()) return false;
    return std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            return same_dims(x, std::get<T>(b));
        },
        a);
}

std::string mm(double v) { return shortest_decimal(v); }

}  // namespace

// A ratio of exactly 1.0 passes. Drift has a small tolerance, so a limit of 20 mm is exceeded only
// above 20.002 mm, and it is ignored altogether without seismic design.
SizingFlags sizing_flags(const DesignResults& d, std::span<const DriftRow> drift, bool seismic) {
    SizingFlags f;
    f.beams = std::any_of(d.beams.begin(), d.beams.end(), [](const BeamDesign& b) { return b.ratio > 1.0; });
    f.columns = std::any_of(d.columns.begin(), d.columns.end(), [](const ColumnDesign& c) { return c.ratio > 1.0; });
    f.joints = std::any_of(d.joint_checks.begin(), d.joint_checks.end(),
                           [](const JointCheck& j) { return j.shear_ratio > 1.0; });
    f.drift = seismic && std::any_of(drift.begin(), drift.end(),
                                     [](const DriftRow& r) { return r.drift_mm > 1.0001 * r.allow_mm; });
    f.slabs = std::any_of(d.slabs.begin(), d.slabs.end(), [](const SlabDesign& s) { return s.ratio > 1.0; });
    return f;
}

// An empty result means that the analysis failed, which is different from flags that are all
// clear. Drift rows are computed only with seismic design enabled.
std::optional<SizingFlags> analyse_and_design(const Project& p) {
    auto out = run_analysis(p);
    if (!out) return std::nullopt;
    const DesignResults d = run_design(p, *out);
    std::vector<DriftRow> drift;
    if (p.seismic.enabled) drift = storey_drift_rows(p, out->analysis_results.sets);
    return sizing_flags(d, drift, p.seismic.enabled);
}

// Keeps the first of each group of equal sections in the old order and points the frames at it.
// With sections A, B, A, C the map is 0, 1, 0, 2 and three sections remain. Name and material must
// match as well as the shape.
void merge_identical_sections(Project& p) {
    std::vector<std::size_t> to(p.sections.size());
    std::vector<FrameSection> kept;
    std::vector<std::size_t> kept_from;  // old index of each kept section
    for (std::size_t s = 0; s < p.sections.size(); ++s) {
        const FrameSection& sec = p.sections[s];
        const auto it = std::find_if(kept.begin(), kept.end(), [&](const FrameSection& k) {
            return k.name == sec.name && k.material == sec.material && same_shape(k.shape, sec.shape);
        });
        if (it != kept.end()) {
            to[s] = std::size_t(it - kept.begin());
        } else {
            to[s] = kept.size();
            kept.push_back(sec);
        }
    }
    // Equal counts mean that every section was kept, so the map changes nothing and the frames can
    // stay as they are.
    if (kept.size() == p.sections.size()) return;
    for (PFrame& f : p.frames)
        if (f.section < to.size()) f.section = to[f.section];
    p.sections = std::move(kept);
}

// One round of growth. For a 300 × 600 beam that grows, the depth becomes 650 and the width
// max(300, ceil50(325)) = 350. The column target is then ceil50(585) = 600, so a 500 × 500 column
// becomes 600 × 600 even if columns themselves are not flagged.
void grow_sizes(Project& p, const SizingFlags& f) {
    const std::set<std::size_t> used = used_sections(p);
    const bool beam_grow = f.beam_grow(), column_grow = f.column_grow();
    const bool any_frame = beam_grow || column_grow;

    // the deepest used rectangular beam, grown first when beams grow; columns follow it
    double deepest = 0.0;
    // Found in a pass of its own because the next loop goes by section index and may meet a column
    // before the beam that governs it.
    for (std::size_t s : used) {
        if (s >= p.sections.size() || p.sections[s].role != Role::Beam) continue;
        if (const auto* r = std::get_if<shape::Rect>(&p.sections[s].shape)) deepest = std::max(deepest, r->h);
    }
    if (beam_grow) deepest += 50.0;
    const double column_target = ceil50(0.9 * deepest);

    for (std::size_t s : used) {
        if (s >= p.sections.size()) continue;
        FrameSection& sec = p.sections[s];
        auto* r = std::get_if<shape::Rect>(&sec.shape);
        if (!r) continue;  // steel and other shapes keep their size
        if (sec.role == Role::Column && any_frame) {
            // Columns become square on their larger side and never shrink: 300 × 500 starts from
            // 500.
            double side = std::max(r->b, r->h);
            if (column_grow) side += 50.0;
            side = std::max(side, column_target);
            *r = shape::Rect{side, side};
            // The name follows the new size; merging compares names too, so columns that reach the
            // same size can be joined only if they are named alike.
            sec.name = "K " + mm(side) + k_times + mm(side);
        } else if (sec.role == Role::Beam && beam_grow) {
            const double d = r->h + 50.0;
            const double b = std::max(r->b, ceil50(0.5 * d));
            *r = shape::Rect{b, d};
            sec.name = "B " + mm(b) + k_times + mm(d);
        }
    }

    if (f.slabs) {
        // Collected as a set so that a slab type used by several areas thickens by 10 mm once per
        // round.
        std::set<std::size_t> slabs;
        for (const PArea& a : p.areas) slabs.insert(a.slab);
        for (std::size_t t : slabs) {
            if (t >= p.slab_types.size()) continue;
            SlabType& st = p.slab_types[t];
            st.thickness_mm += 10.0;
            st.name = "Pelat " + mm(st.thickness_mm);
        }
    }
    // Comes last because growth can make sections equal, as when 400 and 500 columns both reach a
    // target of 600.
    merge_identical_sections(p);
}

std::string sizing_loop(Project& p, const SizingCheck& check) {
    std::string text;
    for (std::size_t r = 0; r < k_sizing_passes; ++r) {
        // Repeated in every pass, so that the check sees combinations made from the project as the
        // last growth left it.
        regenerate_combos(p);
        const std::optional<SizingFlags> f = check(p);
        if (!f)
            return job_text(" Ukuran awal tidak dapat diperiksa (analisa gagal).",
                            " The first sizes could not be checked (the analysis failed).");
        if (!f->any()) {
            // Here r is the number of growth rounds already done, so 0 means that the first sizes
            // passed unchanged.
            if (r == 0)
                return job_text(" Ukuran awal lulus desain, simpangan, dan geser HBK.",
                                " The first sizes pass the design, the drift and the joint shear.");
            return job_text(" Ukuran disesuaikan dari analisa (", " Sizes adjusted from the analysis (") +
                   std::to_string(r) +
                   job_text(" putaran): elemen, simpangan antar tingkat, dan geser HBK lulus.",
                            " rounds): members, storey drift and joint shear pass.");
        }
        // Growth in the last pass is not followed by another check, which is why the text left for
        // that case asks the user to look at the design results.
        grow_sizes(p, *f);
        text = job_text(" Ukuran disesuaikan dari analisa (", " Sizes adjusted from the analysis (") +
               std::to_string(r + 1) +
               job_text(" putaran); periksa hasil desain.", " rounds); check the design results.");
    }
    return text;
}

}  // namespace tavik

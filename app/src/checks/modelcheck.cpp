// Index: severity words and text · coincident joints (joint index) · the reference pre-check ·
// checks 0 to 15 in their order · check_model.
#include "checks/modelcheck.hpp"
#include "design/ductility.hpp"

#include "base/format.hpp"
#include "base/text.hpp"
#include "checks/compliance.hpp"
#include "checks/field_ranges.hpp"
#include "checks/plausibility.hpp"
#include "project/joint_index.hpp"
#include "project/levels.hpp"
#include "project/library.hpp"
#include "project/member_queries.hpp"
#include "seismic.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <optional>
#include <tuple>

namespace tavik {

const char* severity_word(IssueSeverity s, Lang lang) {
    switch (s) {
        case IssueSeverity::Error:
            return in_lang(lang, "KESALAHAN", "ERROR");
        case IssueSeverity::Warning:
            return in_lang(lang, "PERINGATAN", "WARNING");
        case IssueSeverity::Info:
            return "INFO";
    }
    // Reached only by a value outside the three enumerators.
    return "INFO";
}

// Messages are stored already worded, so lang changes only the severity word and the empty-list
// sentence. Pass the language that was given to check_model, or the report mixes two languages.
// Each finding ends in a newline; the empty-list sentence does not.
std::string format_model_issues(const std::vector<ModelIssue>& issues, Lang lang) {
    if (issues.empty()) return in_lang(lang, "Tidak ada masalah ditemukan.", "No problems found.");
    std::string out;
    for (const auto& i : issues) out += std::string("[") + severity_word(i.severity, lang) + "] " + i.message + "\n";
    return out;
}

// ---------------------------------------------------------------- coincident joints

double joint_distance(const Vec3& a, const Vec3& b) {
    const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

namespace {

// Keeps the pair among the first `keep`; the caller counts it.
void note_pair(CoincidentPairs& out, std::size_t keep, std::size_t a, std::size_t b) {
    // The smaller index goes first, so pairs compare by their lower joint and then by the higher
    // one, whichever way round they were found.
    const std::pair<std::size_t, std::size_t> pair{std::min(a, b), std::max(a, b)};
    auto& first = out.first;  // ascending, at most `keep`
    // A full list accepts a pair only if it comes before the current last one. The list therefore
    // ends up with the smallest pairs seen, independent of the order of the calls. Duplicates are
    // not filtered, so a pair must be offered once.
    if (keep == 0 || (first.size() == keep && !(pair < first.back()))) return;
    first.insert(std::lower_bound(first.begin(), first.end(), pair), pair);
    if (first.size() > keep) first.pop_back();
}

// Infinite coordinates are refused along with NaN: they have no usable distance to another joint.
bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

namespace {

// The joints with finite coordinates grouped by exact position: the groups' joints ascending,
// one point per group, so that a heap of joints on one point is looked at once.
struct PointGroups {
    std::vector<std::size_t> order;  // joints, group after group
    std::vector<std::size_t> start;  // into `order`; one past the last group at the end
    std::vector<PJoint> points;      // one per group

    // Reads start[g + 1] even for the last group, so it relies on the closing entry that
    // group_points appends.
    std::span<const std::size_t> group(std::size_t g) const {
        return std::span<const std::size_t>(order).subspan(start[g], start[g + 1] - start[g]);
    }
    std::size_t size() const { return points.size(); }
};

// Sorting puts equal positions side by side, so one pass over neighbours finds the groups. For
// joints at (0,0,0), (5,0,0) and (0,0,0) the result is order {0, 2, 1}, start {0, 2, 3} and two
// points.
PointGroups group_points(std::span<const PJoint> joints) {
    PointGroups out;
    // Joints with NaN must be left out before the sort, since NaN would break the strict ordering
    // std::sort needs.
    out.order.reserve(joints.size());
    for (std::size_t k = 0; k < joints.size(); ++k)
        if (finite(joints[k].pos)) out.order.push_back(k);
    // The joint index is the last part of the key: it keeps the joints of one point ascending,
    // which coincident_joint_pairs needs when it looks only at the first joints of each group.
    const auto key = [&](std::size_t k) {
        const Vec3& v = joints[k].pos;
        return std::make_tuple(v.x, v.y, v.z, k);
    };
    std::sort(out.order.begin(), out.order.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
    for (std::size_t n = 0; n < out.order.size(); ++n) {
        const Vec3& v = joints[out.order[n]].pos;
        if (n > 0) {
            const Vec3& u = joints[out.order[n - 1]].pos;
            // Equality is exact here. Points that differ slightly remain separate groups and are
            // compared later with the tolerance.
            if (u.x == v.x && u.y == v.y && u.z == v.z) continue;
        }
        out.start.push_back(n);
        out.points.emplace_back().pos = v;
    }
    // With no finite joint this leaves start as {0} and size() at zero.
    out.start.push_back(out.order.size());
    return out;
}

}  // namespace

// Joints on one exact point form a group whose pairs are counted, not visited. Among the pairs
// of a group, or of two groups near each other, the first `keep` pairs use only the first `keep`
// joints of each group: a pair with a later joint has `keep` smaller pairs beside it.
CoincidentPairs coincident_joint_pairs(std::span<const PJoint> joints, std::size_t keep) {
    CoincidentPairs out;
    const PointGroups groups = group_points(joints);
    const auto group = [&](std::size_t g) { return groups.group(g); };
    // 1. pairs within a group
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const auto m = group(g);
        // A group has at least one joint, so the subtraction cannot wrap. A group of 4 adds 6
        // pairs; one of 1000 adds 499500, while with keep = 5 no more than 25 of them are visited.
        out.count += m.size() * (m.size() - 1) / 2;
        // Both limits matter: at most keep first joints, and for each of them at most keep
        // partners after it. A pair beyond these has at least keep smaller pairs in the same group
        // and could not stay in the list.
        const std::size_t first = std::min(keep, m.size());
        for (std::size_t a = 0; a < first; ++a)
            for (std::size_t b = a + 1; b < std::min(m.size(), a + 1 + keep); ++b) note_pair(out, keep, m[a], m[b]);
    }
    // 2. pairs across groups closer than the tolerance
    JointIndex(groups.points, k_coincident_tol).for_each_pair([&](std::size_t ga, std::size_t gb) {
        const auto a = group(ga), b = group(gb);
        out.count += a.size() * b.size();
        for (std::size_t x = 0; x < std::min(keep, a.size()); ++x)
            for (std::size_t y = 0; y < std::min(keep, b.size()); ++y) note_pair(out, keep, a[x], b[y]);
    });
    return out;
}

namespace {

// The language of the texts of the check running on this thread.
thread_local Lang t_lang = Lang::Id;
// Picks the text at the moment of the call, so the check functions below must run on the thread
// and within the scope where check_model has set the language.
const char* say(const char* id, const char* en) { return in_lang(t_lang, id, en); }

// The joints, frames and areas a finding points to are left empty; the caller fills them in before
// storing it.
ModelIssue issue(std::string message, IssueSeverity s, QuickFix fix = QuickFix::None) {
    ModelIssue i;
    i.message = std::move(message);
    i.severity = s;
    i.fix = fix;
    return i;
}

constexpr auto Error = IssueSeverity::Error;
constexpr auto Warning = IssueSeverity::Warning;
constexpr auto Info = IssueSeverity::Info;

// What several checks share, worked out once.
struct Facts {
    std::vector<bool> frame_ok;   // both ends name joints
    std::vector<bool> area_ok;    // every corner names a joint
    std::vector<bool> connected;  // joint is a frame end or an area corner
    std::vector<bool> corner;     // joint is a corner of some area
    std::vector<bool> supported;  // restrained or soil-supported
    std::vector<double> levels;   // distinct joint elevations, ascending
};

bool restrained(const PJoint& j) {
    for (bool r : j.restraint)
        if (r) return true;
    for (double s : j.spring)
        if (s != 0.0) return true;  // NaN counts as a spring
    return false;
}

// These are the areas that can rest on soil in gather_facts and that tie their corners together in
// check_unsupported_parts. Other areas mark their corners as connected but hold nothing in place.
bool shell_or_wall(const PArea& a) { return a.shell || a.kind == AreaKind::Wall; }

// Has to cope with bad indices, because check_model goes on after reporting them. Each index is
// therefore tested before it is used, and the valid part of a faulty member or area still counts.
Facts gather_facts(const Project& p) {
    const std::size_t nj = p.joints.size();
    Facts f;
    f.frame_ok.resize(p.frames.size());
    f.area_ok.resize(p.areas.size());
    f.connected.assign(nj, false);
    f.corner.assign(nj, false);
    f.supported.assign(nj, false);
    for (std::size_t k = 0; k < p.frames.size(); ++k) {
        const PFrame& fr = p.frames[k];
        // A member with one bad end is not ok, yet its good end still counts as connected, so that
        // joint is not also listed as free.
        f.frame_ok[k] = fr.i < nj && fr.j < nj;
        if (fr.i < nj) f.connected[fr.i] = true;
        if (fr.j < nj) f.connected[fr.j] = true;
    }
    for (std::size_t k = 0; k < p.areas.size(); ++k) {
        const PArea& a = p.areas[k];
        // True for an area without corners as well, so a check that reads the first corner must
        // test for an empty list itself.
        f.area_ok[k] = std::all_of(a.joints.begin(), a.joints.end(), [&](std::size_t j) { return j < nj; });
        // A positive ks on the slab type supports all valid corners of the area. The range of the
        // slab index is tested first, since the type may not exist.
        const bool soil = shell_or_wall(a) && a.slab < p.slab_types.size() && p.slab_types[a.slab].ks > 0.0;
        for (std::size_t j : a.joints) {
            if (j >= nj) continue;
            f.connected[j] = f.corner[j] = true;
            if (soil) f.supported[j] = true;
        }
    }
    std::vector<double> z;
    z.reserve(nj);
    for (std::size_t k = 0; k < nj; ++k) {
        if (restrained(p.joints[k])) f.supported[k] = true;
        if (!std::isnan(p.joints[k].pos.z)) z.push_back(p.joints[k].pos.z);  // NaN has no order
    }
    f.levels = unique_levels(std::move(z));
    return f;
}

// ---------------------------------------------------------------- references
// Frame ends, area corners and slab-type or material indices outside their lists. Frame
// sections and the materials of used sections are check 3's.

void check_references(const Project& p, std::vector<ModelIssue>& out) {
    // Splits the work with check_frames, which looks at sections through the members using them.
    // Only sections no member uses are reported here, so a missing material is not reported from
    // both places.
    std::vector<bool> used(p.sections.size(), false);
    for (const PFrame& f : p.frames)
        if (f.section < used.size()) used[f.section] = true;
    for (std::size_t s = 0; s < p.sections.size(); ++s)
        if (!used[s] && p.sections[s].material >= p.materials.size())
            out.push_back(issue(say("Penampang \"", "Section \"") + p.sections[s].name +
                                    say("\" memakai material nomor ", "\" uses material number ") +
                                    one_based(p.sections[s].material) +
                                    say(" yang tidak ada.", ", which does not exist."),
                                Error));
    for (const SlabType& t : p.slab_types)
        if (t.material >= p.materials.size())
            out.push_back(issue(say("Tipe pelat \"", "Slab type \"") + t.name +
                                    say("\" memakai material nomor ", "\" uses material number ") +
                                    one_based(t.material) + say(" yang tidak ada.", ", which does not exist."),
                                Error));
    const std::size_t nj = p.joints.size();
    for (std::size_t k = 0; k < p.frames.size(); ++k) {
        const PFrame& f = p.frames[k];
        // One finding per member even when both ends are bad: the text names end i if that one is
        // out of range, otherwise end j.
        if (f.i < nj && f.j < nj) continue;
        ModelIssue i =
            issue(say("Batang ", "Member ") + one_based(k) + say(" memakai titik nomor ", " uses joint number ") +
                      one_based(f.i >= nj ? f.i : f.j) + say(" yang tidak ada.", ", which does not exist."),
                  Error);
        i.frames = {k};
        out.push_back(std::move(i));
    }
    for (std::size_t k = 0; k < p.areas.size(); ++k) {
        const PArea& a = p.areas[k];
        // Names only the first bad corner; an area with several still gives one finding.
        const auto bad = std::find_if(a.joints.begin(), a.joints.end(), [&](std::size_t j) { return j >= nj; });
        if (bad != a.joints.end()) {
            ModelIssue i = issue("Area " + one_based(k) + say(" memakai titik nomor ", " uses joint number ") +
                                     one_based(*bad) + say(" yang tidak ada.", ", which does not exist."),
                                 Error);
            i.areas = {k};
            out.push_back(std::move(i));
        }
        // When the model has no slab type at all, each area would fail this test, so the single
        // finding after the loop replaces them.
        if (!p.slab_types.empty() && a.slab >= p.slab_types.size()) {
            ModelIssue i = issue("Area " + one_based(k) + say(" memakai tipe pelat nomor ", " uses slab type number ") +
                                     one_based(a.slab) + say(" yang tidak ada.", ", which does not exist."),
                                 Error);
            i.areas = {k};
            out.push_back(std::move(i));
        }
    }
    if (!p.areas.empty() && p.slab_types.empty())
        out.push_back(issue(say("Model memiliki area tetapi belum ada tipe pelat (Definisi › Tipe pelat).",
                                "The model has areas but no slab type yet (Define › Slab types)."),
                            Error));
}

// ---------------------------------------------------------------- checks 1 to 15

void check_coincident(const Project& p, std::vector<ModelIssue>& out) {
    // Five pairs are named and the rest only counted: with 8 coincident pairs the report has five
    // findings and a sixth saying "3 more". The last one carries no joints and offers no fix.
    const CoincidentPairs pairs = coincident_joint_pairs(p.joints, 5);
    for (const auto& [a, b] : pairs.first) {
        ModelIssue i = issue("Joint " + one_based(a) + say(" dan ", " and ") + one_based(b) +
                                 say(" berimpit (< 1 mm).", " coincide (< 1 mm)."),
                             Warning, QuickFix::MergeJoints);
        i.joints = {a, b};
        out.push_back(std::move(i));
    }
    if (pairs.count > 5)
        out.push_back(issue(say("… dan ", "… and ") + std::to_string(pairs.count - 5) +
                                say(" pasang joint berimpit lainnya.", " more pairs of coincident joints."),
                            Warning));
}

void check_unconnected(const Facts& f, std::vector<ModelIssue>& out) {
    std::vector<std::size_t> free;
    for (std::size_t k = 0; k < f.connected.size(); ++k)
        if (!f.connected[k]) free.push_back(k);
    if (free.empty()) return;
    // The text takes the count before the list is moved into the finding; the list is empty
    // afterwards.
    ModelIssue i = issue(
        std::to_string(free.size()) + say(" joint tidak terhubung ke elemen.", " joints not connected to any element."),
        Info, QuickFix::RemoveFreeJoints);
    i.joints = std::move(free);
    out.push_back(std::move(i));
}

// Joint loads on a component nothing can carry: a joint no member or area reaches, the component
// neither restrained nor on a spring. The first ten named, all counted.
void check_loads_on_free_joints(const Project& p, const Facts& f, std::vector<ModelIssue>& out) {
    // A flag per joint rather than a list, so a joint loaded in several cases is named once and
    // the names come out ascending.
    std::vector<bool> loaded(p.joints.size(), false);
    for (const PCase& c : p.cases)
        for (const JointLoad& l : c.joint_loads) {
            // The range test must come first, since connected and p.joints are read with the same
            // index.
            if (l.joint >= loaded.size() || f.connected[l.joint]) continue;
            const PJoint& j = p.joints[l.joint];
            // Looks at each component on its own: a vertical load on a joint held vertically goes
            // into the support, while a horizontal load on the same joint is reported if that
            // direction is free.
            for (std::size_t d = 0; d < 6; ++d)
                if (l.values[d] != 0.0 && !j.restraint[d] && j.spring[d] == 0.0) loaded[l.joint] = true;
        }
    std::vector<std::size_t> named;
    for (std::size_t k = 0; k < loaded.size(); ++k)
        if (loaded[k]) named.push_back(k);
    if (named.empty()) return;
    std::string list = named.size() == 1 ? "joint " : say("joint ", "joints ");
    // Only the text is cut to ten names, with the total added after it; the finding itself keeps
    // all the joints. For 12 joints the list ends with "… (12 joints)".
    for (std::size_t k = 0; k < named.size() && k < 10; ++k) list += (k ? ", " : "") + one_based(named[k]);
    if (named.size() > 10) list += " … (" + std::to_string(named.size()) + say(" joint)", " joints)");
    ModelIssue i = issue(
        say("Beban pada joint yang tidak terhubung ke elemen: ", "Loads on joints not connected to any element: ") +
            list +
            say(". Hubungkan joint itu ke batang atau area, atau hapus bebannya.",
                ". Connect them to a member or an area, or remove their loads."),
        Error);
    i.joints = std::move(named);
    out.push_back(std::move(i));
}

// Cross-section area (m²) per section.
std::vector<double> section_areas(const Project& p) {
    // Indexed like p.sections and worked out for unused sections too, so that check_frames and
    // check_axial_contrast can look up an area by the member's section index.
    std::vector<double> a(p.sections.size());
    for (std::size_t s = 0; s < a.size(); ++s) a[s] = section_props(p.sections[s]).a;
    return a;
}

void check_frames(const Project& p, const Facts& f, const std::vector<double>& areas, std::vector<ModelIssue>& out) {
    for (std::size_t k = 0; k < p.frames.size(); ++k) {
        const PFrame& fr = p.frames[k];
        // Length can be measured only when both ends exist. The section tests below do not need
        // the ends and run for a member with a bad end as well.
        if (f.frame_ok[k]) {
            const double len = joint_distance(p.joints[fr.i].pos, p.joints[fr.j].pos);
            // Below 1e-6 m the member has no direction and is an error, even if its two joints are
            // different ones. From there to 50 mm it is only a warning: a member of 0.030 m is
            // reported as very short.
            if (len < 1e-6) {
                ModelIssue i = issue(say("Elemen ", "Element ") + one_based(k) +
                                         say(" panjangnya nol (joint ", " has zero length (joint ") + one_based(fr.i) +
                                         " = joint " + one_based(fr.j) + ").",
                                     Error, QuickFix::MergeJoints);
                i.frames = {k};
                out.push_back(std::move(i));
            } else if (len < 0.05) {
                ModelIssue i = issue(say("Elemen ", "Element ") + one_based(k) +
                                         say(" sangat pendek (", " is very short (") + fixed(len, 3) +
                                         say(" m): berisiko kekakuan tidak seimbang.",
                                             " m): its stiffness may be out of balance with the rest."),
                                     Warning);
                i.frames = {k};
                out.push_back(std::move(i));
            }
        }
        if (fr.section >= p.sections.size()) {
            ModelIssue i = issue(say("Elemen ", "Element ") + one_based(k) +
                                     say(" memakai penampang yang tidak ada.", " uses a section that does not exist."),
                                 Error);
            i.frames = {k};
            out.push_back(std::move(i));
            // The tests after this read the section, so a member without one has to stop here.
            continue;
        }
        // A section whose material is missing is reported for that alone. The area test is negated
        // so that a NaN area fails it like zero.
        const FrameSection& s = p.sections[fr.section];
        if (s.material >= p.materials.size())
            out.push_back(issue(say("Penampang ", "Section ") + s.name +
                                    say(" memakai material yang tidak ada.", " uses a material that does not exist."),
                                Error));
        else if (!(areas[fr.section] > 0.0))
            out.push_back(
                issue(say("Penampang ", "Section ") + s.name + say(" berluas nol.", " has zero area."), Error));
    }
}

// Restraint, spring and soil support count alike here, since gather_facts has merged them into one
// flag.
bool any_supported(const Facts& f) {
    return std::find(f.supported.begin(), f.supported.end(), true) != f.supported.end();
}

// Disjoint sets over the joints: the root of a joint, every joint passed made a child of it.
std::size_t find_root(std::vector<std::size_t>& parent, std::size_t x) {
    // Two passes without recursion, so a long chain of joints cannot exhaust the stack. The first
    // finds the root, the second hangs the joints passed directly under it, which keeps later
    // searches short.
    std::size_t root = x;
    while (parent[root] != root) root = parent[root];
    while (parent[x] != root) {
        const std::size_t next = parent[x];
        parent[x] = root;
        x = next;
    }
    return root;
}

// Both indices must be below parent.size(); callers test that. Joining two joints already in one
// set only points the root at itself again, so repeated members do no harm.
void join(std::vector<std::size_t>& parent, std::size_t a, std::size_t b) {
    const std::size_t ra = find_root(parent, a);
    const std::size_t rb = find_root(parent, b);
    parent[ra] = rb;
}

// Members and shell or wall areas merge their joints into parts, and each part is then judged by
// its root. With members 0–1 and 2–3 and a support only at joint 0, the first part is supported
// and the second is not: the finding says 1 part and lists joints 2 and 3 and the second member.
void check_unsupported_parts(const Project& p, const Facts& f, std::vector<ModelIssue>& out) {
    const std::size_t nj = p.joints.size();
    std::vector<std::size_t> parent(nj);
    std::iota(parent.begin(), parent.end(), std::size_t(0));
    for (std::size_t k = 0; k < p.frames.size(); ++k)
        if (f.frame_ok[k]) join(parent, p.frames[k].i, p.frames[k].j);
    for (const PArea& a : p.areas) {
        if (!shell_or_wall(a)) continue;
        // Linking neighbours in the corner list is enough: four corners need three links, and the
        // closing edge would add nothing.
        for (std::size_t c = 0; c + 1 < a.joints.size(); ++c)
            if (a.joints[c] < nj && a.joints[c + 1] < nj) join(parent, a.joints[c], a.joints[c + 1]);
    }
    // per root: 0 no connected joint, 1 unsupported, 2 supported
    std::vector<std::uint8_t> state(nj, 0);
    for (std::size_t k = 0; k < nj; ++k) {
        if (!f.connected[k]) continue;
        // Supported wins whatever the order of the joints: 2 overwrites 1, while 1 is written only
        // over 0. Unconnected joints are skipped, because check_unconnected reports them and each
        // would otherwise count as a part of its own.
        std::uint8_t& s = state[find_root(parent, k)];
        if (f.supported[k])
            s = 2;
        else if (s == 0)
            s = 1;
    }
    // Only roots have a state other than 0, so counting the ones gives the number of unsupported
    // parts, not of joints.
    const std::size_t n = std::size_t(std::count(state.begin(), state.end(), std::uint8_t(1)));
    if (n == 0) return;
    ModelIssue i = issue(
        std::to_string(n) + say(" bagian struktur tidak terhubung ke tumpuan (terpisah dari model utama) → mekanisme.",
                                " parts of the structure are not connected to a support (apart from the main model) → "
                                "mechanism."),
        Error);
    std::vector<bool> loose(nj, false);
    for (std::size_t k = 0; k < nj; ++k)
        if (f.connected[k] && state[find_root(parent, k)] == 1) {
            loose[k] = true;
            i.joints.push_back(k);
        }
    // Testing end i is enough, because a member with valid ends has joined both into the same
    // part.
    for (std::size_t k = 0; k < p.frames.size(); ++k)
        if (f.frame_ok[k] && loose[p.frames[k].i]) i.frames.push_back(k);
    out.push_back(std::move(i));
}

void check_loads(const Project& p, std::vector<ModelIssue>& out) {
    // No case at all: no self-weight either, so no load and no mass for the seismic run.
    if (p.cases.empty()) {
        out.push_back(
            issue(say("Tidak ada kasus beban: tanpa kasus beban tidak ada beban maupun massa (berat sendiri) "
                      "untuk analisa dan gempa. Tambahkan kasus beban, misalnya DEAD dengan faktor berat "
                      "sendiri 1 (Beban › Kasus beban).",
                      "No load case: without a load case there is neither load nor mass (self weight) for the "
                      "analysis and the seismic run. Add a load case, e.g. DEAD with self-weight factor 1 "
                      "(Loads › Load cases)."),
                  Error));
        return;
    }
    // One case with self-weight or with a load entry settles the question. Entries are not looked
    // into, so a load of value zero also counts as defined.
    for (const PCase& c : p.cases)
        if (c.self_weight != 0.0 || !c.joint_loads.empty() || !c.frame_loads.empty() || !c.area_loads.empty()) return;
    // Enabled seismic or wind data counts as load even when the cases themselves are empty.
    if (p.seismic.enabled || p.wind.enabled) return;
    out.push_back(issue(say("Tidak ada beban yang didefinisikan.", "No load is defined."), Warning));
}

// A ratio as people read it: one decimal below 1e7, else engineering form (a mantissa from 1 to
// below 1000 and an exponent that is a multiple of three, "12.3e9"), never hundreds of digits.
std::string ratio_text(double r) {
    // Infinity and NaN must leave here, since their logarithm gives no usable exponent.
    if (!std::isfinite(r) || r < 1e7) return fixed(r, 1);
    int e = int(std::floor(std::log10(r)));
    // r is at least 1e7 here, so e is positive and the remainder lies between 0 and 2. For 2.5e7
    // the exponent 7 becomes 6 and the text is "25.0e6".
    e -= e % 3;
    double m = r / std::pow(10.0, e);
    // Tests the value as it will be printed. 9.9996e8 first gives 999.96 with exponent 6, which
    // would print as "1000.0e6"; the step turns it into "1.0e9".
    if (std::round(m * 10.0) >= 10000.0) {  // 999.96 rounds up to the next power
        m /= 1000.0;
        e += 3;
    }
    return fixed(m, 1) + "e" + std::to_string(e);
}

// Compares the smallest and largest positive EA among the members, so sections that no member uses
// have no influence.
void check_axial_contrast(const Project& p, const std::vector<double>& areas, std::vector<ModelIssue>& out) {
    double lo = 0.0, hi = 0.0;
    bool any_positive = false;
    for (const PFrame& fr : p.frames) {
        if (fr.section >= p.sections.size()) continue;
        const std::size_t m = p.sections[fr.section].material;
        const double ea = areas[fr.section] * (m < p.materials.size() ? analysis_material(p.materials[m]).e : 1.0);
        // Zero and NaN products are left out, which keeps the later division by lo away from zero;
        // sections of zero area are check 3's findings.
        if (ea > 0.0) {
            lo = any_positive ? std::min(lo, ea) : ea;
            hi = any_positive ? std::max(hi, ea) : ea;
            any_positive = true;
        }
    }
    // the largest EA of all is a positive one whenever one is positive
    if (any_positive && hi / lo > 100000.0)
        out.push_back(issue(say("Kontras kekakuan aksial antar-elemen sangat besar (",
                                "The axial stiffnesses of the elements differ very much (") +
                                ratio_text(hi / lo) +
                                say("): kondisi numerik buruk.", "): poor numerical conditioning."),
                            Warning));
}

// The stiffness terms a member puts on the diagonal (kN/m, kN·m/rad): the smallest of them beside
// the largest of the whole model. The solver takes a diagonal below 1e-16 of the largest as no
// stiffness, and long before that the digits are gone: a joint far off (9.9e6 m from the rest)
// makes its members' bending stiffness vanish and the model a mechanism in floating point only.
constexpr double k_numeric_span = 1e-12;

// Needs two passes: the largest term of the model is known only after all members have been gone
// through, and each member's smallest term is then held against it. Length matters most in the
// bending terms: the same section on a member 1000 times longer has EA/l smaller by 1e3 but
// 12EI/l³ smaller by 1e9.
void check_numeric_span(const Project& p, const Facts& f, std::vector<ModelIssue>& out) {
    // A member's extremes and length are kept, so that the second pass need not compute the terms
    // again.
    struct Terms {
        std::size_t frame;
        double small, large, length;
    };
    std::vector<Terms> terms;
    // Filled on first use, so the properties of a section are worked out once however many members
    // share it, and not at all for unused ones.
    std::vector<std::optional<SectionProps>> props(p.sections.size());
    for (std::size_t k = 0; k < p.frames.size(); ++k) {
        const PFrame& fr = p.frames[k];
        if (!f.frame_ok[k] || fr.section >= p.sections.size() || p.sections[fr.section].material >= p.materials.size())
            continue;
        const double l = joint_distance(p.joints[fr.i].pos, p.joints[fr.j].pos);
        if (!(l >= 1e-6) || !std::isfinite(l)) continue;  // zero length and not finite are findings of their own
        if (!props[fr.section]) props[fr.section] = section_props(p.sections[fr.section]);
        const SectionProps& s = *props[fr.section];
        const Material m = analysis_material(p.materials[p.sections[fr.section].material]);
        // Shear modulus of an isotropic material from E and Poisson's ratio: nu = 0.2 gives G = E
        // / 2.4.
        const double e = m.e, g = m.e / (2.0 * (1.0 + m.nu));
        // A truss member has only this axial term; other members add two translational bending
        // terms, torsion and two rotational bending terms.
        std::vector<double> t{e * s.a / l};
        if (!fr.truss)
            for (const double v : {12.0 * e * s.i33 / (l * l * l), 12.0 * e * s.i22 / (l * l * l), g * s.j / l,
                                   4.0 * e * s.i33 / l, 4.0 * e * s.i22 / l})
                t.push_back(v);
        // A zero, negative or infinite term takes the whole member out, both as a candidate and
        // from the largest value. A zero would otherwise always be the smallest term and look like
        // a loss of precision.
        if (!std::all_of(t.begin(), t.end(), [](double v) { return std::isfinite(v) && v > 0.0; })) continue;
        terms.push_back({k, *std::min_element(t.begin(), t.end()), *std::max_element(t.begin(), t.end()), l});
    }
    double largest = 0.0;
    for (const Terms& t : terms) largest = std::max(largest, t.large);
    std::size_t n = 0;
    for (const Terms& t : terms) {
        // The order of the two conditions matters: n goes up only for a member that fails the span
        // test. After the loop it is the number of all such members, of which the first five get a
        // finding of their own.
        if (!(t.small < k_numeric_span * largest) || n++ >= 5) continue;
        const PFrame& fr = p.frames[t.frame];
        ModelIssue i = issue(
            say("Elemen ", "Element ") + one_based(t.frame) + say(" (panjang ", " (length ") + format_number(t.length) +
                say(" m): kekakuannya hanya ", " m): its stiffness is only ") + exponent_text(t.small / largest, 1) +
                say(" kali kekakuan terbesar model, di bawah ketelitian bilangan (1e-12): matriks kekakuan "
                    "singular secara numerik. Periksa koordinat joint ",
                    " times the model's largest, below the precision of the numbers (1e-12): the stiffness "
                    "matrix is numerically singular. Check the coordinates of joints ") +
                one_based(fr.i) + say(" dan ", " and ") + one_based(fr.j) + ".",
            Error);
        i.frames = {t.frame};
        i.joints = {fr.i, fr.j};
        out.push_back(std::move(i));
    }
    if (n > 5)
        out.push_back(issue(say("… dan ", "… and ") + std::to_string(n - 5) +
                                say(" elemen lain dengan kekakuan di bawah ketelitian bilangan.",
                                    " more elements with a stiffness below the precision of the numbers."),
                            Error));
}

void check_diaphragms(const Project& p, const Facts& f, std::vector<ModelIssue>& out) {
    for (std::size_t k = 0; k < p.areas.size(); ++k) {
        const PArea& a = p.areas[k];
        // Corner indices are used below without a test, so area_ok is required, and an area
        // without corners has no first corner to compare with.
        if (!a.diaphragm || !f.area_ok[k] || a.joints.empty()) continue;
        // Elevations are compared with the first corner, not with each other: for a first corner
        // at 3.000 m, corners at 2.9995 and 3.0008 both pass the 1 mm limit.
        const double z0 = p.joints[a.joints.front()].pos.z;
        const bool level = std::none_of(a.joints.begin(), a.joints.end(),
                                        [&](std::size_t j) { return std::fabs(p.joints[j].pos.z - z0) > 0.001; });
        if (level) continue;
        ModelIssue i = issue("Area A" + one_based(k) +
                                 say(" bertanda diafragma tetapi tidak horizontal/sebidang.",
                                     " is marked as a diaphragm but is not level/plane."),
                             Error);
        i.areas = {k};
        out.push_back(std::move(i));
    }
}

void check_concrete_strength(const Project& p, std::vector<ModelIssue>& out) {
    for (const FrameSection& s : p.sections) {
        // Without a material there is no strength to read; the missing reference is reported by
        // check_references or check_frames.
        if (s.material >= p.materials.size()) continue;
        const Material& m = p.materials[s.material];
        // Negated so that a NaN strength is reported like zero or a negative one.
        if (m.kind == MaterialKind::Concrete && !(m.strength > 0.0))
            out.push_back(issue(
                "Material " + m.name + say(" (beton) belum memiliki fc'.", " (concrete) has no fc' yet."), Warning));
    }
}

// Walls are designed as reinforced concrete only: a wall type of another material would be
// designed with that material's strength taken as fc'. One finding per such type used by a wall, with
// its walls.
void check_wall_material(const Project& p, std::vector<ModelIssue>& out) {
    for (std::size_t t = 0; t < p.slab_types.size(); ++t) {
        const SlabType& st = p.slab_types[t];
        if (st.material >= p.materials.size()) continue;  // reported with the references
        const Material& m = p.materials[st.material];
        if (m.kind == MaterialKind::Concrete) continue;
        std::vector<std::size_t> walls;
        for (std::size_t a = 0; a < p.areas.size(); ++a)
            if (p.areas[a].kind == AreaKind::Wall && p.areas[a].slab == t) walls.push_back(a);
        // A type of another material used only by slabs is no finding; what counts is a wall
        // referring to it.
        if (walls.empty()) continue;
        ModelIssue i = issue(say("Tipe dinding \"", "Wall type \"") + st.name +
                                 say("\" memakai material \"", "\" uses material \"") + m.name +
                                 say("\" yang bukan beton: dinding hanya didesain sebagai beton bertulang. Beri tipe "
                                     "dinding material beton (Definisi › Tipe pelat).",
                                     "\", which is not concrete: walls are designed as reinforced concrete only. Give "
                                     "the wall type a concrete material (Define › Slab types)."),
                             Error);
        i.areas = std::move(walls);
        out.push_back(std::move(i));
    }
}

void check_live_load(const Project& p, std::vector<ModelIssue>& out) {
    // A single nonzero value in either live kind of case clears the area. The sign does not
    // matter, and a load entry of zero leaves the area unloaded.
    std::vector<bool> loaded(p.areas.size(), false);
    for (const PCase& c : p.cases) {
        if (c.kind != CaseKind::Live && c.kind != CaseKind::RoofLive) continue;
        for (const AreaLoad& l : c.area_loads)
            if (l.area < loaded.size() && l.value != 0.0) loaded[l.area] = true;
    }
    // The text is set at the end, when the number of areas is known; with none found the finding
    // is dropped.
    ModelIssue i = issue("", Warning, QuickFix::LiveLoadByOccupancy);
    for (std::size_t k = 0; k < p.areas.size(); ++k) {
        const AreaKind kind = p.areas[k].kind;
        // Areas of the other kinds, walls among them, are not expected to carry a live load and
        // are not listed.
        if ((kind == AreaKind::Slab || kind == AreaKind::Deck || kind == AreaKind::Roof) && !loaded[k])
            i.areas.push_back(k);
    }
    if (i.areas.empty()) return;
    i.message = std::to_string(i.areas.size()) + say(" pelat/atap belum diberi beban hidup (fungsi ruang belum diisi).",
                                                     " slabs/roofs have no live load yet (no occupancy given).");
    out.push_back(std::move(i));
}

// Only the fixed vertical component counts, not a vertical spring, so a joint on springs is not
// asked for foundation data.
bool vertically_restrained(const PJoint& j) { return j.restraint[2]; }

// One finding covers all vertically fixed joints without their own foundation data. Its text and
// severity depend on which project default they fall back on: a warning as long as the bearing
// capacity is an assumption or absent, information once the project supplies one.
void check_foundations(const Project& p, std::vector<ModelIssue>& out) {
    ModelIssue i = issue("", Warning, QuickFix::FoundationData);
    for (std::size_t k = 0; k < p.joints.size(); ++k)
        if (vertically_restrained(p.joints[k]) && !p.joints[k].foundation) i.joints.push_back(k);
    if (i.joints.empty()) return;
    const DesignPrefs& d = p.design;
    const std::string n = std::to_string(i.joints.size());
    // Either a capacity per pile or at least one soil layer is enough to make this mere
    // information.
    if (d.found_kind == 1 && (d.pile_qall > 0.0 || !p.seismic.soil.layers.empty())) {
        i.severity = Info;
        i.message = n +
                    say(" tumpuan memakai pondasi tiang bawaan (D ", " supports use the default pile foundation (D ") +
                    fixed(d.pile_d, 0) + " mm, L " + fixed(d.pile_len, 1) + " m).";
    } else if (d.found_kind == 1) {
        i.message = n + say(" tumpuan memakai pondasi tiang bawaan tanpa daya dukung: isi Qa per tiang dari "
                            "penyelidikan tanah atau data N-SPT (Definisi › Pondasi).",
                            " supports use the default pile foundation without a bearing capacity: enter Qa per "
                            "pile from the soil investigation or N-SPT data (Define › Foundations).");
    } else if (std::fabs(d.qa_default - 150.0) <= 0.01) {
        i.message =
            n + say(" tumpuan belum diberi data pondasi: pondasi didesain dengan daya dukung asumsi qa = "
                    "150 kPa. Isi qa dari penyelidikan tanah (data pondasi atau qa umum di Definisi › Pondasi).",
                    " supports have no foundation data yet: footings are designed for an assumed bearing "
                    "capacity qa = 150 kPa. Enter qa from the soil investigation (foundation data or the "
                    "general qa in Define › Foundations).");
    } else {
        i.severity = Info;
        i.message = n + say(" tumpuan memakai qa umum proyek = ", " supports use the project's general qa = ") +
                    fixed(d.qa_default, 0) + " kPa.";
    }
    out.push_back(std::move(i));
}

void check_seismic_system(const Project& p, const Facts& f, std::vector<ModelIssue>& out) {
    if (!p.seismic.enabled) return;
    const char sdc = fea::site_coefficients(p.seismic.input).sdc;
    // Height runs from the lowest to the highest joint elevation of the model, whether or not
    // those joints belong to a member: levels 0, 4 and 7.5 m give hn = 7.5 m.
    const double hn = f.levels.empty() ? 0.0 : f.levels.back() - f.levels.front();
    const std::string& system = p.seismic.system;
    // The limit comes with a ready text in the run's language, which is put into the message when
    // the system is not allowed.
    const auto [allowed, text] = seismic_system_limit(p.seismic.system_traits.family, sdc, hn, t_lang);
    if (!allowed)
        out.push_back(issue(
            say("Sistem \"", "System \"") + system + "\" " + text +
                say(" (SNI 1726 Tabel 12, hn = ", " (SNI 1726 Table 12, hn = ") + fixed(hn, 1) +
                say(" m). Pilih sistem lain di dialog Gempa.", " m). Choose another system in the Seismic dialog."),
            Error, QuickFix::SeismicDialog));
    const std::uint8_t required = required_ductility(sdc);
    // Both values are ranks that can be compared and also index k_ductility_names. Detailing above
    // the requirement passes, and systems not marked as concrete are exempt. This test is
    // independent of the system limit, so both findings can appear.
    const std::uint8_t used = ductility_level(p.design);
    if (used < required && p.seismic.system_traits.concrete)
        out.push_back(
            issue(say("KDS ", "SDC ") + std::string(1, sdc) + say(" mensyaratkan detailing ", " requires ") +
                      k_ductility_names[required] +
                      say(" tetapi preferensi desain memakai ", " detailing but the design preferences use ") +
                      k_ductility_names[used] + " (SNI 2847 §18).",
                  Error));
}

void check_multi_storey(const Project& p, const Facts& f, std::vector<ModelIssue>& out) {
    // Three distinct elevations mean at least two storeys: levels 0 and 4 m give no warning,
    // levels 0, 4 and 8 m do.
    if (f.levels.size() > 2 && !p.seismic.enabled)
        out.push_back(issue(say("Gedung bertingkat tetapi beban gempa (SNI 1726) belum dibuat.",
                                "A multi-storey building without seismic loads (SNI 1726) yet."),
                            Warning, QuickFix::SeismicDialog));
}

void check_combinations(const Project& p, std::vector<ModelIssue>& out) {
    if (p.combos.empty()) {
        // A model with one case has nothing to combine, so it passes without a finding.
        if (p.cases.size() > 1)
            out.push_back(issue(say("Belum ada kombinasi pembebanan: desain hanya memakai kasus tunggal.",
                                    "No load combination yet: the design uses the single cases only."),
                                Warning, QuickFix::Combinations));
        return;
    }
    // Service combinations matter only to footings, so their absence is reported only when some
    // joint is fixed vertically. The test reads the declared purpose of a combination, not its
    // name or factors.
    const bool service = std::any_of(p.combos.begin(), p.combos.end(),
                                     [](const PCombo& c) { return c.purpose == ComboPurpose::Service; });
    const bool footings = std::any_of(p.joints.begin(), p.joints.end(), vertically_restrained);
    if (!service && footings)
        out.push_back(
            issue(say("Belum ada kombinasi layan (ASD): tekanan tanah pondasi dihitung dari jumlah D + L saja, "
                      "tanpa angin dan gempa. Buat ulang kombinasi SNI.",
                      "No service (ASD) combination yet: footing soil pressures come from D + L alone, without "
                      "wind and earthquake. Generate the SNI combinations again."),
                  Warning, QuickFix::Combinations));
}

void check_free_columns(const Project& p, const Facts& f, std::vector<ModelIssue>& out) {
    // frames meeting at each joint
    std::vector<std::uint32_t> n_frames(p.joints.size(), 0);
    for (std::size_t k = 0; k < p.frames.size(); ++k) {
        const PFrame& fr = p.frames[k];
        if (fr.i < n_frames.size()) ++n_frames[fr.i];
        // A member with both ends on one joint is counted once there; counted twice, it would look
        // like a second member holding the column.
        if (fr.j < n_frames.size() && fr.j != fr.i) ++n_frames[fr.j];
    }
    ModelIssue i = issue("", Warning);
    for (std::size_t k = 0; k < p.frames.size(); ++k) {
        const PFrame& fr = p.frames[k];
        // the role reads the section: frames check 3 found without one are passed over
        if (!f.frame_ok[k] || fr.section >= p.sections.size()) continue;
        if (frame_role(p, k) != Role::Column) continue;
        // With ends at equal height, end j is taken as the top.
        const std::size_t top = p.joints[fr.j].pos.z >= p.joints[fr.i].pos.z ? fr.j : fr.i;
        // The column itself accounts for one frame at its top joint, so more than one means that
        // another member meets it there. A restraint, a spring or an area corner of whatever kind
        // also counts as a connection.
        if (restrained(p.joints[top]) || f.corner[top] || n_frames[top] > 1) continue;
        i.frames.push_back(k);
    }
    if (i.frames.empty()) return;
    i.message =
        std::to_string(i.frames.size()) +
        say(" kolom tidak disambung balok/pelat di ujung atasnya (kantilever bebas). Pastikan memang disengaja.",
            " columns have no beam/slab at their top end (free cantilevers). Make sure this is intended.");
    out.push_back(std::move(i));
}

}  // namespace

// Findings come back in the order of the calls, not sorted by severity. Errors in the references
// do not end the run, so each later check has to pass over bad indices by itself or through the
// flags in Facts. A new check that reads p.joints or p.sections must do the same.
std::vector<ModelIssue> check_model(const Project& p, Lang lang) {
    // Has to stay a named local: the language must hold until the last check has built its texts.
    const ScopedLang scope(t_lang, lang);
    std::vector<ModelIssue> out;
    check_references(p, out);
    // 0. an empty model stops here
    if (p.frames.empty() && p.areas.empty()) {
        out.push_back(issue(say("Model belum memiliki elemen.", "The model has no elements yet."), Error));
        return out;
    }
    // These two live outside this file and cannot see t_lang, so they are given the language
    // directly.
    check_plausibility(p, out, lang);
    check_field_ranges(p, out, lang);
    // Worked out once after the early return and shared; the checks take the project as const, so
    // the facts stay valid to the end.
    const Facts f = gather_facts(p);
    const std::vector<double> areas = section_areas(p);
    check_coincident(p, out);   // 1
    check_unconnected(f, out);  // 2
    check_loads_on_free_joints(p, f, out);
    check_frames(p, f, areas, out);  // 3
    // Without a support anywhere, each part would count as unsupported, so one general finding
    // takes the place of the search by parts.
    if (!any_supported(f))           // 4, else 5
        out.push_back(
            issue(say("Tidak ada tumpuan: struktur bebas bergerak (mekanisme). Beri tumpuan pada joint dasar.",
                      "No support: the structure is free to move (mechanism). Support the base joints."),
                  Error));
    else
        check_unsupported_parts(p, f, out);
    check_loads(p, out);                  // 6
    check_axial_contrast(p, areas, out);  // 7
    check_numeric_span(p, f, out);
    check_diaphragms(p, f, out);      // 8
    check_concrete_strength(p, out);  // 9
    check_wall_material(p, out);
    check_live_load(p, out);          // 10
    check_foundations(p, out);        // 11
    check_seismic_system(p, f, out);  // 12
    check_multi_storey(p, f, out);    // 13
    check_combinations(p, out);       // 14
    check_free_columns(p, f, out);    // 15
    return out;
}

}  // namespace tavik

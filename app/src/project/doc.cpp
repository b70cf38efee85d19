// Index: new project and default library · copies and undo · spatial index (hash grid, joint
// finder) · grid lines and levels · member queries · finding, adding, deleting · divide, split,
// merge · generators · discontinuity, level loads · combination terms · member end offsets.
#include "project/doc.hpp"

#include "base/format.hpp"
#include "project/joint_index.hpp"

#include "element.hpp"
#include "math.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace tavik {

// Unless manual is set, values follow from the material's kind and override the stored ones.
// Strength is in kPa: concrete of 25000 has fc = 25, so e = 4700 · 5 · 1000 = 23,500,000. A
// strength of zero or less keeps the stored fu or e, and kinds other than steel and concrete pass
// through unchanged.
Material analysis_material(const Material& m) {
    Material out = m;
    if (m.manual) return out;
    if (m.kind == MaterialKind::Steel) {
        out.e = 200'000'000.0;
        out.nu = 0.3;
        out.unit_weight = 77.0;
        const double fy = m.strength / 1000.0;
        if (fy > 0.0) out.fu = 1000.0 * fea::steel_fu(fy);  // grade table, else 1.4 fy
    } else if (m.kind == MaterialKind::Concrete) {
        const double fc = m.strength / 1000.0;
        if (fc > 0.0) out.e = 4700.0 * std::sqrt(fc) * 1000.0;  // SNI 2847 §19.2.2
        out.nu = 0.2;
        out.unit_weight = 24.0;
    }
    return out;
}

// ---------------------------------------------------------------- new project

namespace {

// The order matters: the default sections and slab types refer to these by position, 0 for steel
// and 1 for the first concrete.
const std::array<Material, 3>& default_materials() {
    // Concrete Ec = 4700·√fc' MPa, written in kPa; fc' 30 is 4 700 000·√30 as rounded.
    static const std::array<Material, 3> m{{
        {"BJ41 (Steel)", MaterialKind::Steel, 200000000.0, 0.3, 77.0, 250000.0, 410000.0, false},
        {"fc' 25 (Concrete)", MaterialKind::Concrete, 23500000.0, 0.2, 24.0, 25000.0, 0.0, false},
        {"fc' 30 (Concrete)", MaterialKind::Concrete, 25742960.202742808, 0.2, 24.0, 30000.0, 0.0, false},
    }};
    return m;
}

// name views a string literal, so it stays valid; material is a position in the project's material
// list, which default_library extends where it is too short.
struct DefaultSection {
    std::string_view name;
    Shape shape;
    std::size_t material;
    Role role;
};

const std::array<DefaultSection, 17>& default_sections() {
    using namespace shape;
    static const std::array<DefaultSection, 17> s{{
        {"WF 300×150×6.5×9", IShape{300, 150, 6.5, 9}, 0, Role::Auto},
        {"WF 200×100×5.5×8", IShape{200, 100, 5.5, 8}, 0, Role::Auto},
        {"WF 400×200×8×13", IShape{400, 200, 8, 13}, 0, Role::Auto},
        {"H 300×300×10×15", IShape{300, 300, 10, 15}, 0, Role::Auto},
        {"Pipe 114.3×6", Pipe{114.3, 6}, 0, Role::Auto},
        {"Pipe 60.5×3.2", Pipe{60.5, 3.2}, 0, Role::Auto},
        {"L 70×70×7", Angle{70, 70, 7}, 0, Role::Bracing},
        {"Box 100×100×4", Box{100, 100, 4}, 0, Role::Auto},
        {"K 400×400", Rect{400, 400}, 1, Role::Column},
        {"K 300×300", Rect{300, 300}, 1, Role::Column},
        {"K 450×450", Rect{450, 450}, 1, Role::Column},
        {"K 500×500", Rect{500, 500}, 1, Role::Column},
        {"K 600×600", Rect{600, 600}, 1, Role::Column},
        {"B 300×500", Rect{300, 500}, 1, Role::Beam},
        {"B 250×400", Rect{250, 400}, 1, Role::Beam},
        {"B 300×600", Rect{300, 600}, 1, Role::Beam},
        {"B 200×300", Rect{200, 300}, 1, Role::Beam},
    }};
    return s;
}

// The match is exact, so a renamed default section counts as missing and default_library adds it
// again.
bool has_section_named(const Project& p, std::string_view name) {
    return std::any_of(p.sections.begin(), p.sections.end(), [&](const FrameSection& s) { return s.name == name; });
}

}  // namespace

// default_library comes last. On an empty case list it creates DEAD, SDL and LIVE, the cases that
// the modal mass rows set here refer to by name.
Project new_project() {
    Project p;
    p.version = 3;
    p.info = ProjectInfo{};
    p.info.name = "Proyek baru";
    p.info.paper = 0;
    p.units = Units::SI;
    p.hidden = Group{};
    p.roof.reset();
    p.combo_settings = ComboSettings{true, true, true, true};

    // The reset has to come before apply_seismic_system and the flags below, or it would wipe what
    // they set.
    p.seismic = SeismicSettings{};
    p.seismic.input = SeismicInput{0.6, 0.3, SiteClass::SD, 20.0, RiskCategory::II, 0.0, 0.0, 0.0, 0.0, 0.0, 1.3};
    apply_seismic_system(p.seismic, k_seismic_systems[0]);
    p.seismic.dir_x = p.seismic.dir_y = true;
    p.seismic.psi_live = 0.0;
    p.seismic.make_combos = true;
    p.seismic.response_spectrum = false;
    p.seismic.enabled = false;
    p.seismic.accidental = true;
    p.seismic.semi_rigid = false;

    // This and the modal line fill fields by position, so reordering fields of those records would
    // shift values without an error wherever the types still fit.
    p.wind = WindSettings{30.0, Exposure::C, 0.85, 1.0, 1.0, 0.85, true, 1.8, true, true, true, true, false};
    p.modal = ModalSettings{12, true, {{"DEAD", 1.0}, {"SDL", 1.0}, {"LIVE", 0.3}}, false};
    p.design = DesignPrefs{};  // the record's defaults are the new-project preferences

    default_library(p);
    return p;
}

// Fills gaps only: sections are added when their name is missing, slab types and cases when their
// list is empty. Existing entries are left as they are, and a second call straight after the first
// adds nothing.
void default_library(Project& p) {
    const auto& mats = default_materials();
    const auto& secs = default_sections();

    // The default sections use material positions 0 and 1 and the slab types 0 and 1; a
    // shorter material list gets the missing default materials so those stay valid.
    std::vector<const DefaultSection*> new_sections;
    for (const auto& s : secs)
        if (!has_section_named(p, s.name)) new_sections.push_back(&s);
    const bool adds_slabs = p.slab_types.empty();
    // With one material present and something to add, the loop starts at 1: the project's own
    // material keeps position 0 and the two default concretes take 1 and 2. With one material and
    // nothing to add, the list stays as it is.
    if (p.materials.empty() || (p.materials.size() < 2 && (!new_sections.empty() || adds_slabs)))
        for (std::size_t k = p.materials.size(); k < mats.size(); ++k) p.materials.push_back(mats[k]);

    for (const DefaultSection* s : new_sections)
        p.sections.push_back(FrameSection{std::string(s->name), s->material, s->shape, s->role, Rebar{}});

    if (adds_slabs) {
        p.slab_types.push_back(SlabType{"Pelat 120", 1, 120.0, AreaKind::Slab, 10.0, 150.0, false, 0.0});
        p.slab_types.push_back(SlabType{"Deck 0.75 + 100", 1, 100.0, AreaKind::Deck, 8.0, 200.0, false, 0.0});
        p.slab_types.push_back(SlabType{"Atap (beban saja)", 0, 0.0, AreaKind::Roof, 0.0, 0.0, false, 0.0});
    }

    if (p.cases.empty()) {
        p.cases.push_back(PCase{"DEAD", CaseKind::Dead, 1.0, {}, {}, {}, false});
        p.cases.push_back(PCase{"SDL", CaseKind::SuperDead, 0.0, {}, {}, {}, false});
        p.cases.push_back(PCase{"LIVE", CaseKind::Live, 0.0, {}, {}, {}, false});
    }
}

// ---------------------------------------------------------------- copies and undo

Project clone_project(const Project& p) { return p; }
Group clone_group(const Group& g) { return g; }
PArea clone_area(const PArea& a) { return a; }
PCase clone_case(const PCase& c) { return c; }
PCombo clone_combo(const PCombo& c) { return c; }
AuxGrid clone_aux_grid(const AuxGrid& g) { return g; }

namespace {

// Once the stack passes k_undo_limit the oldest state is lost, so the newest ones always remain
// reachable.
void push_limited(std::vector<Project>& stack, Project p) {
    stack.push_back(std::move(p));
    if (stack.size() > k_undo_limit) stack.erase(stack.begin());
}

}  // namespace

// Call this before an edit, with the state to come back to. The redo states are cleared because
// they continue from a state that the new edit replaces.
void push_checkpoint(UndoStacks& s, const Project& current) {
    push_limited(s.undo_stack, clone_project(current));
    s.redo_stack.clear();
}

// The current state has to go onto the redo stack before it is overwritten; after the move it is
// not usable until the next line assigns it. Returns false and changes nothing when no earlier
// state exists.
bool undo(UndoStacks& s, Project& current) {
    if (s.undo_stack.empty()) return false;
    s.redo_stack.push_back(std::move(current));
    current = std::move(s.undo_stack.back());
    s.undo_stack.pop_back();
    return true;
}

// The reverse of undo, but the saved state goes through push_limited, so the undo stack respects
// its limit on this path too.
bool redo(UndoStacks& s, Project& current) {
    if (s.redo_stack.empty()) return false;
    push_limited(s.undo_stack, std::move(current));
    current = std::move(s.redo_stack.back());
    s.redo_stack.pop_back();
    return true;
}

// ================================================================ spatial index
// A uniform hash grid of points or boxes. The queries return candidates only; every caller
// applies its own exact test, so results match a direct scan over all items.

namespace {

using fea::cross;
using fea::dot;
using fea::norm;

// Infinities are excluded as well as not-a-number, since neither can be given a grid cell.
bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

double dist(const Vec3& a, const Vec3& b) { return norm(a - b); }

// An item is listed in each cell its box touches, and ids are the caller's own positions. Nothing
// can be removed, so once items have moved or been renumbered the grid has to be built anew.
class HashGrid {
public:
    // coord divides by the cell size, so zero, negative, infinite and not-a-number sizes are
    // replaced by 1.
    explicit HashGrid(double cell) : cell_(cell > 0.0 && std::isfinite(cell) ? cell : 1.0) {}

    // Adds an item covering the box [lo, hi]; false when the box is not finite or too large
    // for the grid (the caller keeps such items apart).
    bool insert(std::size_t id, const Vec3& lo, const Vec3& hi) {
        if (!finite(lo) || !finite(hi)) return false;
        const auto a = key(lo), b = key(hi);
        // With a cell of 1, a box from 0 to 10 along one axis takes 11 cells and is accepted; a
        // box from 0 to 20 along all three takes 21³ = 9261, over the limit of 4096, and is
        // refused.
        if (span(a, b) > k_max_cells_per_item) return false;
        for (std::int64_t x = a[0]; x <= b[0]; ++x)
            for (std::int64_t y = a[1]; y <= b[1]; ++y)
                for (std::int64_t z = a[2]; z <= b[2]; ++z) cells_[{x, y, z}].push_back(id);
        return true;
    }
    // A point takes a single cell, so it is refused only when it is not finite.
    bool insert(std::size_t id, const Vec3& p) { return insert(id, p, p); }

    // Calls f(id) for every item of every cell meeting the box; an item may come more than
    // once when it covers several cells.
    template <class F>
    void query(const Vec3& lo, const Vec3& hi, F&& f) const {
        // A bound that is not a number can match nothing, so no item is offered. An infinite bound
        // cannot be turned into cells but may match, so every item is offered.
        if (!finite(lo) || !finite(hi)) {
            if (!(std::isnan(lo.x) || std::isnan(hi.x) || std::isnan(lo.y) || std::isnan(hi.y) || std::isnan(lo.z) ||
                  std::isnan(hi.z)))
                for_all(f);
            return;
        }
        const auto a = key(lo), b = key(hi);
        // When the box spans more cells than the map holds, walking the map is cheaper. It also
        // keeps a huge box from looping over a vast number of empty cells.
        if (span(a, b) > cells_.size()) {
            for_all(f);
            return;
        }
        for (std::int64_t x = a[0]; x <= b[0]; ++x)
            for (std::int64_t y = a[1]; y <= b[1]; ++y)
                for (std::int64_t z = a[2]; z <= b[2]; ++z) {
                    const auto it = cells_.find({x, y, z});
                    if (it != cells_.end())
                        for (std::size_t id : it->second) f(id);
                }
    }

    std::array<std::int64_t, 3> key(const Vec3& p) const { return {coord(p.x), coord(p.y), coord(p.z)}; }

private:
    static constexpr double k_limit = 1e15;  // cell coordinates stay far inside int64
    static constexpr std::uint64_t k_max_cells_per_item = 4096;

    struct KeyHash {
        // Folds the three coordinates in turn, so their order counts, and mixes the high bits into
        // the low ones. A collision costs time but not correctness, as the map compares whole
        // keys.
        std::size_t operator()(const std::array<std::int64_t, 3>& k) const {
            std::uint64_t h = 1469598103934665603ull;
            for (std::int64_t v : k) h = (h ^ static_cast<std::uint64_t>(v)) * 1099511628211ull;
            return static_cast<std::size_t>(h ^ (h >> 29));
        }
    };

    // floor keeps the cells equally large on both sides of zero: with cell 1, -0.5 goes to -1 and
    // 0.5 to 0, where truncation would put both in 0. Positions beyond the clamp share the
    // outermost cell, which only yields more candidates.
    std::int64_t coord(double v) const {
        const double c = std::floor(v / cell_);
        return static_cast<std::int64_t>(std::clamp(c, -k_limit, k_limit));
    }
    // Counts the cells between two corner keys as the product of the three extents; a must not
    // exceed b on any axis. The test by division comes before the multiplication, so the product
    // cannot overflow, and larger counts are all reported as 2^40.
    static std::uint64_t span(const std::array<std::int64_t, 3>& a, const std::array<std::int64_t, 3>& b) {
        std::uint64_t n = 1;
        for (int k = 0; k < 3; ++k) {
            const std::uint64_t d = static_cast<std::uint64_t>(b[k] - a[k]) + 1;
            if (d > (std::uint64_t(1) << 40) / n) return std::uint64_t(1) << 40;
            n *= d;
        }
        return n;
    }
    // Goes cell by cell, so an item that covers several cells is passed on several times here too.
    template <class F>
    void for_all(F& f) const {
        for (const auto& [k, ids] : cells_)
            for (std::size_t id : ids) f(id);
    }

    double cell_;
    std::unordered_map<std::array<std::int64_t, 3>, std::vector<std::size_t>, KeyHash> cells_;
};

// Used with vmax to turn two points in either order into a box whose low corner does not exceed
// its high one, which HashGrid relies on.
Vec3 vmin(const Vec3& a, const Vec3& b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vec3 vmax(const Vec3& a, const Vec3& b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
// Moves the point by r on each axis. A box grows when its low corner gets -r and its high corner
// gets r.
Vec3 pad(const Vec3& a, double r) { return {a.x + r, a.y + r, a.z + r}; }

// Finds or adds a joint by the joint index: one-off edits scan, bulk edits build the index.
class JointFinder {
public:
    // The index is built once from the joints as they are now. While an indexed finder is in use,
    // joints should be added only through it and not moved or erased, and the project must outlive
    // the finder.
    JointFinder(Project& p, bool indexed) : p_(p) {
        if (indexed) index_.emplace(p.joints);
    }

    std::size_t at_or_add(const Vec3& pos) {
        if (index_) return joint_at_or_add(p_, *index_, pos);
        return joint_at_or_add_v(p_, pos);
    }

private:
    Project& p_;
    std::optional<JointIndex> index_;
};

}  // namespace

// ================================================================ grid lines and levels

namespace {

bool near_001(double a, double b) { return std::fabs(a - b) < 0.001; }

// Values of an ascending list within 0.001 of v, as a scan would find the first of them.
std::optional<std::size_t> first_near_001(const std::vector<double>& sorted, double v) {
    // The search window is wider than the tolerance, so that rounding in v - 0.002 cannot skip a
    // match; near_001 then decides. The list must be in ascending order.
    auto it = std::lower_bound(sorted.begin(), sorted.end(), v - 0.002);
    for (; it != sorted.end() && *it <= v + 0.002; ++it)
        if (near_001(*it, v)) return std::size_t(it - sorted.begin());
    return std::nullopt;
}

std::string decimal(std::size_t n) { return std::to_string(n); }

}  // namespace

// Each value is compared with the last one kept, not with its neighbour. With a tolerance of 1e-4
// the values 0, 0.00006 and 0.00012 therefore give 0 and 0.00012, and a long run of close values
// does not shrink to one.
std::vector<double> unique_levels(std::vector<double> values) {
    std::stable_sort(values.begin(), values.end(), [](double a, double b) { return a < b; });
    std::vector<double> out;
    out.reserve(values.size());
    for (double v : values)
        if (out.empty() || !(std::fabs(v - out.back()) < k_joint_tol)) out.push_back(v);
    return out;
}

std::vector<double> joint_elevations(const Project& p) {
    std::vector<double> z;
    z.reserve(p.joints.size());
    for (const auto& j : p.joints) z.push_back(j.pos.z);
    return unique_levels(std::move(z));
}

// A defined level that nearly equals a joint level merges with it, and the lower of the two values
// stays because the list is sorted first.
std::vector<double> level_elevations(const Project& p) {
    std::vector<double> z = joint_elevations(p);
    z.insert(z.end(), p.level_defs.begin(), p.level_defs.end());
    return unique_levels(std::move(z));
}

// Returns the points as rows. In a straight grid a and b are spacings added up from the origin and
// then turned by the angle: a = {4, 4} and b = {5} give u = 0, 4, 8 and v = 0, 5, so three rows of
// two points.
std::vector<std::vector<std::pair<double, double>>> aux_grid_points(const AuxGrid& g) {
    std::vector<std::vector<std::pair<double, double>>> rows;
    if (!g.radial) {
        const double th = g.angle_deg * k_deg, c = std::cos(th), s = std::sin(th);
        std::vector<double> u{0.0}, v{0.0};
        for (double a : g.a) u.push_back(u.back() + a);
        for (double b : g.b) v.push_back(v.back() + b);
        for (double uu : u) {
            auto& row = rows.emplace_back();
            for (double vv : v) row.emplace_back(g.ox + uu * c - vv * s, g.oy + uu * s + vv * c);
        }
    } else {
        // In a radial grid a holds the radii themselves, not spacings, while b holds angle steps
        // in degrees added to the start angle: a start of 0 with b = {30, 30} gives rays at 0, 30
        // and 60. Each radius makes one row.
        std::vector<double> phi{g.angle_deg};
        for (double b : g.b) phi.push_back(phi.back() + b);
        for (double r : g.a) {
            auto& row = rows.emplace_back();
            for (double f : phi) row.emplace_back(g.ox + r * std::cos(f * k_deg), g.oy + r * std::sin(f * k_deg));
        }
    }
    return rows;
}

// Each vertical member gives one x line and one y line at its end i. If that yields none, each
// joint gives them instead; the defined lines are added in both cases. The result is ascending,
// with near-equal values joined.
GridLines grid_lines(const Project& p) {
    // Auxiliary-grid points sorted by x, for the "column on an auxiliary point" test.
    std::vector<std::pair<double, double>> aux;
    for (const auto& g : p.aux_grids)
        for (const auto& row : aux_grid_points(g)) aux.insert(aux.end(), row.begin(), row.end());
    std::sort(aux.begin(), aux.end());
    std::vector<double> defs_x = p.grid_defs[0];
    std::sort(defs_x.begin(), defs_x.end());

    const auto on_aux_point = [&](double x, double y) {
        // Pairing the x bound with minus infinity makes the search stop at the first point of that
        // x whatever its y is.
        auto it = std::lower_bound(aux.begin(), aux.end(),
                                   std::make_pair(x - 0.002, -std::numeric_limits<double>::infinity()));
        for (; it != aux.end() && it->first <= x + 0.002; ++it)
            if (near_001(it->first, x) && near_001(it->second, y)) return true;
        return false;
    };

    GridLines out;
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        if (!is_vertical(p, f).first) continue;
        const Vec3& c = p.joints[p.frames[f].i].pos;
        // A column standing on an auxiliary grid point makes no main grid lines, unless a defined
        // x line runs through it. is_vertical has already rejected members with an invalid end, so
        // the joint can be read.
        if (on_aux_point(c.x, c.y) && !first_near_001(defs_x, c.x)) continue;
        out.x.push_back(c.x);
        out.y.push_back(c.y);
    }
    if (out.x.empty())
        for (const auto& j : p.joints) {
            out.x.push_back(j.pos.x);
            out.y.push_back(j.pos.y);
        }
    out.x.insert(out.x.end(), p.grid_defs[0].begin(), p.grid_defs[0].end());
    out.y.insert(out.y.end(), p.grid_defs[1].begin(), p.grid_defs[1].end());
    out.x = unique_levels(std::move(out.x));
    out.y = unique_levels(std::move(out.y));
    return out;
}

namespace {

// These names are tied to a coordinate, so they stay with their line when another line is inserted
// before it. An empty name counts as none.
std::optional<std::string> pinned_name(const std::vector<NameAt>& names, double v) {
    for (const auto& n : names)
        if (near_001(n.coord, v) && !n.name.empty()) return n.name;
    return std::nullopt;
}

// A name pinned to the coordinate wins over a name stored by index, and a generated label comes
// last. An index past the lines skips the pinned names but can still be labelled.
std::string grid_label(const Project& p, std::span<const double> lines, std::size_t index, int axis) {
    if (index < lines.size())
        if (auto n = pinned_name(p.name_at[axis], lines[index])) return *n;
    if (index < p.grid_names[axis].size() && !p.grid_names[axis][index].empty()) return p.grid_names[axis][index];
    if (axis == 0) return decimal(index + 1);
    // Letters run A to Z, then AA, AB and on. Index 25 gives Z; index 26 puts down A, continues
    // with 26 / 26 - 1 = 0 and puts another A in front. The - 1 is needed because no letter stands
    // for zero.
    std::string s;
    std::size_t n = index;
    while (true) {
        s.insert(s.begin(), char('A' + n % 26));
        if (n < 26) break;
        n = n / 26 - 1;
    }
    return s;
}

std::string level_name(const Project& p, double z, const std::vector<double>& joint_z,
                       const std::vector<double>& levels) {
    // Names are tried in order: pinned to the elevation, then stored by position among the joint
    // levels, then numbered by position among all levels, and finally the elevation itself. The
    // two positions can differ, because levels also holds defined levels without joints.
    if (auto n = pinned_name(p.name_at[2], z)) return *n;
    if (auto k = first_near_001(joint_z, z))
        if (*k < p.grid_names[2].size() && !p.grid_names[2][*k].empty()) return p.grid_names[2][*k];
    if (auto k = first_near_001(levels, z)) return *k == 0 ? "Lantai Dasar" : "Lantai " + decimal(*k + 1);
    char buf[64];
    // A negative zero would print as -0.00, so it is replaced by plain zero. An elevation of 3.25
    // gives Level +3.25.
    std::snprintf(buf, sizeof buf, "Level %+.2f", z == 0.0 ? 0.0 : z);
    return buf;
}

}  // namespace

// Each call derives all grid lines again, and so does grid_label_y; for a whole axis, grid_labels
// works from lines derived once.
std::string grid_label_x(const Project& p, std::size_t index) { return grid_label(p, grid_lines(p).x, index, 0); }
std::string grid_label_y(const Project& p, std::size_t index) { return grid_label(p, grid_lines(p).y, index, 1); }

// g should come from grid_lines for the same project, since names stored by index are matched by
// position in it.
std::vector<std::string> grid_labels(const Project& p, const GridLines& g, int axis) {
    const std::vector<double>& lines = axis == 0 ? g.x : g.y;
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) out.push_back(grid_label(p, lines, k, axis));
    return out;
}

std::string level_name_at(const Project& p, double z) {
    return level_name(p, z, joint_elevations(p), level_elevations(p));
}

std::vector<std::string> level_names(const Project& p, std::span<const double> zs) {
    return level_names(p, zs, joint_elevations(p), level_elevations(p));
}

// joint_z and levels must be what joint_elevations and level_elevations return for this project.
// Taking them as arguments spares callers with several lists from building them each time.
std::vector<std::string> level_names(const Project& p, std::span<const double> zs, const std::vector<double>& joint_z,
                                     const std::vector<double>& levels) {
    std::vector<std::string> out;
    out.reserve(zs.size());
    for (const double z : zs) out.push_back(level_name(p, z, joint_z, levels));
    return out;
}

// The index counts joint levels only. Past the last one, a numbered name is made up without
// looking at pinned or stored names.
std::string level_label(const Project& p, std::size_t index) {
    const std::vector<double> joint_z = joint_elevations(p);
    if (index < joint_z.size()) return level_name_at(p, joint_z[index]);
    return index == 0 ? "Lantai Dasar" : "Lantai " + decimal(index + 1);
}

ModelBounds model_bounds(const Project& p) {
    constexpr double big = std::numeric_limits<double>::max();
    // The box starts inside out, so the first value on an axis sets both its ends.
    ModelBounds b{{big, big, big}, {-big, -big, -big}};
    auto grow = [](double& lo, double& hi, double v) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    };
    for (const PJoint& j : p.joints) {
        grow(b.min.x, b.max.x, j.pos.x);
        grow(b.min.y, b.max.y, j.pos.y);
        grow(b.min.z, b.max.z, j.pos.z);
    }
    const auto& gx = p.grid_defs[0];
    const auto& gy = p.grid_defs[1];
    // Defined grid lines count only when both directions have some, as one direction alone spans
    // no area.
    if (!gx.empty() && !gy.empty()) {
        std::optional<double> zlo;
        for (const PJoint& j : p.joints) zlo = std::min(zlo.value_or(j.pos.z), j.pos.z);
        for (double z : p.level_defs) zlo = std::min(zlo.value_or(z), z);
        // The grid's base is the lowest joint or defined level, or 0 when there is neither. Its
        // top is the highest defined level, so without defined levels the grid adds a flat
        // rectangle at the base.
        const double lo = zlo.value_or(0.0);
        double hi = lo;
        if (!p.level_defs.empty()) hi = std::max(lo, *std::max_element(p.level_defs.begin(), p.level_defs.end()));
        for (double x : gx) grow(b.min.x, b.max.x, x);
        for (double y : gy) grow(b.min.y, b.max.y, y);
        grow(b.min.z, b.max.z, lo);
        grow(b.min.z, b.max.z, hi);
    }
    // An untouched start value means that neither joints nor grid lines gave a point, so a 10 by
    // 10 by 4 box is returned in place of the inverted one.
    if (b.min.x == big) b = {{0, 0, 0}, {10, 10, 4}};
    return b;
}

// ================================================================ member queries

double frame_length(const Project& p, std::size_t frame) {
    const PFrame& f = p.frames[frame];
    if (f.i >= p.joints.size() || f.j >= p.joints.size()) return 0.0;  // a broken record has no length
    return dist(p.joints[f.j].pos, p.joints[f.i].pos);
}

// Returns the flag together with |dz| / length, so callers can grade the slope as well. The limit
// of 0.999 allows a lean of about 2.5 degrees. Zero-length members and those with an invalid end
// are not vertical and get a ratio of 0.
std::pair<bool, double> is_vertical(const Project& p, std::size_t frame) {
    const PFrame& f = p.frames[frame];
    if (f.i >= p.joints.size() || f.j >= p.joints.size()) return {false, 0.0};
    const Vec3 d = p.joints[f.j].pos - p.joints[f.i].pos;
    const double len = norm(d);
    if (!(len > 0.0)) return {false, 0.0};
    const double ratio = std::fabs(d.z) / len;
    return {ratio > 0.999, ratio};
}

// A role set on the section wins over geometry, even for a truss member. Auto is never returned:
// the remaining cases are settled by the truss flag, then by slope.
Role frame_role(const Project& p, std::size_t frame) {
    const PFrame& f = p.frames[frame];
    const Role r = f.section < p.sections.size() ? p.sections[f.section].role : Role::Auto;
    if (r != Role::Auto) return r;
    if (f.truss) return Role::Bracing;
    const auto [vertical, ratio] = is_vertical(p, frame);
    if (vertical) return Role::Column;
    // A rise of 3 over a run of 4 has a ratio of 0.6 and is bracing, while 0.5 over 5 has about
    // 0.1 and is a beam. The length test keeps zero-length members, whose ratio is also 0, from
    // counting as beams.
    if (frame_length(p, frame) > 0.0 && ratio < 0.2) return Role::Beam;
    return Role::Bracing;
}

// Each kind has its own counter running in member order, so deleting or inserting a member shifts
// the labels of later ones of its kind. The truss flag is tested before the role, so a truss
// member is labelled T whatever role its section has.
std::vector<std::string> member_labels(const Project& p) {
    std::size_t n_t = 0, n_k = 0, n_br = 0, n_b = 0;
    std::vector<std::string> out;
    out.reserve(p.frames.size());
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        if (p.frames[f].truss) {
            out.push_back("T" + decimal(++n_t));
            continue;
        }
        switch (frame_role(p, f)) {
            case Role::Column:
                out.push_back("K" + decimal(++n_k));
                break;
            case Role::Bracing:
                out.push_back("BR" + decimal(++n_br));
                break;
            default:
                out.push_back("B" + decimal(++n_b));
                break;
        }
    }
    return out;
}

namespace {

// Section depth and width (m), each at least 50 mm.
std::pair<double, double> drawn_size(const Project& p, std::size_t section) {
    // A section index past the list gives the minimum size in place of a read outside the list.
    if (section >= p.sections.size()) return {0.05, 0.05};
    const SectionProps s = section_props(p.sections[section]);
    return {std::max(s.depth, 0.05), std::max(s.width, 0.05)};
}

// Both ends must be valid joints, as they are read here without a check.
fea::LocalAxes axes_of(const Project& p, std::size_t frame) {
    const PFrame& f = p.frames[frame];
    return fea::frame_local_axes(p.joints[f.i].pos, p.joints[f.j].pos, f.beta);
}

// Half the extent of the member's section along the unit direction d.
double half_size_along(const Project& p, std::size_t frame, const Vec3& d) {
    // Projects the section rectangle onto d, which gives the distance from the axis to its
    // outermost corner. For a section 0.5 deep and 0.3 wide, d along the local y axis gives 0.25
    // and d along z gives 0.15. The absolute values make the sign of d irrelevant.
    const fea::LocalAxes ax = axes_of(p, frame);
    const auto [depth, width] = drawn_size(p, p.frames[frame].section);
    return 0.5 * (std::fabs(dot(d, ax.y)) * depth + std::fabs(dot(d, ax.z)) * width);
}

}  // namespace

std::pair<double, double> cardinal_offset(const Project& p, std::size_t frame) {
    const int c = p.frames[frame].cardinal;
    // Values 1 to 9 number a three by three raster over the section, row by row; any other value,
    // such as the 10 that new_member sets, means no offset.
    if (c < 1 || c > 9) return {0.0, 0.0};
    const auto [depth, width] = drawn_size(p, p.frames[frame].section);
    // The division is between integers and gives rows 0 to 2. With a depth of 0.5, point 5 falls
    // on row 1 and column 1 and gives no offset, while point 8 falls on row 2 and column 1 and
    // gives -0.25 in depth.
    const double row = (c - 1) / 3, col = (c - 1) % 3;
    return {-0.5 * (row - 1.0) * depth, -0.5 * (col - 1.0) * width};
}

double section_extent_along(const Project& p, std::size_t frame, const Vec3& dir) {
    return half_size_along(p, frame, dir);
}

double area_of(const Project& p, std::size_t area) {
    const auto& js = p.areas[area].joints;
    if (js.size() < 3) return 0.0;
    // a broken record has no area
    if (std::any_of(js.begin(), js.end(), [&](std::size_t j) { return j >= p.joints.size(); })) return 0.0;
    // Half the length of the summed cross products of successive corners is the area of a flat
    // polygon in any orientation, and running the corners the other way round gives the same
    // value. A 4 by 5 rectangle gives 20.
    Vec3 sum{};
    for (std::size_t k = 0; k < js.size(); ++k)
        sum = sum + cross(p.joints[js[k]].pos, p.joints[js[(k + 1) % js.size()]].pos);
    return 0.5 * norm(sum);
}

// One list of member positions per joint, each in member order. A member with an invalid end is
// left out, and one with both ends on the same joint is listed once. The lists go stale as soon as
// members or joints are renumbered.
std::vector<std::vector<std::size_t>> frames_ending_at(const Project& p) {
    std::vector<std::vector<std::size_t>> at(p.joints.size());
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        if (fr.i >= p.joints.size() || fr.j >= p.joints.size()) continue;
        at[fr.i].push_back(f);
        if (fr.j != fr.i) at[fr.j].push_back(f);
    }
    return at;
}

// Returns for each non-vertical member, at end i and at end j, the largest half extent of the
// vertical members meeting there, measured along the member. An end without verticals gets 0, and
// vertical members keep 0 at both ends.
std::vector<std::pair<double, double>> unbraced_lengths(const Project& p) {
    std::vector<std::pair<double, double>> out(p.frames.size(), {0.0, 0.0});
    // Filled in a first pass over all members, since a member's columns may come later in the list
    // than the member itself.
    std::vector<std::vector<std::size_t>> verticals_at(p.joints.size());
    std::vector<bool> vertical(p.frames.size(), false);
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        if (fr.i >= p.joints.size() || fr.j >= p.joints.size() || fr.section >= p.sections.size()) continue;
        vertical[f] = is_vertical(p, f).first;
        if (!vertical[f]) continue;
        verticals_at[fr.i].push_back(f);
        verticals_at[fr.j].push_back(f);
    }
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        if (vertical[f] || fr.i >= p.joints.size() || fr.j >= p.joints.size()) continue;
        const Vec3 d = p.joints[fr.j].pos - p.joints[fr.i].pos;
        const double l = norm(d);
        if (!(l > 0.0)) continue;
        const Vec3 u{d.x / l, d.y / l, d.z / l};
        // When several columns meet at the joint, as where one stands on another, the larger
        // section counts.
        for (std::size_t c : verticals_at[fr.i]) out[f].first = std::max(out[f].first, section_extent_along(p, c, u));
        for (std::size_t c : verticals_at[fr.j]) out[f].second = std::max(out[f].second, section_extent_along(p, c, u));
    }
    return out;
}

FrameLoad panel_frame_load(bool point, LoadDir dir, double value, double rel_pos, const Project& p, std::size_t frame) {
    // A distributed end position of 0 stands for the end of the member, so this loads the full
    // length. A point load's place is given as a fraction and stored as a distance from end i.
    if (!point) return DistributedLoad{dir, 0.0, 0.0, value, value};
    return PointLoad{dir, frame_length(p, frame) * rel_pos, value};
}

// ================================================================ finding, adding, deleting

std::size_t joint_at_or_add(Project& p, double x, double y, double z) { return joint_at_or_add_v(p, Vec3{x, y, z}); }

// Adding may move the joint list's storage, so callers must hold positions or copies across this
// call, not references.
std::size_t joint_at_or_add_v(Project& p, const Vec3& pos) {
    if (const auto k = first_joint_near(p.joints, pos)) return *k;
    PJoint j;
    j.pos = pos;
    p.joints.push_back(j);
    return p.joints.size() - 1;
}

namespace {

PFrame new_member(std::size_t i, std::size_t j, std::size_t section, bool truss) {
    PFrame f;
    f.i = i;
    f.j = j;
    f.section = section;
    f.truss = truss;
    f.beta = 0.0;
    f.rigid_i = f.rigid_j = 0.0;
    f.release_i = f.release_j = false;
    // Outside 1 to 9, so cardinal_offset gives no offset for it.
    f.cardinal = 10;
    return f;
}

// Direction does not matter: a member from a to b also joins b to a.
bool joins(const PFrame& f, std::size_t a, std::size_t b) { return (f.i == a && f.j == b) || (f.i == b && f.j == a); }

// Old-to-new index map of a keep-mask.
std::vector<std::size_t> index_map(const std::vector<bool>& keep) {
    // Keeping the first and third of three items gives 0, k_removed, 1.
    std::vector<std::size_t> map(keep.size(), k_removed);
    std::size_t n = 0;
    for (std::size_t k = 0; k < keep.size(); ++k)
        if (keep[k]) map[k] = n++;
    return map;
}

template <class T>
void keep_flagged(std::vector<T>& items, const std::vector<bool>& keep) {
    // Closes the gaps in one pass and keeps the order. Items beyond the end of the mask are
    // dropped, so the mask must cover the whole list. An item already in place is not moved onto
    // itself.
    std::size_t n = 0;
    for (std::size_t k = 0; k < items.size(); ++k)
        if (k < keep.size() && keep[k]) {
            if (n != k) items[n] = std::move(items[k]);
            ++n;
        }
    items.resize(n);
}

IndexSet remap_index_set(const IndexSet& s, const std::vector<std::size_t>& map) {
    IndexSet out;
    // Indices past the map are dropped along with the removed ones. The map keeps the order of
    // indices, so each new value is larger than the last and the end is the right hint for the
    // insertion.
    for (std::size_t v : s)
        if (v < map.size() && map[v] != k_removed) out.insert(out.end(), map[v]);
    return out;
}

// Drops entries whose index is removed and renumbers the rest, keeping their order.
template <class Entry, class IndexOf>
void remap_entries(std::vector<Entry>& entries, const std::vector<std::size_t>& map, IndexOf idx) {
    std::size_t n = 0;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        // idx returns a reference into the entry, so the index is rewritten in place before the
        // entry moves forward.
        std::size_t& i = idx(entries[k]);
        if (i >= map.size() || map[i] == k_removed) continue;
        i = map[i];
        if (n != k) entries[n] = std::move(entries[k]);
        ++n;
    }
    entries.resize(n);
}

template <class F>
void for_each_group(Project& p, F f) {
    // The hidden set holds member positions just like the named groups, so it has to follow each
    // renumbering as well.
    for (auto& g : p.groups) f(g);
    f(p.hidden);
}

}  // namespace

// Refuses a member with both ends on one joint, and one joining a pair that is already joined in
// either direction. The check scans all members, which is slow for adding many.
std::optional<std::size_t> add_frame_once(Project& p, std::size_t i, std::size_t j, std::size_t section, bool truss) {
    if (i == j) return std::nullopt;
    for (const auto& f : p.frames)
        if (joins(f, i, j)) return std::nullopt;
    p.frames.push_back(new_member(i, j, section, truss));
    return p.frames.size() - 1;
}

// Returns 0 when no material of this kind exists, which a caller cannot tell from a match at
// position 0.
std::size_t first_material(const Project& p, MaterialKind kind) {
    for (std::size_t k = 0; k < p.materials.size(); ++k)
        if (p.materials[k].kind == kind) return k;
    return 0;
}

std::optional<std::size_t> first_section(const Project& p, Role role) {
    for (std::size_t k = 0; k < p.sections.size(); ++k)
        if (p.sections[k].role == role) return k;
    return std::nullopt;
}

std::optional<std::size_t> first_slab_type(const Project& p, AreaKind kind) {
    for (std::size_t k = 0; k < p.slab_types.size(); ++k)
        if (p.slab_types[k].kind == kind) return k;
    return std::nullopt;
}

PArea floor_panel(std::vector<std::size_t> joints, std::size_t slab_type) {
    PArea a;
    a.joints = std::move(joints);
    a.slab = slab_type;
    a.kind = AreaKind::Slab;
    a.dist = Distribution::TwoWay;
    a.diaphragm = true;
    a.shell = false;
    return a;
}

// Compares sorted sets, so neither the starting corner nor the direction matters. Repeated joints
// collapse: an area with joints 1, 2, 3, 3 matches 1, 2, 3.
std::optional<std::size_t> find_area_with_joints(const Project& p, std::span<const std::size_t> joints) {
    std::vector<std::size_t> want(joints.begin(), joints.end());
    std::sort(want.begin(), want.end());
    want.erase(std::unique(want.begin(), want.end()), want.end());
    std::vector<std::size_t> have;
    for (std::size_t a = 0; a < p.areas.size(); ++a) {
        have = p.areas[a].joints;
        std::sort(have.begin(), have.end());
        have.erase(std::unique(have.begin(), have.end()), have.end());
        if (have == want) return a;
    }
    return std::nullopt;
}

// An existing case is returned by name alone; its kind is left as it is even when it differs from
// the one asked for.
std::size_t find_or_add_case(Project& p, const std::string& name, CaseKind kind) {
    for (std::size_t k = 0; k < p.cases.size(); ++k)
        if (p.cases[k].name == name) return k;
    PCase c;
    c.name = name;
    c.kind = kind;
    c.self_weight = 0.0;
    c.auto_ = false;
    p.cases.push_back(std::move(c));
    return p.cases.size() - 1;
}

// The mask needs one entry per member. Members, groups and loads must be treated together with the
// same map, or the groups and loads would point at the wrong members.
void retain_frames(Project& p, const std::vector<bool>& keep) {
    const auto map = index_map(keep);
    keep_flagged(p.frames, keep);
    for_each_group(p, [&](Group& g) { g.frames = remap_index_set(g.frames, map); });
    for (auto& c : p.cases)
        remap_entries(c.frame_loads, map, [](FrameLoadEntry& e) -> std::size_t& { return e.frame; });
}

void retain_areas(Project& p, const std::vector<bool>& keep) {
    const auto map = index_map(keep);
    keep_flagged(p.areas, keep);
    for_each_group(p, [&](Group& g) { g.areas = remap_index_set(g.areas, map); });
    for (auto& c : p.cases) remap_entries(c.area_loads, map, [](AreaLoad& e) -> std::size_t& { return e.area; });
}

// Removing joints also removes what stands on them: members missing either end and areas missing a
// single corner go, and retain_frames and retain_areas then take their loads and group entries
// along.
void retain_joints(Project& p, const std::vector<bool>& keep) {
    const auto map = index_map(keep);
    const auto alive = [&](std::size_t j) { return j < map.size() && map[j] != k_removed; };
    // The 0 is only a placeholder for a record that is about to be dropped; it stops the record
    // from holding a position past the shortened list.
    const auto renumber = [&](std::size_t j) { return alive(j) ? map[j] : 0; };
    keep_flagged(p.joints, keep);
    for_each_group(p, [&](Group& g) { g.joints = remap_index_set(g.joints, map); });

    std::vector<bool> keep_frames(p.frames.size());
    for (std::size_t k = 0; k < p.frames.size(); ++k) {
        PFrame& f = p.frames[k];
        // alive expects the old index, so this has to be settled before the ends are renumbered in
        // the next lines.
        keep_frames[k] = alive(f.i) && alive(f.j);
        f.i = renumber(f.i);
        f.j = renumber(f.j);
    }
    retain_frames(p, keep_frames);

    std::vector<bool> keep_areas(p.areas.size());
    for (std::size_t k = 0; k < p.areas.size(); ++k) {
        auto& js = p.areas[k].joints;
        keep_areas[k] = std::all_of(js.begin(), js.end(), alive);
        for (auto& j : js) j = renumber(j);
    }
    retain_areas(p, keep_areas);

    for (auto& c : p.cases) remap_entries(c.joint_loads, map, [](JointLoad& e) -> std::size_t& { return e.joint; });
}

// A joint counts as used only through a member or an area. Restraints and loads do not keep it,
// and its loads go with it in retain_joints.
std::size_t purge_free_joints(Project& p) {
    std::vector<bool> used(p.joints.size(), false);
    const auto mark = [&](std::size_t j) {
        if (j < used.size()) used[j] = true;
    };
    for (const auto& f : p.frames) {
        mark(f.i);
        mark(f.j);
    }
    for (const auto& a : p.areas)
        for (std::size_t j : a.joints) mark(j);
    const std::size_t before = p.joints.size();
    retain_joints(p, used);
    return before - p.joints.size();
}

// ================================================================ divide, split, merge

namespace {

// Frame-load entries of one member per case, by position in the case's list; kept current
// by bulk edits that divide many members in a row.
struct LoadIndex {
    // While this is off, by_case is empty and must not be read; spread_loads then scans the lists
    // itself.
    bool on = false;
    std::vector<std::unordered_map<std::size_t, std::vector<std::size_t>>> by_case;

    // Positions are collected in list order. Later appends by spread_loads are recorded too, but
    // any erasure in a case's list would leave wrong positions behind.
    void build(const Project& p) {
        on = true;
        by_case.assign(p.cases.size(), {});
        for (std::size_t c = 0; c < p.cases.size(); ++c)
            for (std::size_t k = 0; k < p.cases[c].frame_loads.size(); ++k)
                by_case[c][p.cases[c].frame_loads[k].frame].push_back(k);
    }
};

// Runs after the members have been cut, for every case. pieces[0] is the divided member, so its
// existing entries already name the right member and only their values change; parts for other
// pieces become new entries at the end of the list.
void spread_loads(Project& p, std::size_t frame, const std::vector<std::size_t>& pieces, const std::vector<double>& s,
                  double length, LoadIndex& index) {
    const std::size_t n = pieces.size();
    for (std::size_t c = 0; c < p.cases.size(); ++c) {
        auto& loads = p.cases[c].frame_loads;
        // Collected before anything is appended and held as a copy: append may add keys to the
        // index and grow the list.
        std::vector<std::size_t> mine;
        if (index.on) {
            const auto it = index.by_case[c].find(frame);
            if (it != index.by_case[c].end()) mine = it->second;
        } else {
            for (std::size_t k = 0; k < loads.size(); ++k)
                if (loads[k].frame == frame) mine.push_back(k);
        }
        const auto append = [&](std::size_t piece, FrameLoad l) {
            loads.push_back(FrameLoadEntry{piece, std::move(l)});
            if (index.on) index.by_case[c][piece].push_back(loads.size() - 1);
        };
        for (std::size_t k : mine) {
            if (auto* pt = std::get_if<PointLoad>(&loads[k].load)) {
                const PointLoad orig = *pt;
                for (std::size_t q = 0; q < n; ++q) {
                    // Takes the first piece that contains the load, with a slack of 1e-9. With s =
                    // 0, 3, 5 a load at 3 stays at the end of the first piece, and one at 4.5
                    // moves to the second at 1.5. A load outside every piece is left as it is.
                    if (!(s[q] - 1e-9 <= orig.a && orig.a <= s[q + 1] + 1e-9)) continue;
                    if (q > 0) {
                        *pt = PointLoad{orig.dir, 0.0, 0.0};
                        // The old entry stays in the list with zero force, since erasing it would
                        // shift the positions in the index. It is written before the append, which
                        // may move the storage that pt points into.
                        append(pieces[q], PointLoad{orig.dir, orig.a - s[q], orig.p});
                    }
                    break;
                }
            } else {
                const DistributedLoad d = std::get<DistributedLoad>(loads[k].load);
                // An end of 0 or less stands for the end of the member, so the length of the
                // undivided member is needed here.
                const double e = d.b > 0.0 ? d.b : length;
                const double span = e - d.a;
                // Straight-line intensity between the two ends of the load; for a load of
                // practically no extent the start value is used, which avoids dividing by zero.
                const auto w_at = [&](double x) {
                    return std::fabs(span) < 1e-12 ? d.wa : d.wa + (x - d.a) * (d.wb - d.wa) / span;
                };
                bool first_loaded = false;
                std::vector<std::pair<std::size_t, DistributedLoad>> later;
                for (std::size_t q = 0; q < n; ++q) {
                    const double u = std::max(d.a, s[q]);
                    const double v = std::min(e, s[q + 1]);
                    if (u + 1e-9 >= v) continue;
                    // Positions are measured from the start of the piece, and the intensities are
                    // read off the original line. With s = 0, 3, 5 and a load of 6 falling to 1
                    // over the full 5, the first piece gets 6 to 3 over 0 to 3 and the second 3 to
                    // 1 over 0 to 2.
                    const DistributedLoad part{d.dir, u - s[q], v - s[q], w_at(u), w_at(v)};
                    if (q == 0) {
                        loads[k].load = part;
                        first_loaded = true;
                    } else {
                        later.emplace_back(pieces[q], part);
                    }
                }
                // The original entry still holds the whole load when no part of it falls on the
                // first piece, so it has to be zeroed or the load would count twice.
                if (!first_loaded) loads[k].load = DistributedLoad{d.dir, 0.0, 0.0, 0.0, 0.0};
                for (auto& [piece, part] : later) append(piece, part);
            }
        }
    }
}

// The shared worker behind divide_frame and split_frames_at_crossings. The fractions must rise
// from end i, since the chain is built in their order.
std::vector<std::size_t> divide_with(Project& p, std::size_t frame, const std::vector<double>& fractions,
                                     JointFinder& finder, LoadIndex& index) {
    // Both ends are copied, because adding joints below may move the joint list's storage.
    const Vec3 pi = p.joints[p.frames[frame].i].pos;
    const Vec3 pj = p.joints[p.frames[frame].j].pos;
    const Vec3 d = pj - pi;
    const double length = norm(d);

    // 1.–3. The chain of joints; a cut on a joint already in the chain (or on end j) would
    // make a member whose two ends are one joint, so it is skipped.
    std::vector<std::size_t> chain{p.frames[frame].i};
    const std::size_t end_j = p.frames[frame].j;
    for (double u : fractions) {
        // Written as a negated test so that not-a-number is skipped together with cuts at the
        // ends.
        if (!(u > 1e-6 && u < 0.999999)) continue;
        const std::size_t k = finder.at_or_add(pi + u * d);
        if (k == end_j || std::find(chain.begin(), chain.end(), k) != chain.end()) continue;
        chain.push_back(k);
    }
    chain.push_back(end_j);
    // Without a cut the member stays as it was. No joint can have been added either, because a new
    // one would have been put in the chain.
    if (chain.size() == 2) return {frame};

    // 4.–6. The member becomes the first piece; the pieces behave as the whole did.
    const PFrame orig = p.frames[frame];
    // Pieces are listed from end i to end j. The original keeps its position, so references to it
    // stay valid and now mean the first piece.
    std::vector<std::size_t> pieces{frame};
    p.frames[frame].j = chain[1];
    // A release or rigid length at end j belongs to the member's real end, so it is cleared at the
    // new cut and handed to the last piece. End i needs no change, and inner cuts stay rigidly
    // connected.
    p.frames[frame].release_j = false;
    p.frames[frame].rigid_j = 0.0;
    for (std::size_t k = 1; k + 1 < chain.size(); ++k) {
        PFrame f = new_member(chain[k], chain[k + 1], orig.section, orig.truss);
        f.beta = orig.beta;
        f.cardinal = orig.cardinal;
        p.frames.push_back(f);
        pieces.push_back(p.frames.size() - 1);
    }
    p.frames[pieces.back()].release_j = orig.release_j;
    p.frames[pieces.back()].rigid_j = orig.rigid_j;
    for_each_group(p, [&](Group& g) {
        if (g.frames.count(frame))
            for (std::size_t k = 1; k < pieces.size(); ++k) g.frames.insert(pieces[k]);
    });

    // 7. Loads, with the piece boundaries at the chain joints' actual positions.
    std::vector<double> s{0.0};
    // Measured, not computed from the fractions: a cut may reuse a joint that lies slightly off
    // its computed place, and the loads must fit the pieces as they really are.
    for (std::size_t k = 1; k < chain.size(); ++k) s.push_back(dist(p.joints[chain[k]].pos, pi));
    spread_loads(p, frame, pieces, s, length, index);
    return pieces;
}

}  // namespace

std::vector<std::size_t> divide_frame(Project& p, std::size_t frame, const std::vector<double>& fractions) {
    // For one member a scan of joints and loads is enough; building the indexes would have to pass
    // over all of them anyway.
    JointFinder finder(p, false);
    LoadIndex index;
    return divide_with(p, frame, fractions, finder, index);
}

namespace {

// Crossing parameters of members p < q, exactly as the direct pairwise test computes them.
void crossing(const Project& prj, std::size_t p, std::size_t q, std::vector<std::vector<double>>& cuts) {
    const PFrame& fp = prj.frames[p];
    const PFrame& fq = prj.frames[q];
    const Vec3 pi = prj.joints[fp.i].pos, qi = prj.joints[fq.i].pos;
    const Vec3 u = prj.joints[fp.j].pos - pi;
    const Vec3 v = prj.joints[fq.j].pos - qi;
    const Vec3 w = pi - qi;
    // Finds the closest points of the two axes. For members from (0,0,0) to (4,0,0) and from
    // (1,-1,0) to (1,3,0), a = c = 16, b = 0, dd = -4 and e = 4, so D = 256 and s = t = 0.25, the
    // point (1,0,0) on both.
    const double a = dot(u, u), b = dot(u, v), c = dot(v, v), dd = dot(u, w), e = dot(v, w);
    const double D = a * c - b * b;
    // D is a·c times the squared sine of the angle, so this skips members within about 1e-6
    // radians of parallel, for which the division would be meaningless.
    if (1e-12 * a * c > std::fabs(D)) return;
    const double s = (b * e - c * dd) / D;
    const double t = (a * e - b * dd) / D;
    // Not-a-number fails both comparisons, so the 0/0 from a zero-length member is rejected here.
    const auto in = [](double x) { return x >= -1e-9 && x <= 1.000000001; };
    if (!in(s) || !in(t)) return;
    // The axes may pass each other in space; only a gap within the joint tolerance counts as
    // meeting.
    if (dist(pi + s * u, qi + t * v) > k_joint_tol) return;
    // Each member is cut only if the point lies away from its own ends. Where a beam ends on
    // another's middle, only the one passing through gets a cut.
    if (s > k_split_param && s < 0.9999) cuts[p].push_back(s);
    if (t > k_split_param && t < 0.9999) cuts[q].push_back(t);
}

void joint_on_member(const Project& prj, std::size_t m, std::size_t joint, std::vector<std::vector<double>>& cuts) {
    const PFrame& f = prj.frames[m];
    const Vec3 pi = prj.joints[f.i].pos;
    const Vec3 u = prj.joints[f.j].pos - pi;
    const Vec3 x = prj.joints[joint].pos;
    // The position of the joint's foot along the member, 0 at end i and 1 at end j. The member's
    // own end joints drop out through the bounds, and a zero-length member through its 0/0.
    const double t = dot(x - pi, u) / dot(u, u);
    if (t > k_split_param && t < 0.9999 && dist(x, pi + t * u) < k_joint_tol) cuts[m].push_back(t);
}

struct Box {
    Vec3 lo, hi;
};

Box member_box(const Project& p, std::size_t m) {
    const Vec3 a = p.joints[p.frames[m].i].pos, b = p.joints[p.frames[m].j].pos;
    // Padded past the 1e-4 m closeness and the parameter slack of the tests.
    const double r = 2e-4 + 1e-8 * norm(b - a);
    return {pad(vmin(a, b), -r), pad(vmax(a, b), r)};
}

// Touching boxes count as overlapping, and a box holding not-a-number overlaps nothing.
bool overlap(const Box& a, const Box& b) {
    return a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y && b.lo.y <= a.hi.y && a.lo.z <= b.hi.z &&
           b.lo.z <= a.hi.z;
}

// Grid cell of the crossing search: the median member extent, so a member covers few cells.
double crossing_cell(const std::vector<Box>& boxes) {
    std::vector<double> ext;
    for (const Box& b : boxes)
        if (finite(b.lo) && finite(b.hi)) ext.push_back(std::max({b.hi.x - b.lo.x, b.hi.y - b.lo.y, b.hi.z - b.lo.z}));
    if (ext.empty()) return 1.0;
    // The median is not disturbed by a few very long members, which would make the cells too
    // coarse for the rest. For an even count this takes the upper of the two middle values.
    std::nth_element(ext.begin(), ext.begin() + ext.size() / 2, ext.end());
    // The floor of 1 mm keeps many tiny or zero-length members from producing cells so small that
    // ordinary ones no longer fit the grid.
    return std::max(ext[ext.size() / 2], 1e-3);
}

}  // namespace

// Works in two phases: cuts are gathered while the model is unchanged, then applied. Two members
// crossing at mid-length each receive one cut and share one joint, so the return value is 2.
std::size_t split_frames_at_crossings(Project& p) {
    const std::size_t n = p.frames.size();
    std::vector<std::vector<double>> cuts(n);
    std::vector<Box> boxes(n);
    for (std::size_t m = 0; m < n; ++m) boxes[m] = member_box(p, m);
    const double cell = crossing_cell(boxes);

    // 2. Crossings of non-truss members, over candidate pairs whose boxes meet. Members that
    // do not fit the grid (not finite, or very long) are tested against all others.
    HashGrid members(cell);
    std::vector<std::size_t> loose;
    std::vector<bool> is_loose(n, false);
    for (std::size_t m = 0; m < n; ++m)
        if (!p.frames[m].truss && !members.insert(m, boxes[m].lo, boxes[m].hi)) {
            loose.push_back(m);
            is_loose[m] = true;
        }
    // seen[b] holds the last member a that was tested against b. k_removed serves as a start value
    // that equals no member position.
    std::vector<std::size_t> seen(n, k_removed);
    for (std::size_t a = 0; a < n; ++a) {
        if (p.frames[a].truss || is_loose[a]) continue;
        members.query(boxes[a].lo, boxes[a].hi, [&](std::size_t b) {
            // Taking only b > a gives each pair once and in the order crossing expects. The box
            // test is cheap and removes neighbours that merely share a cell.
            if (b <= a || seen[b] == a || !overlap(boxes[a], boxes[b])) return;
            seen[b] = a;
            crossing(p, a, b, cuts);
        });
    }
    // A pair with one loose member is tested from the loose side. A pair of two loose members is
    // met from both sides and taken only when m < l.
    for (std::size_t l : loose)
        for (std::size_t m = 0; m < n; ++m)
            if (m != l && !p.frames[m].truss && (m < l || !is_loose[m]))
                crossing(p, std::min(l, m), std::max(l, m), cuts);

    // 3. Joints lying on members (truss members included).
    HashGrid joints(cell);
    // A joint that is not finite is refused by the grid, which loses nothing because it can lie on
    // no member.
    for (std::size_t k = 0; k < p.joints.size(); ++k) joints.insert(k, p.joints[k].pos);
    for (std::size_t m = 0; m < n; ++m) {
        if (finite(boxes[m].lo) && finite(boxes[m].hi))
            joints.query(boxes[m].lo, boxes[m].hi, [&](std::size_t k) { joint_on_member(p, m, k, cuts); });
        else
            for (std::size_t k = 0; k < p.joints.size(); ++k) joint_on_member(p, m, k, cuts);
    }

    // 4. Divide from the last member to the first.
    JointFinder finder(p, true);
    // Built after the joint search and before the first division; from here on, each division
    // keeps it current through spread_loads.
    LoadIndex index;
    index.build(p);
    std::size_t added = 0;
    // New pieces go to the end of the list, so positions below n stay valid while the loop runs
    // and the recorded cuts still belong to their members.
    for (std::size_t m = n; m-- > 0;) {
        auto& list = cuts[m];
        if (list.empty()) continue;
        std::sort(list.begin(), list.end());
        std::vector<double> kept;
        // The same point may have been recorded by a crossing and by a joint, or by several
        // crossings. Near-equal fractions are reduced to the first; anything further apart that
        // still lands on one joint is caught in divide_with.
        for (double t : list)
            if (kept.empty() || !(t - kept.back() < 1e-6)) kept.push_back(t);
        added += divide_with(p, m, kept, finder, index).size() - 1;
    }
    return added;
}

// Each joint ends up with a representative, itself or an earlier one in x order, and the rest of
// the model follows. A representative gathers only joints within tol of itself: at x = 0, 0.6 and
// 1.2 with tol 1, the first takes the second, while the third stays on its own.
MergeResult merge_joints(Project& p, double tol) {
    MergeResult out;
    const std::size_t n = p.joints.size();
    // The negated test also turns away a tolerance that is not a number.
    if (!(tol > 0.0) || n < 2) return out;

    // 1. Order by x (equal x keep index order); not-a-number last.
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const double xa = p.joints[a].pos.x, xb = p.joints[b].pos.x;
        // Comparing with not-a-number is always false, which would break the ordering the sort
        // relies on; this rule puts such joints behind all others.
        if (std::isnan(xa) || std::isnan(xb)) return !std::isnan(xa) && std::isnan(xb);
        return xa < xb;
    });
    std::vector<std::size_t> rank(n);
    // The inverse of order: rank tells where a joint stands in the sweep, so two joints can be
    // compared in constant time.
    for (std::size_t k = 0; k < n; ++k) rank[order[k]] = k;

    // 2. Sweep: each remaining representative A takes the later joints (in x order, no more
    // than tol further in x) that are closer than tol and still their own representative.
    // The grid only narrows the candidates; the test is the sweep's own.
    std::vector<std::size_t> rep(n);
    std::iota(rep.begin(), rep.end(), 0);
    // An infinite tolerance needs a finite cell. The query box below is then infinite, and the
    // grid offers every joint it holds.
    HashGrid grid(std::isfinite(tol) ? tol : 1e300);
    for (std::size_t k = 0; k < n; ++k) grid.insert(k, p.joints[k].pos);
    const Vec3 r{tol, tol, tol};
    for (std::size_t a : order) {
        if (rep[a] != a) continue;
        const Vec3 pa = p.joints[a].pos;
        grid.query(pa - r, pa + r, [&](std::size_t b) {
            // Joints taken earlier, and candidates offered twice, fail here. A taken joint has not
            // yet had its own turn and will be skipped when it comes, so rep needs no following
            // through several steps.
            if (rank[b] <= rank[a] || rep[b] != b) return;
            const Vec3 pb = p.joints[b].pos;
            if (!(pb.x - pa.x <= tol) || !(dist(pa, pb) < tol)) return;
            rep[b] = a;
            // The representative is held in every direction in which any of its joints was held,
            // so merging does not lose a restraint.
            for (int d = 0; d < 6; ++d) p.joints[a].restraint[d] = p.joints[a].restraint[d] || p.joints[b].restraint[d];
            ++out.merged;
        });
        if (!finite(pa))  // outside the grid: compare directly with the later joints
            for (std::size_t k = rank[a] + 1; k < n; ++k) {
                const std::size_t b = order[k];
                // Joints are in x order, so the first one too far along x ends the search. The
                // negation also stops at a difference that is not a number.
                if (!(p.joints[b].pos.x - pa.x <= tol)) break;
                if (rep[b] == b && dist(pa, p.joints[b].pos) < tol) {
                    rep[b] = a;
                    for (int d = 0; d < 6; ++d)
                        p.joints[a].restraint[d] = p.joints[a].restraint[d] || p.joints[b].restraint[d];
                    ++out.merged;
                }
            }
    }
    // Nothing was joined, so members that already had zero length or were doubled are left alone
    // as well.
    if (out.merged == 0) return out;

    // 4. Redirect every joint reference to its representative.
    for (auto& f : p.frames) {
        // References go to the representatives before any joint is removed; otherwise
        // retain_joints would drop the members and areas of merged joints. An index outside the
        // list is left as it is.
        f.i = f.i < n ? rep[f.i] : f.i;
        f.j = f.j < n ? rep[f.j] : f.j;
    }
    for (auto& a : p.areas)
        for (auto& j : a.joints) j = j < n ? rep[j] : j;
    for (auto& c : p.cases)
        for (auto& l : c.joint_loads) l.joint = l.joint < n ? rep[l.joint] : l.joint;

    // 5. Members that became zero-length or join the same joints as an earlier one go,
    // with their loads; the counts are reported.
    struct PairHash {
        std::size_t operator()(const std::pair<std::size_t, std::size_t>& k) const {
            return std::hash<std::size_t>()(k.first * 0x9E3779B97F4A7C15ull ^ k.second);
        }
    };
    std::unordered_set<std::pair<std::size_t, std::size_t>, PairHash> joined;
    std::vector<bool> keep(p.frames.size(), true);
    for (std::size_t k = 0; k < p.frames.size(); ++k) {
        const PFrame& f = p.frames[k];
        // The first member between two joints stays and later ones go, whichever way they run. The
        // insertion is skipped for a zero-length member, so it does not enter the set.
        if (f.i == f.j || !joined.insert({std::min(f.i, f.j), std::max(f.i, f.j)}).second) {
            keep[k] = false;
            ++out.frames_dropped;
        }
    }
    // retain_frames returns no count, so the dropped loads are found as the difference in list
    // sizes before and after it.
    std::size_t loads_before = 0, loads_after = 0;
    for (const auto& c : p.cases) loads_before += c.frame_loads.size();
    retain_frames(p, keep);
    for (const auto& c : p.cases) loads_after += c.frame_loads.size();
    out.loads_dropped = loads_before - loads_after;

    // 6. Only the representatives stay.
    std::vector<bool> keep_joints(n);
    // Joints are removed last, once nothing refers to a merged joint except groups, which
    // retain_joints cleans up.
    for (std::size_t k = 0; k < n; ++k) keep_joints[k] = rep[k] == k;
    retain_joints(p, keep_joints);
    return out;
}

// ================================================================ generators

namespace {

double point_line_distance(const Vec3& x, const Vec3& a, const Vec3& b) {
    // Distance to the endless line through a and b, not to the stretch between them. a and b must
    // differ; otherwise the result is not a number.
    const Vec3 e = b - a;
    const Vec3 w = x - a;
    const Vec3 perp = w - (dot(w, e) / dot(e, e)) * e;
    return norm(perp);
}

using JointPair = std::pair<std::size_t, std::size_t>;
struct JointPairHash {
    std::size_t operator()(const JointPair& k) const {
        return std::hash<std::size_t>()(k.first * 0x9E3779B97F4A7C15ull ^ k.second);
    }
};
// Smaller index first, so a pair reads the same from either end and can serve as a key.
JointPair unordered_pair(std::size_t a, std::size_t b) { return {std::min(a, b), std::max(a, b)}; }

}  // namespace

// Fills each cell between neighbouring grid lines that has a joint at its four corners and members
// along its four edges. The lowest level is skipped, and a cell that already has an area on the
// same four joints gets no second one.
std::size_t auto_slabs(Project& p, std::size_t slab_type) {
    const GridLines g = grid_lines(p);
    const std::vector<double> levels = joint_elevations(p);
    if (g.x.size() < 2 || g.y.size() < 2) return 0;
    // Built once, which is enough because this function adds areas but no joints.
    const JointIndex grid(p.joints);

    std::set<std::array<std::size_t, 4>> quads;
    for (const auto& a : p.areas)
        if (a.joints.size() == 4) {
            std::array<std::size_t, 4> q{a.joints[0], a.joints[1], a.joints[2], a.joints[3]};
            // Sorting makes the key independent of the starting corner and direction. Areas with
            // another number of joints cannot block a cell.
            std::sort(q.begin(), q.end());
            quads.insert(q);
        }

    std::size_t added = 0;
    for (std::size_t lv = 1; lv < levels.size(); ++lv) {
        const double z = levels[lv];
        // Members that can lie on an edge at this level: both ends within 1e-4 m of z.
        std::vector<std::size_t> level_members;
        for (std::size_t f = 0; f < p.frames.size(); ++f) {
            const double zi = p.joints[p.frames[f].i].pos.z, zj = p.joints[p.frames[f].j].pos.z;
            if (std::fabs(zi - z) < 2e-4 && std::fabs(zj - z) < 2e-4) level_members.push_back(f);
        }
        // Adds up the shares of the edge that members cover and asks for practically all of it. On
        // a 6 m edge, members from 0 to 2 and from 2 to 6 give 1/3 + 2/3 = 1, so a beam divided
        // into pieces still carries the edge.
        const auto carried = [&](const Vec3& a, const Vec3& b) {
            const Vec3 e = b - a;
            double sum = 0.0;
            for (std::size_t f : level_members) {
                const Vec3 pi = p.joints[p.frames[f].i].pos, pj = p.joints[p.frames[f].j].pos;
                if (!(point_line_distance(pi, a, b) < k_joint_tol) || !(point_line_distance(pj, a, b) < k_joint_tol))
                    continue;
                // The clamp leaves out what reaches past the edge, so a long beam running through
                // counts at most 1 here, and one lying wholly outside counts 0.
                const double ti = std::clamp(dot(pi - a, e) / dot(e, e), 0.0, 1.0);
                const double tj = std::clamp(dot(pj - a, e) / dot(e, e), 0.0, 1.0);
                sum += std::fabs(ti - tj);
            }
            return sum > 0.999;
        };
        for (std::size_t ix = 0; ix + 1 < g.x.size(); ++ix)
            for (std::size_t iy = 0; iy + 1 < g.y.size(); ++iy) {
                const Vec3 pa{g.x[ix], g.y[iy], z}, pb{g.x[ix + 1], g.y[iy], z};
                const Vec3 pc{g.x[ix + 1], g.y[iy + 1], z}, pd{g.x[ix], g.y[iy + 1], z};
                const auto a = grid.find(pa), b = grid.find(pb);
                const auto c = grid.find(pc), d = grid.find(pd);
                if (!a || !b || !c || !d) continue;
                if (!carried(pa, pb) || !carried(pb, pc) || !carried(pc, pd) || !carried(pd, pa)) continue;
                std::array<std::size_t, 4> q{*a, *b, *c, *d};
                std::sort(q.begin(), q.end());
                // The insertion both tests and records the cell, so the set stays current as
                // panels are added.
                if (!quads.insert(q).second) continue;
                p.areas.push_back(floor_panel({*a, *b, *c, *d}, slab_type));
                ++added;
            }
    }
    return added;
}

std::vector<std::size_t> joints_on_line(const JointFilter& filter, const Project& p, LineKind kind, double coord,
                                        double z) {
    std::vector<std::size_t> out;
    for (std::size_t k = 0; k < p.joints.size(); ++k) {
        const Vec3& v = p.joints[k].pos;
        const double c = kind == LineKind::X ? v.x : v.y;
        if (near_001(v.z, z) && near_001(c, coord) && (!filter || filter(v))) out.push_back(k);
    }
    std::stable_sort(out.begin(), out.end(), [&](std::size_t a, std::size_t b) {
        // One coordinate is practically constant along a grid line, so the sum of both rises with
        // the other and orders the joints along the line in either direction.
        const Vec3 &pa = p.joints[a].pos, &pb = p.joints[b].pos;
        return pa.x + pa.y < pb.x + pb.y;
    });
    return out;
}

RaftRefusal raft_refusal(const Project& p) {
    if (p.joints.empty()) return RaftRefusal::NoJoints;
    const GridLines g = grid_lines(p);
    if (g.x.size() < 2 || g.y.size() < 2) return RaftRefusal::NoGrid;
    return RaftRefusal::None;
}

// Lays shell panels over the grid cells at the lowest joint level and frees the supports under
// their corners. raft_refusal comes first; it guarantees a joint, so front() is valid, and at
// least one cell.
RaftOutcome create_raft_foundation(Project& p) {
    RaftOutcome out;
    if (raft_refusal(p) != RaftRefusal::None) return out;
    const double z0 = joint_elevations(p).front();
    const GridLines g = grid_lines(p);
    std::size_t material = 0;
    for (std::size_t k = 0; k < p.materials.size(); ++k)
        if (p.materials[k].kind == MaterialKind::Concrete) {
            material = k;
            break;
        }
    // The allowable pressure is not taken below 25: a value of 150 gives 18000, and 10 gives 3000.
    out.ks = 120.0 * std::max(p.design.qa_default, 25.0);
    const std::string name = "Pelat rakit " + std::to_string(static_cast<long long>(std::lround(k_raft_thickness_mm)));
    // The type is found again by its name, which carries the thickness, so a repeated run reuses
    // it and does not add another.
    std::optional<std::size_t> type;
    for (std::size_t k = 0; k < p.slab_types.size(); ++k)
        if (p.slab_types[k].name == name) {
            type = k;
            p.slab_types[k].ks = std::max(p.slab_types[k].ks, 1.0);
            break;
        }
    if (!type) {
        SlabType st;
        st.name = name;
        st.material = material;
        st.thickness_mm = k_raft_thickness_mm;
        st.rebar_d = 19;
        st.rebar_s = 150;
        st.ks = out.ks;
        st.check_mode = false;
        st.kind = AreaKind::Slab;
        p.slab_types.push_back(st);
        type = p.slab_types.size() - 1;
    }
    out.slab_type = *type;
    std::vector<bool> corner;  // per joint: a corner of a mat cell
    for (std::size_t i = 0; i + 1 < g.x.size(); ++i)
        for (std::size_t j = 0; j + 1 < g.y.size(); ++j) {
            // A grid corner may have no joint yet, so one is added at the base level; z0 and the
            // grid lines were derived beforehand and do not shift.
            const std::size_t c[4] = {
                joint_at_or_add(p, g.x[i], g.y[j], z0), joint_at_or_add(p, g.x[i + 1], g.y[j], z0),
                joint_at_or_add(p, g.x[i + 1], g.y[j + 1], z0), joint_at_or_add(p, g.x[i], g.y[j + 1], z0)};
            // The joint list may just have grown, so the marks grow with it. They are set before
            // the check for an existing panel, so corners of a mat laid earlier count too.
            corner.resize(p.joints.size(), false);
            for (std::size_t k : c) corner[k] = true;
            if (find_area_with_joints(p, c)) continue;
            PArea a;
            a.joints.assign(c, c + 4);
            a.slab = *type;
            a.kind = AreaKind::Slab;
            a.dist = Distribution::TwoWay;
            a.diaphragm = false;
            a.shell = true;
            p.areas.push_back(std::move(a));
            ++out.panels;
        }
    corner.resize(p.joints.size(), false);
    for (std::size_t k = 0; k < p.joints.size(); ++k) {
        PJoint& jt = p.joints[k];
        if (std::abs(jt.pos.z - z0) >= 1e-6) continue;
        if (std::none_of(jt.restraint.begin(), jt.restraint.end(), [](bool b) { return b; })) continue;
        // Panels connect to the model only at their corners, so a support elsewhere at this level
        // has nothing to take its place: it stays and is counted as kept.
        if (!corner[k]) {
            ++out.kept;
            continue;
        }
        jt.restraint = {};
        jt.foundation.reset();
        ++out.released;
    }
    return out;
}

// Joins neighbouring joints on each grid line at elevation z, leaving out spans that are already
// occupied or joined. The candidates are fixed first; the tests then also see the beams added on
// the way.
std::size_t add_grid_beams(Project& p, double z, std::size_t section, const JointFilter& filter) {
    const GridLines g = grid_lines(p);
    std::vector<JointPair> candidates;
    const auto collect = [&](LineKind kind, const std::vector<double>& lines) {
        for (double c : lines) {
            const auto js = joints_on_line(filter, p, kind, c, z);
            for (std::size_t k = 0; k + 1 < js.size(); ++k) candidates.emplace_back(js[k], js[k + 1]);
        }
    };
    collect(LineKind::X, g.x);
    collect(LineKind::Y, g.y);
    if (candidates.empty()) return 0;

    // Member midpoints and joined pairs, kept current as beams are added.
    std::vector<Vec3> mids;
    HashGrid grid(1.0);
    std::unordered_set<JointPair, JointPairHash> joined;
    std::vector<std::size_t> loose;  // midpoints outside the grid
    // mids is read by member position, so members must be registered in list order and each new
    // one right after it is added.
    const auto add_member_info = [&](std::size_t f) {
        const Vec3 m = 0.5 * (p.joints[p.frames[f].i].pos + p.joints[p.frames[f].j].pos);
        mids.push_back(m);
        if (!grid.insert(f, m)) loose.push_back(f);
        joined.insert(unordered_pair(p.frames[f].i, p.frames[f].j));
    };
    for (std::size_t f = 0; f < p.frames.size(); ++f) add_member_info(f);

    std::size_t added = 0;
    for (const auto& [a, b] : candidates) {
        const Vec3 pa = p.joints[a].pos, pb = p.joints[b].pos;
        const Vec3 e = pb - pa;
        bool occupied = false;
        const auto test = [&](std::size_t f) {
            if (occupied) return;
            const Vec3& m = mids[f];
            // A member's midpoint strictly inside the candidate span marks it as occupied. For a
            // span from 0 to 6, a member from 0 to 3 has its midpoint at 1.5, so t = 0.25 and a
            // beam already divided is not laid over again.
            const double t = dot(m - pa, e) / dot(e, e);
            if (t > 0.0 && t < 1.0 && dist(m, pa + t * e) < 0.001) occupied = true;
        };
        grid.query(pad(vmin(pa, pb), -0.002), pad(vmax(pa, pb), 0.002), test);
        for (std::size_t f : loose) test(f);
        // The pair test catches members between the same joints directly, and a == b catches a
        // span of no length.
        if (occupied || a == b || joined.count(unordered_pair(a, b))) continue;
        p.frames.push_back(new_member(a, b, section, false));
        add_member_info(p.frames.size() - 1);
        ++added;
    }
    return added;
}

namespace {

// A frame with an end outside the joint list has no axis.
Vec3 unit_axis(const Project& p, std::size_t f) {
    // The zero vector makes every projection on this axis come out as 0.
    if (p.frames[f].i >= p.joints.size() || p.frames[f].j >= p.joints.size()) return {};
    const Vec3 d = p.joints[p.frames[f].j].pos - p.joints[p.frames[f].i].pos;
    // The lower bound on the length avoids dividing by zero when both ends coincide.
    return (1.0 / std::max(norm(d), 1e-12)) * d;
}

}  // namespace

// Sets the rigid length at both ends of each chosen member from the members crossing it there. An
// end with no such member gets 0, so values from an earlier run are cleared. Returns the number of
// members that changed.
std::size_t auto_rigid_zones(Project& p, double factor, const std::optional<IndexSet>& frames) {
    std::vector<Role> role(p.frames.size());
    for (std::size_t f = 0; f < p.frames.size(); ++f) role[f] = frame_role(p, f);
    const auto at = frames_ending_at(p);
    const auto is_col = [&](std::size_t f) { return role[f] == Role::Column; };
    const auto beam_like = [&](std::size_t f) { return role[f] == Role::Beam || role[f] == Role::Bracing; };

    std::size_t changed = 0;
    for (std::size_t m = 0; m < p.frames.size(); ++m) {
        if (frames && !frames->count(m)) continue;
        const double len = frame_length(p, m);
        if (!(len >= 1e-6) || p.frames[m].truss) continue;
        const Vec3 e = unit_axis(p, m);
        // Each end may take at most 0.4 of the length, so at least a fifth of the member remains
        // flexible.
        const double cap = 0.4 * len;
        const auto zone = [&](std::size_t joint) {
            double t = 0.0;
            for (std::size_t n : at[joint]) {
                if (n == m) continue;
                // Only a column against a beam or brace counts, in either direction; two beams or
                // two columns meeting give no zone.
                if (!((is_col(m) && beam_like(n)) || (beam_like(m) && is_col(n)))) continue;
                t = std::max(t, half_size_along(p, n, e));
            }
            // A column 0.4 deep along the beam has a half size of 0.2, so a factor of 0.5 gives
            // 0.1.
            return std::min(t * factor, cap);
        };
        const double ri = zone(p.frames[m].i), rj = zone(p.frames[m].j);
        PFrame& f = p.frames[m];
        if (std::fabs(ri - f.rigid_i) > 1e-9 || std::fabs(rj - f.rigid_j) > 1e-9) {
            f.rigid_i = ri;
            f.rigid_j = rj;
            ++changed;
        }
    }
    return changed;
}

// ================================================================ discontinuity, level loads

std::vector<bool> discontinuity_supports(const Project& p) {
    // Flags the members that carry a column or wall ending above the base: the beams at its foot,
    // and the vertical members under those beams' far ends.
    const std::size_t nf = p.frames.size();
    std::vector<bool> flags(nf, false);
    if (nf == 0) return flags;
    const auto z = [&](std::size_t j) { return p.joints[j].pos.z; };

    // 1. Vertical frames and their lower and upper ends.
    std::vector<bool> vertical(nf);
    std::vector<std::size_t> lower(nf), upper(nf);
    std::vector<bool> is_upper_end(p.joints.size(), false);
    std::vector<std::vector<std::size_t>> vertical_below(p.joints.size());  // by upper end
    for (std::size_t f = 0; f < nf; ++f) {
        const PFrame& fr = p.frames[f];
        vertical[f] = is_vertical(p, f).first;  // false for a frame with an end outside the list
        if (!vertical[f]) continue;
        // Members may be drawn upwards or downwards, so the ends are ordered by height.
        const bool down = z(fr.j) < z(fr.i);
        lower[f] = down ? fr.j : fr.i;
        upper[f] = down ? fr.i : fr.j;
        is_upper_end[upper[f]] = true;
        vertical_below[upper[f]].push_back(f);
    }

    // 2. Candidates: feet of columns, bottom joints of walls.
    std::vector<std::size_t> cand;
    // Vertical truss members are not candidates themselves, yet they do count as support for what
    // stands on them, since is_upper_end includes them.
    for (std::size_t f = 0; f < nf; ++f)
        if (vertical[f] && !p.frames[f].truss) cand.push_back(lower[f]);
    std::vector<double> wall_low(p.areas.size(), std::numeric_limits<double>::infinity());
    std::vector<std::vector<std::size_t>> walls_at(p.joints.size());
    for (std::size_t a = 0; a < p.areas.size(); ++a) {
        if (p.areas[a].kind != AreaKind::Wall) continue;
        for (std::size_t j : p.areas[a].joints) {
            if (j >= p.joints.size()) continue;
            wall_low[a] = std::min(wall_low[a], z(j));
            walls_at[j].push_back(a);
        }
        // The lowest elevation is known only after all joints of the wall have been seen, hence a
        // second pass over them.
        for (std::size_t j : p.areas[a].joints)
            if (j < p.joints.size() && std::fabs(z(j) - wall_low[a]) <= 1e-6) cand.push_back(j);
    }
    std::sort(cand.begin(), cand.end());
    cand.erase(std::unique(cand.begin(), cand.end()), cand.end());

    // 3.–4. Unsupported candidates flag the beams they stop on and the columns under those.
    const auto at = frames_ending_at(p);
    for (std::size_t c : cand) {
        const PJoint& j = p.joints[c];
        // Index 2 is the vertical direction: a restraint or a spring there means the foot stands
        // on the ground.
        if (j.restraint[2] || j.spring[2] > 0.0) continue;
        if (is_upper_end[c]) continue;
        // Looks for another wall at this joint that reaches lower, so a wall standing on the wall
        // of the storey below is not discontinuous.
        const bool wall_below = std::any_of(walls_at[c].begin(), walls_at[c].end(),
                                            [&](std::size_t a) { return wall_low[a] < z(c) - 1e-6; });
        if (wall_below) continue;
        for (std::size_t b : at[c]) {
            if (vertical[b]) continue;
            flags[b] = true;
            // The beam's other end. Only vertical members whose top is at that joint are flagged,
            // not those standing on it.
            const std::size_t o = p.frames[b].i == c ? p.frames[b].j : p.frames[b].i;
            for (std::size_t v : vertical_below[o]) flags[v] = true;
        }
    }
    return flags;
}

// Sums the downward loads of one case by joint level. Areas count at their mean height and members
// at their higher end. With no levels there is still one row, so the fallback below has somewhere
// to go.
std::vector<LevelLoadRow> level_load_summary(const Project& p, const PCase& c) {
    const std::vector<double> levels = joint_elevations(p);
    std::vector<LevelLoadRow> rows(std::max<std::size_t>(levels.size(), 1));
    const auto row_at = [&](double z) -> LevelLoadRow& {
        auto it = std::lower_bound(levels.begin(), levels.end(), z - 2e-4);
        for (; it != levels.end() && *it <= z + 2e-4; ++it)
            if (std::fabs(*it - z) < k_joint_tol) return rows[std::size_t(it - levels.begin())];
        // A height matching no level, such as the mean of a sloping roof, is added to the lowest
        // row, so its load is not lost from the total.
        return rows[0];
    };
    // areas and members naming a joint past the list are broken records: they carry nothing
    const auto area_ok = [&](std::size_t a) {
        const auto& js = p.areas[a].joints;
        return std::all_of(js.begin(), js.end(), [&](std::size_t j) { return j < p.joints.size(); });
    };
    const auto frame_ok = [&](const PFrame& f) { return f.i < p.joints.size() && f.j < p.joints.size(); };
    const auto mean_z = [&](const PArea& a) {
        if (a.joints.empty()) return 0.0;
        double s = 0.0;
        for (std::size_t j : a.joints) s += p.joints[j].pos.z;
        return s / double(a.joints.size());
    };
    const auto top_z = [&](const PFrame& f) { return std::max(p.joints[f.i].pos.z, p.joints[f.j].pos.z); };

    for (const AreaLoad& l : c.area_loads)
        if (l.area < p.areas.size() && area_ok(l.area))
            row_at(mean_z(p.areas[l.area])).area_load += area_of(p, l.area) * l.value;

    for (const FrameLoadEntry& l : c.frame_loads) {
        if (l.frame >= p.frames.size() || !frame_ok(p.frames[l.frame])) continue;
        const double len = frame_length(p, l.frame);
        double v = 0.0;
        if (const auto* pt = std::get_if<PointLoad>(&l.load)) {
            if (pt->dir != LoadDir::Gravity) continue;
            v = pt->p;
        } else {
            const auto& d = std::get<DistributedLoad>(l.load);
            if (d.dir != LoadDir::Gravity) continue;
            // Trapezoid of the two intensities over the loaded length: a full-length load of 10 on
            // a 6 m member gives 6 · (10 + 10) / 2 = 60. An end beyond the member counts as the
            // member's end.
            const double e = d.b > 0.0 && d.b < len ? d.b : len;
            v = std::max(e - d.a, 0.0) * (d.wa + d.wb) / 2.0;
        }
        row_at(top_z(p.frames[l.frame])).frame_load += v;
    }

    for (const JointLoad& l : c.joint_loads)
        if (l.joint < p.joints.size()) row_at(p.joints[l.joint].pos.z).joint_load -= l.values[2];

    const double g = c.self_weight;
    if (g > 0.0) {
        for (std::size_t f = 0; f < p.frames.size(); ++f) {
            const PFrame& fr = p.frames[f];
            if (fr.section >= p.sections.size() || !frame_ok(fr)) continue;
            const FrameSection& s = p.sections[fr.section];
            // Uses the analysis values, so the weight matches the material rules and not a stored
            // value they override.
            const double gamma =
                s.material < p.materials.size() ? analysis_material(p.materials[s.material]).unit_weight : 0.0;
            row_at(top_z(fr)).weight += gamma * g * section_props(s).a * frame_length(p, f);
        }
        // With no slab types there is no thickness to weigh.
        if (!p.slab_types.empty())
            for (std::size_t a = 0; a < p.areas.size(); ++a) {
                if (!area_ok(a)) continue;
                // A slab index past the list falls back to the last type; the list is known not to
                // be empty here.
                const SlabType& st = p.slab_types[std::min(p.areas[a].slab, p.slab_types.size() - 1)];
                const double gamma =
                    st.material < p.materials.size() ? analysis_material(p.materials[st.material]).unit_weight : 24.0;
                // 0.001 turns millimetres into metres: 24 · 120 · 0.001 over 20 m² gives 57.6 at a
                // self-weight factor of 1.
                row_at(mean_z(p.areas[a])).weight += gamma * st.thickness_mm * g * 0.001 * area_of(p, a);
            }
    }
    for (auto& r : rows) r.total = r.weight + r.area_load + r.frame_load + r.joint_load;
    return rows;
}

// ================================================================ combination terms

void expand_combo_terms(const Project& p, const PCombo& combo, double factor, std::uint32_t depth,
                        std::vector<ComboTermFactor>& out) {
    // The depth limit ends the recursion when a combination names itself directly or through
    // others. At the limit its plain terms are still added, but no further nesting is followed.
    const bool follow = depth < 6 && !p.combos.empty();
    for (const ComboTermFactor& t : combo.terms) {
        const auto* nested = std::get_if<combo_term::Combo>(&t.term);
        if (!nested) {
            out.push_back(ComboTermFactor{t.term, t.factor * factor});
            continue;
        }
        if (!follow) continue;
        // The first combination of that name is used and later ones of the same name are ignored;
        // an unknown name adds nothing. A factor of 1.2 on a nested term of 0.5 arrives as 0.6.
        for (const PCombo& c : p.combos)
            if (c.name == nested->name) {
                expand_combo_terms(p, c, t.factor * factor, depth + 1, out);
                break;
            }
    }
}

// Works on the expanded terms, so a seismic case inside a nested combination is found too. Factors
// are not looked at.
bool combo_has_lateral(const Project& p, const PCombo& combo, bool with_wind) {
    std::vector<ComboTermFactor> terms;
    expand_combo_terms(p, combo, 1.0, 0, terms);
    if (terms.empty()) return false;
    for (const auto& t : terms) {
        if (std::holds_alternative<combo_term::Spectral>(t.term)) return true;
        // The expansion leaves no nested combination terms, so after the spectral test this must
        // be a case term; std::get would throw on anything else.
        const std::string& name = std::get<combo_term::Case>(t.term).name;
        for (const PCase& c : p.cases)
            if (c.name == name && (c.kind == CaseKind::Quake || (with_wind && c.kind == CaseKind::Wind))) return true;
    }
    return false;
}

// ================================================================ member end offsets

std::vector<std::pair<double, double>> member_end_offsets(const Project& p) {
    // Gives each member an offset at end i and end j: positive values shorten it to the face of
    // what it runs into, and negative ones lengthen a column past its joint.
    const std::size_t nf = p.frames.size();
    std::vector<std::pair<double, double>> out(nf, {0.0, 0.0});
    const auto at = frames_ending_at(p);
    std::vector<bool> column(nf);
    std::vector<Vec3> axis(nf);
    for (std::size_t f = 0; f < nf; ++f) {
        column[f] = frame_role(p, f) == Role::Column;
        axis[f] = unit_axis(p, f);
    }
    const Vec3 up{0.0, 0.0, 1.0};

    for (std::size_t f = 0; f < nf; ++f) {
        if (p.frames[f].i >= p.joints.size() || p.frames[f].j >= p.joints.size()) continue;
        const Vec3 u = axis[f];
        // At most 0.45 of the length per end, so a short member between two thick columns keeps a
        // tenth of its length.
        const double limit = 0.45 * frame_length(p, f);
        const auto offset_at = [&](std::size_t e, bool end_i) {
            std::vector<std::size_t> others;
            for (std::size_t g : at[e])
                if (g != f) others.push_back(g);
            // A column's axis points up when end j is the higher one, so end i is the top only if
            // u.z is negative.
            const bool upper = end_i ? u.z < 0.0 : u.z > 0.0;
            if (!column[f]) {
                if (others.empty()) return 0.0;
                double h = 0.0;
                bool has_column = false;
                for (std::size_t c : others)
                    if (column[c]) {
                        has_column = true;
                        // The thickest column at the joint decides, measured along this member.
                        h = std::max(h, half_size_along(p, c, u));
                    }
                if (!has_column) {
                    // A girder running through the joint: two members in line with each
                    // other, both clearly across this one.
                    std::vector<std::size_t> across;
                    for (std::size_t q : others)
                        if (std::fabs(dot(axis[q], u)) < 0.9) across.push_back(q);
                    for (std::size_t a = 0; a < across.size(); ++a)
                        for (std::size_t b = a + 1; b < across.size(); ++b)
                            if (std::fabs(dot(axis[across[a]], axis[across[b]])) >= 0.999)
                                h = std::max(h, half_size_along(p, across[a], u));
                }
                return std::min(h, limit);
            }
            const double ze = p.joints[e].pos.z;
            for (std::size_t c : others)
                if (column[c]) {
                    const std::size_t far = p.frames[c].i == e ? p.frames[c].j : p.frames[c].i;
                    // Another column goes on upwards from here, so this joint is not the top of
                    // the stack and the column is not lengthened.
                    if (p.joints[far].pos.z > ze + 1e-6) return 0.0;
                }
            if (!upper) return 0.0;
            double h = 0.0;
            for (std::size_t b : others)
                if (!column[b]) h = std::max(h, half_size_along(p, b, up));
            return -h;
        };
        out[f] = {offset_at(p.frames[f].i, true), offset_at(p.frames[f].j, false)};
    }
    return out;
}

}  // namespace tavik

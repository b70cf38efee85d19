#include "app/dialogs.hpp"

#include "base/format.hpp"
#include "base/text.hpp"
#include "design/rccolumn.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavik {

// ---------------------------------------------------------------- Define dialog

namespace {

constexpr double k_match_mpa = 0.5;  // MPa, a grade matches an fy nearer than this
constexpr std::uint32_t k_sketch_bar_limit = 1000;  // bars drawn at most per group (a file may hold any count)

std::string whole(double x) { return fixed(x, 0); }

}  // namespace

std::optional<std::size_t> steel_grade_match(double fy_mpa) {
    for (std::size_t k = 0; k < std::size(k_steel_grades); ++k)
        if (std::abs(fy_mpa - k_steel_grades[k].fy) < k_match_mpa) return k;
    return std::nullopt;
}

std::string steel_grade_shown(const Material& m) {
    if (const auto g = steel_grade_match(m.strength / 1000.0)) return k_steel_grades[*g].name;
    return tr("lainnya", "other");
}

std::string steel_grade_entry(const SteelGradeRow& g) {
    return std::string(g.name) + "  (fy " + whole(g.fy) + " / fu " + whole(g.fu) + ")";
}

void pick_steel_grade(Material& m, std::size_t row) {
    if (row >= std::size(k_steel_grades)) return;
    m.strength = k_steel_grades[row].fy * 1000.0;
    m.fu = k_steel_grades[row].fu * 1000.0;
}

void apply_auto_properties(Material& m) {
    if (m.manual) return;
    const double f = m.strength / 1000.0;  // MPa
    switch (m.kind) {
        case MaterialKind::Steel:
            m.e = 200000.0 * 1000.0;
            m.nu = 0.3;
            m.unit_weight = 77.0;
            if (f > 0.0) {
                const auto g = steel_grade_match(f);
                m.fu = (g ? k_steel_grades[*g].fu : 1.4 * f) * 1000.0;
            }
            break;
        case MaterialKind::Concrete:
            if (f > 0.0) m.e = 4700.0 * std::sqrt(f) * 1000.0;  // SNI 2847 §19.2.2.1
            m.nu = 0.2;
            m.unit_weight = 24.0;
            break;
        case MaterialKind::Timber:
        case MaterialKind::Other: break;
    }
}

double beta1_of(double fc_mpa) {
    if (fc_mpa <= 28.0) return 0.85;
    if (fc_mpa >= 55.0) return 0.65;
    return 0.85 - 0.05 * (fc_mpa - 28.0) / 7.0;
}

std::string material_derived_text(const Material& m) {
    const double f = m.strength / 1000.0;
    if (m.kind == MaterialKind::Steel)
        return "fy = " + whole(f) + " MPa · fu = " + whole(m.fu / 1000.0) + " MPa · E = 200 000 MPa · ν = 0,3";
    if (m.kind != MaterialKind::Concrete) return {};
    const double root = std::sqrt(std::max(f, 0.0));
    return "Ec = 4700√" + fixed(f, 1) + " = " + whole(4700.0 * root) + " MPa · β1 = " + fixed(beta1_of(f), 3) +
           " · fr = 0,62√fc' = " + fixed(0.62 * root, 2) + " MPa · εcu = 0,003";
}

double concrete_k_grade(const Material& m) { return m.strength / 1000.0 / 0.083; }

void set_concrete_k_grade(Material& m, double k) { m.strength = std::round(0.083 * k * 10.0) / 10.0 * 1000.0; }

int timber_grade_code(const Material& m) {
    const double c = std::round(m.e / 1000.0 / 1000.0 + 1.0);
    return int(std::clamp(std::isfinite(c) ? c : 0.0, -1.0e6, 1.0e6));
}

void set_timber_grade_code(Material& m, int code) {
    m.e = double(std::clamp(code, 6, 26) - 1) * 1000.0 * 1000.0;
}

const char* material_kind_name(MaterialKind k) {
    switch (k) {
        case MaterialKind::Concrete: return tr("Beton", "Concrete");
        case MaterialKind::Steel: return tr("Baja", "Steel");
        case MaterialKind::Other: return tr("Lain", "Other");
        case MaterialKind::Timber: return tr("Kayu", "Timber");
    }
    return "";
}

std::span<const MaterialAddButton> material_add_buttons_table() {
    static const MaterialAddButton rows[] = {
        {"+ Beton", "+ Concrete",
         Material{"fc' 30", MaterialKind::Concrete, 4700.0 * std::sqrt(30.0) * 1000.0, 0.2, 24.0, 30000.0, 0.0, false}},
        {"+ Baja profil", "+ Structural steel",
         Material{"BJ 41", MaterialKind::Steel, 200000000.0, 0.3, 77.0, 250000.0, 410000.0, false}},
        {"+ Kayu", "+ Timber", Material{"Kayu E20", MaterialKind::Timber, 19000000.0, 0.3, 8.0, 0.0, 0.0, true}},
    };
    return rows;
}

std::size_t ensure_timber_row(Project& p, std::size_t m) {
    for (std::size_t k = 0; k < p.timber.size(); ++k)
        if (p.timber[k].material == m) return k;
    TimberRef t;
    t.material = m;
    if (m < p.materials.size()) {
        t.fb = p.materials[m].strength / 1000.0;
        t.emin = 0.5 * p.materials[m].e / 1000.0;
    }
    t.ke = 1.0;
    p.timber.push_back(t);
    return p.timber.size() - 1;
}

bool timber_row_complete(const TimberRef& t) {
    return t.fb > 0.0 && t.ft > 0.0 && t.fc > 0.0 && t.fv > 0.0 && t.emin > 0.0;
}

bool remove_material(App& app, std::size_t m) {
    Project& p = app.project;
    if (m >= p.materials.size()) return false;
    const bool used = std::any_of(p.sections.begin(), p.sections.end(), [&](const auto& s) { return s.material == m; }) ||
                      std::any_of(p.slab_types.begin(), p.slab_types.end(), [&](const auto& s) { return s.material == m; });
    if (used || p.materials.size() <= 1) {
        notify(app, tr("Material dipakai oleh penampang.", "Material is in use."));
        return false;
    }
    p.materials.erase(p.materials.begin() + std::ptrdiff_t(m));
    for (auto& s : p.sections)
        if (s.material > m) --s.material;
    for (auto& s : p.slab_types)
        if (s.material > m) --s.material;
    // a row kept for the removed material would pass to the next one after the renumbering
    std::erase_if(p.timber, [&](const TimberRef& t) { return t.material == m; });
    for (auto& t : p.timber)
        if (t.material > m) --t.material;
    return true;
}

std::string rebar_grade_shown(std::string_view name, double fy) {
    for (const auto& g : k_rebar_grades)
        if (name == g.name && std::abs(fy - g.fy) < k_match_mpa) return g.name;
    for (const char* g : {"BjTP 280", "BjTS 420A", "BjTS 520"}) {
        const auto row = std::find_if(std::begin(k_rebar_grades), std::end(k_rebar_grades),
                                      [&](const RebarGradeRow& r) { return std::string_view(r.name) == g; });
        if (std::abs(fy - row->fy) < k_match_mpa) return g;
    }
    return "Manual";
}

std::string rebar_grade_entry(const RebarGradeRow& g) {
    return std::string(g.name) + "  (fy " + whole(g.fy) + " / fu " + whole(g.fu) + " MPa)";
}

std::string rebar_fu_text(std::string_view grade, double fy, bool with_es) {
    return "fu " + whole(rebar_fu(grade, fy)) + (with_es ? " MPa · Es 200 000 MPa" : " MPa");
}

std::string bar_diameter_text(double d) { return "D" + whole(d); }

namespace {

struct ShapeKindRow {
    const char* name;
    Shape fresh;
};
const ShapeKindRow k_shape_kinds[] = {
    {"Rectangle", shape::Rect{300, 500}},
    {"Circle", shape::Circle{400}},
    {"WF / I", shape::IShape{300, 150, 6.5, 9}},
    {"Pipe", shape::Pipe{114.3, 6}},
    {"Box/Hollow", shape::Box{100, 100, 4}},
    {"Channel", shape::Channel{150, 75, 6.5, 10}},
    {"Angle", shape::Angle{70, 70, 7}},
    {"Tee", shape::Tee{150, 150, 7, 10}},
    {"General", shape::General{50, 5000, 500, 20, 300, 150}},
};
static_assert(std::size(k_shape_kinds) == k_n_shape_kinds);

}  // namespace

const char* shape_kind_at(std::size_t kind) { return kind < k_n_shape_kinds ? k_shape_kinds[kind].name : ""; }

Shape new_shape(std::size_t kind) { return kind < k_n_shape_kinds ? k_shape_kinds[kind].fresh : Shape{shape::Rect{300, 500}}; }

void pick_shape_kind(Shape& s, std::size_t kind) {
    if (kind < k_n_shape_kinds && kind != s.index()) s = new_shape(kind);
}

std::vector<DimField> shape_dim_fields(Shape& s) {
    return std::visit(
        [](auto& x) -> std::vector<DimField> {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, shape::Rect>) return {{"b (mm)", &x.b}, {"h (mm)", &x.h}};
            else if constexpr (std::is_same_v<T, shape::Circle>) return {{"D (mm)", &x.d}};
            else if constexpr (std::is_same_v<T, shape::IShape>)
                return {{"h (mm)", &x.h}, {"bf (mm)", &x.bf}, {"tw (mm)", &x.tw}, {"tf (mm)", &x.tf}};
            else if constexpr (std::is_same_v<T, shape::Pipe>) return {{"D (mm)", &x.d}, {"t (mm)", &x.t}};
            else if constexpr (std::is_same_v<T, shape::Box> || std::is_same_v<T, shape::Angle>)
                return {{"h (mm)", &x.h}, {"b (mm)", &x.b}, {"t (mm)", &x.t}};
            else if constexpr (std::is_same_v<T, shape::Channel> || std::is_same_v<T, shape::Tee>)
                return {{"h (mm)", &x.h}, {"bf (mm)", &x.b}, {"tw (mm)", &x.tw}, {"tf (mm)", &x.tf}};
            else
                return {{"A (cm²)", &x.a_cm2}, {"I33 (cm⁴)", &x.i33_cm4}, {"I22 (cm⁴)", &x.i22_cm4},
                        {"J (cm⁴)", &x.j_cm4},  {"h (mm)", &x.h},           {"b (mm)", &x.b}};
        },
        s);
}

double clamp_dimension(double v) { return std::isfinite(v) ? std::clamp(v, 0.01, 1.0e7) : 0.01; }

std::optional<std::size_t> section_material(const Project& p, const FrameSection& s) {
    if (p.materials.empty()) return std::nullopt;
    return std::min(s.material, p.materials.size() - 1);
}

bool section_is_concrete(const Project& p, const FrameSection& s) {
    const auto m = section_material(p, s);
    return m && p.materials[*m].kind == MaterialKind::Concrete;
}

std::vector<std::size_t> section_member_counts(const Project& p) {
    std::vector<std::size_t> n(p.sections.size(), 0);
    for (const auto& f : p.frames)
        if (f.section < n.size()) ++n[f.section];
    return n;
}

std::string section_row_line(const Project& p, std::size_t i, std::size_t n_members) {
    if (i >= p.sections.size()) return {};
    const FrameSection& s = p.sections[i];
    const auto m = section_material(p, s);
    return "   " + std::string(shape_kind_name(s.shape)) + " · " + (m ? p.materials[*m].name : std::string()) +
           " · A " + fixed(section_props(s).a * 1.0e4, 1) + " cm² · " + std::to_string(n_members) + " " +
           tr("elemen", "members");
}

void add_new_section(App& app) {
    Project& p = app.project;
    FrameSection s;
    s.name = "S" + std::to_string(p.sections.size() + 1);
    s.shape = shape::Rect{300, 500};
    s.role = Role::Auto;
    s.rebar = Rebar{};
    s.material = p.materials.size() >= 2 ? 1 : 0;
    p.sections.push_back(std::move(s));
    app.define_row = p.sections.size() - 1;
}

void copy_section(App& app, std::size_t s) {
    Project& p = app.project;
    if (s >= p.sections.size()) return;
    FrameSection c = p.sections[s];
    c.name += " (copy)";
    p.sections.push_back(std::move(c));
    app.define_row = p.sections.size() - 1;
}

void delete_section(App& app, std::size_t s) {
    Project& p = app.project;
    if (s >= p.sections.size()) return;
    if (std::any_of(p.frames.begin(), p.frames.end(), [&](const PFrame& f) { return f.section == s; })) {
        notify(app, tr("Penampang dipakai elemen.", "Section is in use."));
        return;
    }
    if (p.sections.size() <= 1) return;
    p.sections.erase(p.sections.begin() + std::ptrdiff_t(s));
    for (auto& f : p.frames)
        if (f.section > s) --f.section;
    if (app.draw_section > s) --app.draw_section;  // the drawing tools keep their section
    app.define_row.reset();
}

std::optional<std::size_t> current_section(App& app) {
    const std::size_t n = app.project.sections.size();
    if (n == 0) {
        app.define_row.reset();
        return std::nullopt;
    }
    if (!app.define_row || *app.define_row >= n) app.define_row = 0;
    return app.define_row;
}

std::string assign_button_text(std::size_t n_selected) {
    return std::string("⇨ ") + tr("Pakai ke elemen terpilih", "Assign to selected") + " (" +
           std::to_string(n_selected) + ")";
}

void assign_section(App& app, std::size_t s) {
    if (s >= app.project.sections.size() || app.selection.frames.empty()) return;
    push_undo(app);
    for (const std::size_t f : app.selection.frames)
        if (f < app.project.frames.size()) app.project.frames[f].section = s;
    notify(app, std::to_string(app.selection.frames.size()) + " " + tr("elemen diubah", "elements updated"));
}

void apply_define_requests(App& app, DefineRequests& r) {
    if (r.remove_material) remove_material(app, *r.remove_material);
    if (r.copy_section) copy_section(app, *r.copy_section);
    if (r.delete_section) delete_section(app, *r.delete_section);
    if (r.assign_section) assign_section(app, *r.assign_section);
    r = {};
}

RebarLayout rebar_layout(const Shape& shape, Role role, bool concrete) {
    if (!concrete) return RebarLayout::None;
    if (std::holds_alternative<shape::Circle>(shape)) return RebarLayout::Circular;
    const auto* r = std::get_if<shape::Rect>(&shape);
    if (!r) return RebarLayout::None;
    if (role == Role::Beam || (role == Role::Auto && r->h > 1.25 * r->b)) return RebarLayout::Beam;
    return RebarLayout::Column;
}

std::optional<SectionSketch> rebar_sketch(const Shape& shape, Role role, const Rebar& rebar, bool concrete) {
    const RebarLayout layout = rebar_layout(shape, role, concrete);
    if (layout == RebarLayout::None) return std::nullopt;
    SectionSketch s;
    if (const auto* c = std::get_if<shape::Circle>(&shape)) s.b = s.h = c->d;
    else if (const auto* r = std::get_if<shape::Rect>(&shape)) {
        s.b = r->b;
        s.h = r->h;
    }
    s.cover = rebar.cover;
    s.tie_d = rebar.d_stirrup;
    const double a = rebar.cover + rebar.d_stirrup + rebar.d_main / 2.0;  // face to bar centres
    const double d = rebar.d_main;
    const std::string bar = "D" + whole(d);
    const std::string ties = whole(rebar.d_stirrup) + "-" + whole(rebar.s_stirrup);
    const std::string cover = " · selimut " + whole(rebar.cover) + " mm";
    const auto& bb = rebar.beam_bars;
    switch (layout) {
        case RebarLayout::Circular: {
            s.circular = true;
            const std::uint32_t told = rebar.col_bars >= 7 ? rebar.col_bars : 6;
            const std::uint32_t n = std::min(told, k_sketch_bar_limit);
            const double rad = s.b / 2.0 - a;
            for (std::uint32_t i = 0; i < n; ++i) {
                const double t = 2.0 * std::numbers::pi * i / n;
                s.bars.push_back({rad * std::cos(t), rad * std::sin(t), d});
            }
            s.lines.push_back(std::to_string(told) + bar + " · spiral/sengkang Ø" + ties + cover);
            s.lines.push_back("Catatan: desain beton otomatis saat ini hanya untuk penampang persegi");
            s.title = "Kolom bulat";
            break;
        }
        case RebarLayout::Beam:
            if (bb[0] > 0) s.bars = bar_layer_positions(std::min(bb[0], k_sketch_bar_limit), s.b, d, a, s.h / 2.0 - a, -1.0);
            if (bb[1] > 0)
                for (const auto& x : bar_layer_positions(std::min(bb[1], k_sketch_bar_limit), s.b, d, a, -(s.h / 2.0 - a), 1.0))
                    s.bars.push_back(x);
            s.lines.push_back("Tumpuan " + std::to_string(bb[0]) + bar + " / " + std::to_string(bb[1]) + bar +
                              " · lapangan " + std::to_string(bb[2]) + bar + " / " + std::to_string(bb[3]) + bar);
            s.lines.push_back("Sengkang Ø" + ties + cover);
            s.title = "Balok";
            break;
        case RebarLayout::Column:
            for (const auto& [u, v] : rect_bar_positions(s.b, s.h, a, std::min(rebar.col_bars, k_sketch_bar_limit)))
                s.bars.push_back({v, u, d});
            s.lines.push_back(std::to_string(rebar.col_bars) + bar + " · sengkang Ø" + ties + cover);
            s.title = "Kolom";
            break;
        case RebarLayout::None: break;
    }
    s.lines.push_back(rebar.mode == RebarMode::Design ? "Design: tulangan dihitung (gambar = templat)"
                                                      : "Check Design: tulangan ini diperiksa");
    s.title += " " + whole(s.b) + "×" + whole(s.h);
    return s;
}

double radius_of_gyration_cm(double i, double a) { return a > 0.0 && i > 0.0 ? std::sqrt(i / a) * 100.0 : 0.0; }

std::string property_value_text(double v, const char* unit) {
    return (std::abs(v) >= 1.0e5 ? exponent_text(v, 3) : fixed(v, 2)) + " " + unit;
}

std::array<PropertyCell, 10> section_property_cells(const SectionProps& sp) {
    const double r33 = radius_of_gyration_cm(sp.i33, sp.a), r22 = radius_of_gyration_cm(sp.i22, sp.a);
    return {{{"A", property_value_text(sp.a * 1e4, "cm²")},
             {"J", property_value_text(sp.j * 1e8, "cm⁴")},
             {"I33", property_value_text(sp.i33 * 1e8, "cm⁴")},
             {"I22", property_value_text(sp.i22 * 1e8, "cm⁴")},
             {"S33", property_value_text(sp.s33 * 1e6, "cm³")},
             {"S22", property_value_text(sp.s22 * 1e6, "cm³")},
             {"r33", property_value_text(r33, "cm")},
             {"r22", property_value_text(r22, "cm")},
             {"As2", property_value_text(sp.as2 * 1e4, "cm²")},
             {"As3", property_value_text(sp.as3 * 1e4, "cm²")}}};
}

// ---------------------------------------------------------------- seismic, wind and modal windows

// ---------------------------------------------------------------- report and export windows

// ---------------------------------------------------------------- bars-of-type window

namespace {

const double k_type_bar_diameters[] = {10, 13, 16, 19, 22, 25, 29, 32, 36};

TypeBarsSeed beam_seed(const BeamType& t) {
    TypeBarsSeed s;
    s.d_main = t.bar_dia;
    s.d_stirrup = t.stirrup_dia;
    if (!t.zones.empty()) {
        s.bars[0] = t.zones[0].top_bars;
        s.bars[1] = t.zones[0].bottom_bars;
        s.s_stirrup = t.zones[0].stirrup_spacing;
    }
    if (t.zones.size() > 1) {
        s.bars[2] = t.zones[1].top_bars;
        s.bars[3] = t.zones[1].bottom_bars;
    }
    return s;
}

TypeBarsSeed column_seed(const ColumnType& t) {
    TypeBarsSeed s;
    s.d_main = t.bar_dia;
    s.d_stirrup = t.tie_dia;
    s.s_stirrup = t.spacing_outside_lo;
    s.col_count = t.bar_count;
    return s;
}

}  // namespace

TypeBarsView type_bars_view(const Project& p, const std::optional<DesignResults>& d, const App::TypeBarsKey& key) {
    TypeBarsView v;
    if (key.section >= p.sections.size()) return v;
    v.section_name = p.sections[key.section].name;
    if (!d) return v;
    const MemberTypes& types = d->types;
    if (!key.column && key.type < types.beams.size() && types.beams[key.type].section == key.section) {
        const BeamType& t = types.beams[key.type];
        v.type_name = t.name;
        v.seed = beam_seed(t);
        v.max_ratio = t.max_ratio;
    } else if (key.column && key.type < types.columns.size() && types.columns[key.type].section == key.section) {
        const ColumnType& t = types.columns[key.type];
        v.type_name = t.name;
        v.is_column = true;
        v.seed = column_seed(t);
        v.max_ratio = t.max_ratio;
    }
    // the bars live in the section, so every other type on it takes them too
    if (v.type_name.empty()) return v;
    const auto others = [&](const auto& list, bool column) {
        for (std::size_t k = 0; k < list.size(); ++k)
            if (list[k].section == key.section && !(column == key.column && k == key.type))
                v.also_types.push_back(list[k].name);
    };
    others(types.beams, false);
    others(types.columns, true);
    return v;
}

std::string type_bars_label(const TypeBarsView& v) {
    return std::string(tr("Tulangan tipe", "Bars of type")) + " " + v.type_name + " — " + v.section_name;
}

App::TypeBarsKey type_bars_key_of_member(const std::optional<DesignResults>& d, std::size_t member, std::size_t section) {
    if (d) {
        for (std::size_t k = 0; k < d->types.beams.size(); ++k) {
            const BeamType& t = d->types.beams[k];
            if (std::find(t.members.begin(), t.members.end(), member) != t.members.end()) return {false, k, t.section};
        }
        for (std::size_t k = 0; k < d->types.columns.size(); ++k) {
            const ColumnType& t = d->types.columns[k];
            if (std::find(t.members.begin(), t.members.end(), member) != t.members.end()) return {true, k, t.section};
        }
    }
    return {false, std::size_t(-1), section};
}

void set_rebar_mode(Rebar& r, RebarMode mode, const std::optional<TypeBarsSeed>& seed) {
    if (r.mode == RebarMode::Design && mode == RebarMode::Check && seed) {
        r.d_main = seed->d_main;
        r.d_stirrup = seed->d_stirrup;
        r.s_stirrup = std::max(seed->s_stirrup, 50.0);
        if (seed->col_count != 0) r.col_bars = seed->col_count;
        else r.beam_bars = seed->bars;
    }
    r.mode = mode;
}

std::uint32_t column_bar_count(std::int64_t typed) {
    const std::int64_t n = std::clamp<std::int64_t>(typed, 4, 64);
    return std::uint32_t((n + 3) / 4 * 4);
}

std::span<const double> bar_diameter_options() { return k_type_bar_diameters; }

TypeRatioLine type_ratio_line(double ratio) {
    const bool ok = ratio <= 1.0;  // false for NaN
    const paint::Rgba colour = !std::isfinite(ratio) ? paint::Rgba{130, 130, 130, 255}
                               : ok                  ? paint::Rgba{40, 190, 90, 255}
                                                     : paint::Rgba{235, 45, 45, 255};
    return {std::string(tr("Rasio maks tipe ini", "Max ratio of this type")) + ": " + fixed(ratio, 3) + " " +
                (ok ? tr("— memenuhi", "— OK") : tr("— TIDAK memenuhi", "— FAILS")),
            colour};
}

void apply_type_bars_requests(App& app, const TypeBarsRequests& r) {
    if (app.type_bars && app.type_bars->section < app.project.sections.size()) {
        if (r.back) app.project.sections[app.type_bars->section].rebar.mode = RebarMode::Design;
        if (r.apply || r.back) {
            app.design.reset();
            design_project(app);
        }
    }
    if (!r.keep_open) app.type_bars.reset();
}

}  // namespace tavik

#include "app/dialogs.hpp"

#include "base/format.hpp"
#include "base/version.hpp"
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

const std::array<ReportPartRow, 16> k_report_parts{{
    {"1 Pendahuluan", "1 Introduction", {true, true, false}},
    {"2 Kriteria desain & data tanah", "2 Design criteria", {true, true, false}},
    {"3 Pemodelan", "3 Model", {true, true, false}},
    {"4 Pembebanan", "4 Loads", {true, true, false}},
    {"5 Analisis gempa", "5 Seismic", {true, true, false}},
    {"6 Hasil analisis", "6 Results", {true, false, false}},
    {"7 Desain beton", "7 Concrete design", {true, true, true}},
    {"8 Desain baja", "8 Steel design", {true, true, true}},
    {"9 Daftar periksa SNI", "9 SNI checklist", {true, true, false}},
    {"10 Kesimpulan", "10 Conclusions", {true, true, true}},
    {"11 Pernyataan perencana", "11 Statement", {true, true, true}},
    {"Gambar & diagram (beban, ragam, deformasi, momen, grafik)", "Figures & diagrams", {true, false, false}},
    {"Lampiran A geometri", "App. A geometry", {true, false, false}},
    {"Lampiran B rincian beban", "App. B loads", {true, false, false}},
    {"Lampiran C gaya dalam", "App. C forces", {true, false, false}},
    {"Lampiran D verifikasi", "App. D verification", {true, false, false}},
}};

void apply_report_preset(std::array<bool, 16>& parts, std::size_t preset) {
    if (preset >= 3) return;
    for (std::size_t k = 0; k < parts.size(); ++k) parts[k] = k_report_parts[k].presets[preset];
}

std::uint8_t shown_report_format(const App& app) {
    const std::uint8_t f = app.report_format_set ? app.report_format : app.report_window;
    return f < 3 ? f : 0;
}

void keep_report_format(App& app, std::uint8_t format) {
    app.report_format = format < 3 ? format : 0;
    app.report_format_set = true;
}

DocInfo report_doc_info(const Project& p) {
    return {std::string("Laporan Analisa Struktur — ") + p.info.name, std::string("Tavik v") + k_version};
}

bool make_results_available(App& app) {
    if (!app.analysis) analyse_project(app);
    if (!app.analysis) return false;
    if (!app.design) design_project(app);
    return true;
}

namespace {

// The report document of the format: HTML as it is, Word and PDF through their writers.
fea::Result<std::string> report_bytes(const App& app, std::uint8_t format, const ReportWriters& w) {
    const std::string html = w.html(app);
    if (format == 2) return html;
    const std::vector<DocBlock> blocks = w.blocks(html);
    const DocInfo info = report_doc_info(app.project);
    return format == 1 ? w.pdf(blocks, info) : w.docx(blocks, info);
}

bool can_write(std::uint8_t format, const ReportWriters& w) {
    if (!w.html) return false;
    if (format == 2) return true;
    return w.blocks && (format == 1 ? bool(w.pdf) : bool(w.docx));
}

void save_report(App& app, const ReportWriters& w) {
    const std::uint8_t format = shown_report_format(app);
    if (!can_write(format, w)) {
        refuse_missing_writer(app, "Laporan", "Report");
        return;
    }
    if (!make_results_available(app)) return;
    const auto bytes = report_bytes(app, format, w);
    if (!bytes) {
        show_message(app, tr("Laporan", "Report"), bytes.error());
        return;
    }
    const ReportFormatRow& f = k_report_formats[format];
    if (const auto status = save_file_dialog(f.file_name, f.filter, *bytes)) notify(app, status->text);
}

}  // namespace

void serve_report_requests(App& app, ReportRequests rq, const ReportWriters& w) {
    if (rq.print) {
        if (!w.html || !w.blocks || !w.pdf) {
            refuse_missing_writer(app, "Cetak", "Print");
        } else if (make_results_available(app)) {
            const std::vector<DocBlock> blocks = w.blocks(w.html(app));
            finish_print(app, w.pdf(blocks, report_doc_info(app.project)), w.open_file);
        }
    } else if (rq.preview) {
        if (!w.build_preview) refuse_missing_writer(app, "Laporan", "Report");
        else if (make_results_available(app)) w.build_preview(app);
    }
    if (rq.save) {
        save_report(app, w);
        close_report_window(app);
    }
}

void serve_excel_export(App& app, const ExportWriters& w) {
    app.excel_open = false;
    if (!w.xlsx) {
        refuse_missing_writer(app, "Excel", "Excel");
        return;
    }
    make_results_available(app);  // the workbook is written also without results
    const auto bytes = w.xlsx(app);
    if (!bytes) {
        show_message(app, "Excel", bytes.error());
        return;
    }
    if (const auto status = save_file_dialog("model.xlsx", "xlsx", *bytes)) notify(app, status->text);
}

void serve_dxf_export(App& app, const ExportWriters& w) {
    app.dxf_open = false;
    if (!w.dxf) {
        refuse_missing_writer(app, "Ekspor DXF", "DXF export");
        return;
    }
    const std::string text = w.dxf(app);
    if (const auto status = save_file_dialog("Gambar_Kerja.dxf", "dxf", text)) notify(app, status->text);
}

std::vector<std::string> dxf_level_labels(const Project& p) {
    const std::vector<double> zs = joint_elevations(p);
    const std::vector<std::string> names = level_names(p, zs);
    std::vector<std::string> out;
    out.reserve(zs.size());
    for (std::size_t k = 0; k < zs.size(); ++k)
        out.push_back((k < names.size() ? names[k] : std::string()) + " (z = " + fixed(zs[k], 2) + ")");
    return out;
}

std::vector<SectionForceEnvelope> max_forces_records(const Project& p, const AnalysisOutput& o) {
    std::vector<SectionForceEnvelope> used = section_force_envelope(p, o);
    std::vector<SectionForceEnvelope> out(p.sections.size());
    for (std::size_t s = 0; s < out.size(); ++s) out[s].section = s;
    for (SectionForceEnvelope& r : used)
        if (r.section < out.size()) out[r.section] = std::move(r);
    return out;
}

std::string max_force_cell(const ForceMax& m) {
    if (!(m.value > 0.0)) return "-";
    return fixed(m.value, m.value >= 100.0 ? 1 : 2) + "\nE" + std::to_string(m.frame + 1) + " · " + m.set;
}

const std::vector<SectionForceEnvelope>& cached_max_forces(App& app) {
    const std::array<std::uint64_t, 3> key{app.results_generation, app.project.sections.size(),
                                           app.project.frames.size()};
    if (!app.analysis) {
        app.max_forces_rows.clear();
        app.max_forces_key = {~std::uint64_t(0), 0, 0};
    } else if (key != app.max_forces_key) {
        app.max_forces_rows = max_forces_records(app.project, *app.analysis);
        app.max_forces_key = key;
    }
    return app.max_forces_rows;
}

PreviewHeadingStyle preview_heading_style(int level) {
    const bool major = level == 1 || level == 2;
    return {major ? 10.0f : 4.0f, level == 1 ? 24.0f : level == 2 ? 18.0f : 14.0f, major};
}

PreviewTextStyle preview_paragraph_style(bool large, bool note) {
    return {large ? 18.0f : note ? 11.0f : 13.0f, note};
}

float preview_list_indent(int level) {
    return std::round(14.0f * float(std::max(level, 0)) * 32.0f) / 32.0f;
}

std::array<float, 2> preview_picture_size(float width_px, float height_px, float available) {
    const float w = std::min({available, 0.8f * std::max(width_px, 200.0f), 860.0f});
    return {w, height_px * w / std::max(width_px, 1.0f)};
}

float preview_page_width(float available) { return std::max(available, k_preview_min_width); }

bool preview_stale(const App& app) { return app.preview_fingerprint != app.fingerprint; }

void serve_preview_action(App& app, std::uint8_t action, const ReportWriters& w) {
    if (!app.report_preview || action < 1 || action > 3) return;
    const std::vector<DocBlock>& blocks = app.report_preview->blocks;
    const DocInfo info = report_doc_info(app.project);
    if (action == 3) {
        if (!w.pdf) refuse_missing_writer(app, "Cetak", "Print");
        else finish_print(app, w.pdf(blocks, info), w.open_file);
        return;
    }
    const bool word = action == 2;
    const auto& writer = word ? w.docx : w.pdf;
    const char* title = word ? "Word" : "PDF";
    if (!writer) {
        refuse_missing_writer(app, title, title);
        return;
    }
    const auto bytes = writer(blocks, info);
    if (!bytes) {
        show_message(app, title, bytes.error());
        return;
    }
    const ReportFormatRow& f = k_report_formats[word ? 0 : 1];
    if (const auto status = save_file_dialog(f.file_name, f.filter, *bytes)) notify(app, status->text);
}

// ---------------------------------------------------------------- bars-of-type window

}  // namespace tavik

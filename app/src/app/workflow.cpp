// Workflow stages, model fingerprint, validation and the texts of the validation state.
#include "app/workflow.hpp"
#include "app/long_work.hpp"

#include "app/frame_update.hpp"
#include "app/ribbons.hpp"
#include "app/viewport.hpp"
#include "base/format.hpp"
#include "project/doc.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <set>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace tavik {

// ================================================================ model fingerprint

namespace {

// SipHash-1-3 with both keys zero, fed whole 64-bit words: one compression round per word and
// three finalisation rounds. Byte strings are padded to whole words after their length.
class FieldHash {
public:
    void word(std::uint64_t m) {
        v3_ ^= m;
        round();
        v0_ ^= m;
        n_bytes_ += 8;
    }
    void bytes(std::string_view s) {
        word(s.size());
        std::size_t k = 0;
        for (; k + 8 <= s.size(); k += 8) {
            std::uint64_t m = 0;
            for (int b = 0; b < 8; ++b) m |= std::uint64_t(static_cast<unsigned char>(s[k + b])) << (8 * b);
            word(m);
        }
        if (k < s.size()) {
            std::uint64_t m = 0;
            for (int b = 0; k + b < s.size(); ++b) m |= std::uint64_t(static_cast<unsigned char>(s[k + b])) << (8 * b);
            word(m);
        }
    }
    std::uint64_t finish() {
        const std::uint64_t b = std::uint64_t(n_bytes_ & 0xff) << 56;
        v3_ ^= b;
        round();
        v0_ ^= b;
        v2_ ^= 0xff;
        round();
        round();
        round();
        return v0_ ^ v1_ ^ v2_ ^ v3_;
    }

private:
    static std::uint64_t rotl(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }
    void round() {
        v0_ += v1_;
        v1_ = rotl(v1_, 13);
        v1_ ^= v0_;
        v0_ = rotl(v0_, 32);
        v2_ += v3_;
        v3_ = rotl(v3_, 16);
        v3_ ^= v2_;
        v0_ += v3_;
        v3_ = rotl(v3_, 21);
        v3_ ^= v0_;
        v2_ += v1_;
        v1_ = rotl(v1_, 17);
        v1_ ^= v2_;
        v2_ = rotl(v2_, 32);
    }
    // "somepseudorandomlygeneratedbytes" with the zero key
    std::uint64_t v0_ = 0x736f6d6570736575ull, v1_ = 0x646f72616e646f6dull;
    std::uint64_t v2_ = 0x6c7967656e657261ull, v3_ = 0x7465646279746573ull;
    std::uint64_t n_bytes_ = 0;
};

// Every record is taken apart with a structured binding of all its fields: a field added to a
// record makes the binding, and so the build, fail here until the field is hashed too.
void put(FieldHash& h, const Vec3& v);
void put(FieldHash& h, const Material& m);
void put(FieldHash& h, const SeismicInput& s);
void put(FieldHash& h, const fea::DistributedLoad& l);
void put(FieldHash& h, const fea::PointLoad& l);
void put(FieldHash& h, const shape::Rect& s);
void put(FieldHash& h, const shape::Circle& s);
void put(FieldHash& h, const shape::IShape& s);
void put(FieldHash& h, const shape::Pipe& s);
void put(FieldHash& h, const shape::Box& s);
void put(FieldHash& h, const shape::Channel& s);
void put(FieldHash& h, const shape::Angle& s);
void put(FieldHash& h, const shape::Tee& s);
void put(FieldHash& h, const shape::General& s);
void put(FieldHash& h, const Rebar& r);
void put(FieldHash& h, const FrameSection& s);
void put(FieldHash& h, const SlabType& s);
void put(FieldHash& h, const Foundation& f);
void put(FieldHash& h, const PJoint& j);
void put(FieldHash& h, const PFrame& f);
void put(FieldHash& h, const Opening& o);
void put(FieldHash& h, const PArea& a);
void put(FieldHash& h, const JointLoad& l);
void put(FieldHash& h, const FrameLoadEntry& l);
void put(FieldHash& h, const AreaLoad& l);
void put(FieldHash& h, const PCase& c);
void put(FieldHash& h, const combo_term::Case& t);
void put(FieldHash& h, const combo_term::Combo& t);
void put(FieldHash& h, const combo_term::Spectral& t);
void put(FieldHash& h, const ComboTermFactor& t);
void put(FieldHash& h, const PCombo& c);
void put(FieldHash& h, const SoilLayer& l);
void put(FieldHash& h, const SoilData& d);
void put(FieldHash& h, const SeismicSettings& s);
void put(FieldHash& h, const WindSettings& w);
void put(FieldHash& h, const MassCase& m);
void put(FieldHash& h, const ModalSettings& m);
void put(FieldHash& h, const ComboSettings& c);
void put(FieldHash& h, const DesignPrefs& d);
void put(FieldHash& h, const RoofDef& r);
void put(FieldHash& h, const TimberRef& t);
void put(FieldHash& h, const AuxGrid& g);
void put(FieldHash& h, const NameAt& n);
void put(FieldHash& h, const SdlItem& s);
void put(FieldHash& h, const Group& g);

void put(FieldHash& h, bool b) { h.word(b ? 1 : 0); }
void put(FieldHash& h, double x) { h.word(std::bit_cast<std::uint64_t>(x)); }  // NaN and -0 by their bits
void put(FieldHash& h, const std::string& s) { h.bytes(s); }
template <class T>
requires std::is_integral_v<T> || std::is_enum_v<T>
void put(FieldHash& h, T v) {
    if constexpr (std::is_enum_v<T>)
        h.word(std::uint64_t(std::underlying_type_t<T>(v)));
    else
        h.word(std::uint64_t(v));
}
template <class T>
void put(FieldHash& h, const std::vector<T>& list) {
    h.word(list.size());
    for (const T& x : list) put(h, x);
}
template <class T>
void put(FieldHash& h, const std::set<T>& list) {
    h.word(list.size());
    for (const T& x : list) put(h, x);
}
template <class T, std::size_t N>
void put(FieldHash& h, const std::array<T, N>& list) {
    for (const T& x : list) put(h, x);
}
template <class T>
void put(FieldHash& h, const std::optional<T>& o) {
    h.word(o ? 1 : 0);
    if (o) put(h, *o);
}
template <class... T>
void put(FieldHash& h, const std::variant<T...>& v) {
    h.word(v.index());
    std::visit([&](const auto& x) { put(h, x); }, v);
}
template <class... T>
void put_all(FieldHash& h, const T&... fields) {
    (put(h, fields), ...);
}

void put(FieldHash& h, const Vec3& v) {
    const auto& [x, y, z] = v;
    put_all(h, x, y, z);
}
void put(FieldHash& h, const Material& m) {
    const auto& [name, kind, e, nu, unit_weight, strength, fu, manual] = m;
    put_all(h, name, kind, e, nu, unit_weight, strength, fu, manual);
}
void put(FieldHash& h, const SeismicInput& s) {
    const auto& [ss, s1, site, tl, risk, r, omega0, cd, ct, x, rho] = s;
    put_all(h, ss, s1, site, tl, risk, r, omega0, cd, ct, x, rho);
}
void put(FieldHash& h, const fea::DistributedLoad& l) {
    const auto& [dir, a, b, wa, wb] = l;
    put_all(h, dir, a, b, wa, wb);
}
void put(FieldHash& h, const fea::PointLoad& l) {
    const auto& [dir, a, p] = l;
    put_all(h, dir, a, p);
}
void put(FieldHash& h, const shape::Rect& s) {
    const auto& [b, hh] = s;
    put_all(h, b, hh);
}
void put(FieldHash& h, const shape::Circle& s) {
    const auto& [d] = s;
    put_all(h, d);
}
void put(FieldHash& h, const shape::IShape& s) {
    const auto& [hh, bf, tw, tf] = s;
    put_all(h, hh, bf, tw, tf);
}
void put(FieldHash& h, const shape::Pipe& s) {
    const auto& [d, t] = s;
    put_all(h, d, t);
}
void put(FieldHash& h, const shape::Box& s) {
    const auto& [hh, b, t] = s;
    put_all(h, hh, b, t);
}
void put(FieldHash& h, const shape::Channel& s) {
    const auto& [hh, b, tw, tf] = s;
    put_all(h, hh, b, tw, tf);
}
void put(FieldHash& h, const shape::Angle& s) {
    const auto& [hh, b, t] = s;
    put_all(h, hh, b, t);
}
void put(FieldHash& h, const shape::Tee& s) {
    const auto& [hh, b, tw, tf] = s;
    put_all(h, hh, b, tw, tf);
}
void put(FieldHash& h, const shape::General& s) {
    const auto& [a, i33, i22, j, hh, b] = s;
    put_all(h, a, i33, i22, j, hh, b);
}
void put(FieldHash& h, const Rebar& r) {
    const auto& [mode, cover, d_main, d_stirrup, s_stirrup, beam_bars, col_bars] = r;
    put_all(h, mode, cover, d_main, d_stirrup, s_stirrup, beam_bars, col_bars);
}
void put(FieldHash& h, const FrameSection& s) {
    const auto& [name, material, shp, role, rebar] = s;
    put_all(h, name, material, shp, role, rebar);
}
void put(FieldHash& h, const SlabType& s) {
    const auto& [name, material, thickness, kind, rebar_d, rebar_s, check_mode, ks] = s;
    put_all(h, name, material, thickness, kind, rebar_d, rebar_s, check_mode, ks);
}
void put(FieldHash& h, const Foundation& f) {
    const auto& [name, pile, b, l, hh, qa, n_piles, pile_d, rebar_d, rebar_s, pile_len, pile_bored] = f;
    put_all(h, name, pile, b, l, hh, qa, n_piles, pile_d, rebar_d, rebar_s, pile_len, pile_bored);
}
void put(FieldHash& h, const PJoint& j) {
    const auto& [pos, restraint, spring, foundation] = j;
    std::uint64_t fixed_dofs = 0;  // six flags in one word: joints are the bulk of a model
    for (std::size_t k = 0; k < restraint.size(); ++k) fixed_dofs |= std::uint64_t(restraint[k]) << k;
    put_all(h, pos, fixed_dofs, spring, foundation);
}
void put(FieldHash& h, const PFrame& f) {
    const auto& [i, j, section, truss, beta, release_i, release_j, rigid_i, rigid_j, cardinal] = f;
    const std::uint64_t flags = std::uint64_t(truss) | std::uint64_t(release_i) << 1 | std::uint64_t(release_j) << 2 |
                                std::uint64_t(cardinal) << 8;
    put_all(h, i, j, section, flags, beta, rigid_i, rigid_j);
}
void put(FieldHash& h, const Opening& o) {
    const auto& [x, sill, w, hh] = o;
    put_all(h, x, sill, w, hh);
}
void put(FieldHash& h, const PArea& a) {
    const auto& [joints, slab, kind, dist, diaphragm, shell, openings] = a;
    put_all(h, joints, slab, kind, dist, diaphragm, shell, openings);
}
void put(FieldHash& h, const JointLoad& l) {
    const auto& [joint, values] = l;
    put_all(h, joint, values);
}
void put(FieldHash& h, const FrameLoadEntry& l) {
    const auto& [frame, load] = l;
    put_all(h, frame, load);
}
void put(FieldHash& h, const AreaLoad& l) {
    const auto& [area, value] = l;
    put_all(h, area, value);
}
void put(FieldHash& h, const PCase& c) {
    const auto& [name, kind, self_weight, joint_loads, frame_loads, area_loads, auto_, origin] = c;
    put_all(h, name, kind, self_weight, joint_loads, frame_loads, area_loads, auto_);  // the origin is derived
}
void put(FieldHash& h, const combo_term::Case& t) {
    const auto& [name] = t;
    put_all(h, name);
}
void put(FieldHash& h, const combo_term::Combo& t) {
    const auto& [name] = t;
    put_all(h, name);
}
void put(FieldHash& h, const combo_term::Spectral& t) {
    const auto& [name] = t;
    put_all(h, name);
}
void put(FieldHash& h, const ComboTermFactor& t) {
    const auto& [term, factor] = t;
    put_all(h, term, factor);
}
void put(FieldHash& h, const PCombo& c) {
    const auto& [name, kind, terms, design, purpose, manual, origin, copy_of] = c;
    put_all(h, name, kind, terms, design, purpose, manual);  // the origin and copy_of are derived
}
void put(FieldHash& h, const SoilLayer& l) {
    const auto& [thickness, nspt] = l;
    put_all(h, thickness, nspt);
}
void put(FieldHash& h, const SoilData& d) {
    const auto& [source, layers] = d;
    put_all(h, source, layers);
}
void put(FieldHash& h, const SeismicSettings& s) {
    // the system kind and facts are derived from the label
    const auto& [input, system, system_kind, system_traits, dir_x, dir_y, psi_live, make_combos, response_spectrum,
                 enabled, accidental, semi_rigid, soil] = s;
    put_all(h, input, system, dir_x, dir_y, psi_live, make_combos, response_spectrum, enabled, accidental, semi_rigid,
            soil);
}
void put(FieldHash& h, const WindSettings& w) {
    const auto& [v, exposure, kd, kzt, ke, g, enclosed, cf_open, dir_x, dir_y, make_combos, auto_, enabled] = w;
    put_all(h, v, exposure, kd, kzt, ke, g, enclosed, cf_open, dir_x, dir_y, make_combos, auto_, enabled);
}
void put(FieldHash& h, const MassCase& m) {
    const auto& [name, factor] = m;
    put_all(h, name, factor);
}
void put(FieldHash& h, const ModalSettings& m) {
    const auto& [modes, self_mass, mass_cases, vertical_mass] = m;
    put_all(h, modes, self_mass, mass_cases, vertical_mass);
}
void put(FieldHash& h, const ComboSettings& c) {
    const auto& [orthogonal_30, orthogonal_auto, service, overstrength] = c;
    put_all(h, orthogonal_30, orthogonal_auto, service, overstrength);
}
void put(FieldHash& h, const DesignPrefs& d) {
    const auto& [fy_main, fy_stirrup, rebar_main, rebar_stirrup, cover_beam, cover_column, cover_slab, d_beam, d_column,
                 d_stirrup, d_slab, auto_dia, ductility, bolt_grade, p_delta, pattern_live, crack_beam, crack_column,
                 mesh_size, steel_dam, steel_k, steel_lb, bearing_increase, qa_default, llr, found_kind, pile_d,
                 pile_len, pile_bored, pile_qall] = d;
    put_all(h, fy_main, fy_stirrup, rebar_main, rebar_stirrup, cover_beam, cover_column, cover_slab, d_beam, d_column,
            d_stirrup, d_slab, auto_dia, ductility, bolt_grade, p_delta, pattern_live, crack_beam, crack_column,
            mesh_size, steel_dam, steel_k, steel_lb, bearing_increase, qa_default, llr, found_kind, pile_d, pile_len,
            pile_bored, pile_qall);
}
void put(FieldHash& h, const RoofDef& r) {
    const auto& [enabled, form, ridge, slope, spacing, overhang, cover, cover_q, frame, frame_q, ceiling_q, me_q, rain,
                 rain_head, wind, high_at_max] = r;
    put_all(h, enabled, form, ridge, slope, spacing, overhang, cover, cover_q, frame, frame_q, ceiling_q, me_q, rain,
            rain_head, wind, high_at_max);
}
void put(FieldHash& h, const TimberRef& t) {
    const auto& [material, fb, ft, fc, fv, fc_perp, emin, ke, g] = t;
    put_all(h, material, fb, ft, fc, fv, fc_perp, emin, ke, g);
}
void put(FieldHash& h, const AuxGrid& g) {
    const auto& [name, radial, ox, oy, angle, a, b] = g;
    put_all(h, name, radial, ox, oy, angle, a, b);
}
void put(FieldHash& h, const NameAt& n) {
    const auto& [coord, name] = n;
    put_all(h, coord, name);
}
void put(FieldHash& h, const Group& g) {
    const auto& [name, design, joints, frames, areas] = g;
    put_all(h, name, design, joints, frames, areas);
}
void put(FieldHash& h, const SdlItem& s) {
    const auto& [item, load] = s;
    put_all(h, item, load);
}

}  // namespace

std::uint64_t model_fingerprint(const Project& p) {
    const auto& [version, info, materials, sections, slab_types, foundations, joints, frames, areas, cases, combos,
                 seismic, wind, modal, design, grid_names, name_at, units, groups, hidden, combo_settings,
                 sdl_breakdown, level_defs, grid_defs, roof, timber, wall_notes, aux_grids] = p;
    (void)info;  // project information, groups and visibility never make the model count as changed
    (void)groups;
    (void)hidden;
    FieldHash h;
    put_all(h, version, materials, sections, slab_types, foundations, joints, frames, areas, cases, combos, seismic,
            wind, modal, design, grid_names, name_at, units, combo_settings, sdl_breakdown, level_defs, grid_defs, roof,
            timber, wall_notes, aux_grids);
    return h.finish();
}

std::uint64_t project_info_hash(const ProjectInfo& info) {
    const auto& [name, location, owner, engineer, reg_no, company, checker, city, date, notes, paper] = info;
    FieldHash h;
    put_all(h, name, location, owner, engineer, reg_no, company, checker, city, date, notes, paper);
    return h.finish();
}

std::uint64_t project_content_hash(const Project& p) {
    FieldHash h;
    h.word(model_fingerprint(p));
    h.word(project_info_hash(p.info));
    put_all(h, p.groups, p.hidden);
    return h.finish();
}

void note_in_place_edits(Document& doc) {
    const std::uint64_t h = project_content_hash(doc.project);
    if (doc.content_hash && *doc.content_hash != h) touch_project(doc);
    doc.content_hash = h;
}

void refresh_fingerprint(Document& doc, Session& session) {
    if (doc.fingerprint_time >= 0.0) {
        if (doc.fingerprint_revision == doc.project_revision) return;  // the same project: the same hash
        if (!(session.clock - doc.fingerprint_time > 0.5)) return;
    }
    take_fingerprint(doc, session.clock);
}

void take_fingerprint(Document& doc, double clock) {
    doc.fingerprint = model_fingerprint(doc.project);
    doc.fingerprint_time = clock;
    doc.fingerprint_revision = doc.project_revision;
}

std::uint64_t current_fingerprint(Document& doc, double clock) {
    if (!(doc.fingerprint_time >= 0.0 && doc.fingerprint_revision == doc.project_revision))
        take_fingerprint(doc, clock);
    return doc.fingerprint;
}

// ================================================================ validation

bool validation_is_current(const Document& doc, const Results& results) {
    return results.validation && doc.fingerprint_time >= 0.0 && results.validation->stamp == doc.fingerprint;
}

bool validation_is_clean(const Document& doc, const Results& results) {
    if (!validation_is_current(doc, results)) return false;
    return std::none_of(results.validation->issues.begin(), results.validation->issues.end(),
                        [](const ModelIssue& i) { return i.severity == IssueSeverity::Error; });
}

bool has_model(const Project& p) { return !p.frames.empty() || !p.areas.empty(); }

bool has_loads(const Project& p) {
    if (!has_model(p)) return false;
    return std::any_of(p.cases.begin(), p.cases.end(), [](const PCase& c) {
        return !c.joint_loads.empty() || !c.frame_loads.empty() || !c.area_loads.empty();
    });
}

IssueCounts count_issues(std::span<const ModelIssue> issues) {
    IssueCounts c;
    for (const ModelIssue& i : issues) {
        switch (i.severity) {
            case IssueSeverity::Error:
                ++c.errors;
                break;
            case IssueSeverity::Warning:
                ++c.warnings;
                break;
            case IssueSeverity::Info:
                ++c.infos;
                break;
        }
    }
    return c;
}

std::string validation_notice(const IssueCounts& c) {
    const std::string w = std::to_string(c.warnings) + " " + tr("peringatan", "warnings");
    if (c.errors > 0)
        return std::string(tr("Validasi", "Validation")) + ": " + std::to_string(c.errors) + " " +
               tr("kesalahan", "errors") + ", " + w;
    return std::string(tr("Validasi lulus", "Validation passed")) + " ✔  (" + w + ")";
}

void validate_model(App& app) {
    take_fingerprint(app.doc, app.session.clock);
    Validation v;
    v.stamp = app.doc.fingerprint;
    v.issues = check_model(app.doc.project);
    notify(app.session, validation_notice(count_issues(v.issues)));
    app.results.validation = std::move(v);
}

// ================================================================ stages

namespace {

struct StageRow {
    const char* title_id;
    const char* title_en;
    const char* step_id;
    const char* step_en;
    const char* hover_id;
    const char* hover_en;
};

const StageRow k_stages[] = {
    {"MODEL", "MODEL", "Model", "Model", "Grid, level, kolom, balok, pelat, tumpuan, penampang",
     "Grid, levels, members, sections"},
    {"BEBAN", "LOADS", "Beban", "Loads", "Kasus beban, beban mati/hidup/dinding, gempa, angin, kombinasi",
     "Load cases, seismic, wind, combinations"},
    {"VALIDASI", "VALIDATION", "Validasi", "Validate", "Pemeriksaan model wajib sebelum analisa",
     "Model check, required before analysis"},
    {"ANALISA & DESAIN", "ANALYSIS & DESIGN", "Analisa & Desain", "Analyse & Design", "Terbuka setelah validasi lulus",
     "Unlocked once validation passes"},
    {"REVIEW", "REVIEW", "Review", "Review", "Rasio, status, ubah penampang/tulangan, gaya dalam",
     "Ratios, status, change sections, forces"},
    {"LAPORAN & GAMBAR", "REPORT & DRAWINGS", "Laporan & Gambar", "Report & Drawings",
     "Laporan perhitungan dan gambar kerja", "Calculation report and drawings"},
};
static_assert(std::size(k_stages) == k_n_tabs);

void end_pointer_tool(Document& doc, Results& results, Workspace& ws, Session& session) {
    if (ws.tool == Tool::PolygonArea) commit_polygon_area(doc, results, ws, session);
    clear_pending(ws);
    ws.tool = Tool::Select;
}

}  // namespace

const char* stage_title(WorkflowTab tab) {
    const StageRow& r = k_stages[std::min<std::size_t>(std::size_t(tab), k_n_tabs - 1)];
    return tr(r.title_id, r.title_en);
}

void set_workflow_tab(App& app, WorkflowTab tab) {
    tab = std::min(tab, WorkflowTab::Report);
    // 1. the stage; the REVIEW click tool ends
    app.ws.workflow_tab = tab;
    app.ws.click_tool.reset();
    // 2. model stages: no design colouring, no result view
    if (tab <= WorkflowTab::Validation) {
        app.ws.pass_fail_colours = false;
        app.ws.ratio_colours = false;
        if (app.ws.color_mode == ColorMode::DesignStatus || app.ws.color_mode == ColorMode::DesignRatio)
            app.ws.color_mode = ColorMode::Default;
        app.ws.result_display.view = ResultView::None;
        app.ws.view_mode = tab == WorkflowTab::Loads ? ViewMode::Loads : ViewMode::Model;
        if (tab == WorkflowTab::Loads) return;
    } else {
        // 3. result stages
        if (app.results.analysis) app.ws.view_mode = ViewMode::Results;
        if (tab != WorkflowTab::Review) app.ws.result_display.view = ResultView::None;
    }
    // 4. from VALIDATION on the pointer tool ends
    end_pointer_tool(app.doc, app.results, app.ws, app.session);
    // 5. entering VALIDATION with a stale or missing validation runs it
    if (tab == WorkflowTab::Validation && !validation_is_current(app.doc, app.results)) validate_model(app);
}

namespace {

// Validation first: a stale or failing one shows VALIDATION and stops the run.
bool validated_for_run(App& app) {
    validate_model(app);
    if (validation_is_clean(app.doc, app.results)) return true;
    app.ws.workflow_tab = WorkflowTab::Validation;
    return false;
}

// After analysis and design: the two windows the run opens closed, REVIEW with the results.
void show_run_results(App& app) {
    app.win.design_results.open = false;
    app.win.failing.open = false;
    if (!app.results.analysis) return;
    app.ws.workflow_tab = WorkflowTab::Review;
    app.ws.view_mode = ViewMode::Results;
    app.ws.result_display.view = ResultView::None;
    if (app.results.design) {
        app.ws.color_mode = ColorMode::DesignRatio;  // design ratio
        app.ws.pass_fail_colours = false;
        app.ws.ratio_colours = true;
    }
}

}  // namespace

void validate_then_run(App& app) {
    if (!validated_for_run(app)) return;
    analyse_and_design(app);
    show_run_results(app);
}

bool start_validate_then_run(App& app) {
    if (const auto why = job_refusal(app.session)) {
        notify(app.session, *why);
        return false;
    }
    if (!validated_for_run(app) || !model_check_allows_run(app.doc.project, app.results, app.session)) return false;
    Job job = make_job(
        tr("Analisa & Desain", "Analysis & Design"), app.doc.project_revision,
        [p = app.doc.project, lang = screen_lang()] { return run_analyse_and_design(p, lang); },
        [&app](AnalyseDesignRun run) {
            apply_analyse_and_design(app, std::move(run));
            show_run_results(app);
        });
    job.modal = true;
    return start_job(app.doc, app.session, std::move(job));
}

void analysis_only(App& app) {
    validate_model(app);
    if (!validation_is_clean(app.doc, app.results)) {
        app.ws.workflow_tab = WorkflowTab::Validation;
        return;
    }
    analyse_project(app.doc, app.results, app.ws, app.session);
    if (!app.results.analysis) return;
    app.ws.workflow_tab = WorkflowTab::Review;
    app.ws.view_mode = ViewMode::Results;
}

// ================================================================ workflow bar

std::array<WorkflowStep, k_n_tabs> workflow_steps(const App& app) {
    const Project& p = app.doc.project;
    const bool model = has_model(p), results = app.results.analysis.has_value(),
               design = app.results.design.has_value();
    const bool clean = validation_is_clean(app.doc, app.results);
    const bool enabled[k_n_tabs] = {true, true, model, results || clean, results, design};
    const bool done[k_n_tabs] = {model, has_loads(p), clean, results && design, false, false};
    std::array<WorkflowStep, k_n_tabs> out;
    for (std::size_t k = 0; k < k_n_tabs; ++k) {
        WorkflowStep& s = out[k];
        const StageRow& r = k_stages[k];
        s.tab = WorkflowTab(k);
        s.enabled = enabled[k];
        s.done = done[k];
        s.current = app.ws.workflow_tab == s.tab;
        s.hover = tr(r.hover_id, r.hover_en);
        s.label = std::to_string(k + 1) + "  " + tr(r.step_id, r.step_en);
        if (!s.current && s.done) s.label += "  ✔";
        if (!s.enabled) s.label += "  🔒";
    }
    return out;
}

void click_workflow_step(App& app, WorkflowTab tab) {
    if (std::size_t(tab) >= k_n_tabs || !workflow_steps(app)[std::size_t(tab)].enabled) return;
    set_workflow_tab(app, tab);
    if (tab == WorkflowTab::Analysis && !app.results.design) start_validate_then_run(app);
}

// ================================================================ validation panel

namespace {

struct FixRow {
    QuickFix fix;
    const char* text_id;
    const char* text_en;
};
const FixRow k_fixes[] = {
    {QuickFix::None, "", ""},
    {QuickFix::MergeJoints, "Gabung duplikat", "Merge duplicates"},
    {QuickFix::RemoveFreeJoints, "Hapus joint lepas", "Remove free joints"},
    {QuickFix::LiveLoadByOccupancy, "Isi beban hidup…", "Assign live load…"},
    {QuickFix::FoundationData, "Data pondasi…", "Footing data…"},
    {QuickFix::SeismicDialog, "Buat beban gempa…", "Create seismic loads…"},
    {QuickFix::Combinations, "Buat kombinasi…", "Create combinations…"},
};

void run_fix(App& app, QuickFix fix) {
    switch (fix) {
        case QuickFix::None:
            return;
        case QuickFix::MergeJoints: {
            push_undo(app.doc, app.results, app.ws);
            const MergeResult r = merge_joints(app.doc.project, 0.001);
            notify(app.session, std::to_string(r.merged) + " " + tr("joint digabung", "joints merged"));
            app.ws.selection = {};
            validate_model(app);
            return;
        }
        case QuickFix::RemoveFreeJoints: {
            push_undo(app.doc, app.results, app.ws);
            const std::size_t n = purge_free_joints(app.doc.project);
            notify(app.session, std::to_string(n) + " " + tr("joint dihapus", "joints removed"));
            app.ws.selection = {};
            validate_model(app);
            return;
        }
        case QuickFix::LiveLoadByOccupancy:
            set_workflow_tab(app, WorkflowTab::Loads);
            open_window(app.win, app.session, WindowId::LivePresets);
            return;
        case QuickFix::FoundationData:
            app.win.define.define_page = DefinePage::Foundations;
            return;
        case QuickFix::SeismicDialog:
            set_workflow_tab(app, WorkflowTab::Loads);
            open_window(app.win, app.session, WindowId::Seismic);
            return;
        case QuickFix::Combinations:
            set_workflow_tab(app, WorkflowTab::Loads);
            open_window(app.win, app.session, WindowId::Combos);
            return;
    }
}

}  // namespace

const char* fix_text(QuickFix fix) {
    for (const FixRow& r : k_fixes)
        if (r.fix == fix) return tr(r.text_id, r.text_en);
    return "";
}

std::array<std::uint8_t, 3> severity_colour(IssueSeverity s) {
    switch (s) {
        case IssueSeverity::Error:
            return {192, 57, 43};
        case IssueSeverity::Warning:
            return {214, 137, 16};
        case IssueSeverity::Info:
            break;
    }
    return {107, 122, 144};
}

void apply_validation_click(App& app, std::size_t row, bool fix) {
    if (!app.results.validation || row >= app.results.validation->issues.size()) return;
    const ModelIssue issue = app.results.validation->issues[row];  // the fix below replaces the list
    const Project& p = app.doc.project;
    app.ws.selection = {};
    for (const std::size_t j : issue.joints)
        if (j < p.joints.size()) app.ws.selection.joints.insert(j);
    for (const std::size_t f : issue.frames)
        if (f < p.frames.size()) app.ws.selection.frames.insert(f);
    for (const std::size_t a : issue.areas)
        if (a < p.areas.size()) app.ws.selection.areas.insert(a);
    if (fix) run_fix(app, issue.fix);
}

StateLines validation_state_lines(const Document& doc, const Results& res) {
    StateLines out;
    if (!validation_is_current(doc, res)) {
        out.text = tr("Model berubah sejak validasi terakhir. Klik Validasi.",
                      "The model changed since the last validation. Click Validate.");
        return out;
    }
    const IssueCounts c = count_issues(res.validation->issues);
    out.strong = std::to_string(c.errors) + " " + tr("kesalahan", "errors") + " · " + std::to_string(c.warnings) + " " +
                 tr("peringatan", "warnings") + " · " + std::to_string(c.infos) + " info";
    out.text = c.errors > 0
                   ? tr("Analisa & Desain terkunci sampai semua kesalahan diperbaiki. Klik baris di panel kiri "
                        "untuk memilih objeknya.",
                        "Analysis is locked until all errors are fixed. Click a row to select its objects.")
                   : tr("Validasi lulus. Peringatan boleh diterima; periksa sebelum menerbitkan hasil.",
                        "Validation passed. Warnings may be accepted; review them before issuing results.");
    return out;
}

DesignCounts design_counts(const DesignResults& d) {
    DesignCounts c;
    for (const double r : d.ratios) {
        if (!std::isfinite(r)) continue;  // not designed
        ++c.designed;
        if (r > 1.0) ++c.failing;
    }
    return c;
}

StateLines result_status_lines(const Results& results) {
    StateLines out;
    if (!results.analysis) {
        out.text = tr("Belum ada hasil untuk model ini.", "No results for this model yet.");
        return out;
    }
    const double e = max_equilibrium_error(*results.analysis);
    out.strong = std::string(tr("Analisa berlaku", "Analysis valid")) + " · " +
                 std::to_string(results.analysis->analysis_results.stats.equations) + " " +
                 tr("persamaan", "equations") + " · " + tr("galat keseimbangan", "equilibrium error") + ": " +
                 (e == 0.0 ? "0" : exponent_text(e, 1));
    if (results.design) {
        const DesignCounts c = design_counts(*results.design);
        out.text = std::string(tr("Desain", "Design")) + ": " + std::to_string(c.designed) + " " +
                   tr("elemen", "members") + ", " + std::to_string(c.failing) + " " + tr("gagal", "fail");
    }
    return out;
}

}  // namespace tavik

// The LOADS tab: load cases, loads on the selection, loading steps and combinations.
#include "app/loads_panel.hpp"
#include "app/item_refs.hpp"
#include "app/right_panel.hpp"

#include "app/workflow.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "project/member_queries.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

// ---------------------------------------------------------------- Loads tab: load cases, loads on the selection,
// loading steps and combinations

namespace {

// The objects ascending and without repeats, for the binary searches.
std::vector<std::size_t> sorted_objects(std::span<const std::size_t> objects) {
    std::vector<std::size_t> v(objects.begin(), objects.end());
    std::sort(v.begin(), v.end());
    // std::unique removes only neighbouring repeats, so the sort must come first: {5, 2, 5}
    // becomes {2, 5, 5}, then {2, 5}. An object passed twice therefore gets one load.
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

// Applies one button to the active case's list of one kind, in one checkpoint: `of` gives an
// entry's object, `make` the entry appended for an object. False without a case.
template <class Entry, class Of, class Make>
bool apply_button(Document& doc, Results& results, Workspace& ws, std::vector<Entry> PCase::*list_of,
                  std::span<const std::size_t> selected, LoadButton b, Of of, Make make) {
    // Looked up before the checkpoint, so a project without cases gets no undo step. True means
    // that a case was there, not that the list changed.
    const auto k = active_case_index(doc, ws);
    if (!k) return false;
    push_undo(doc, results, ws);
    const std::vector<std::size_t> objects = sorted_objects(selected);
    std::vector<Entry>& list = doc.project.cases[*k].*list_of;
    // Add skips the erase, Delete skips the append, and the remaining button does both and so
    // replaces. With loads on 2, 2, 7 and object 2 selected, Add gives 2, 2, 7, 2, replacing gives
    // 7, 2, and Delete gives 7.
    if (b != LoadButton::Add)
        std::erase_if(list, [&](const Entry& e) { return std::binary_search(objects.begin(), objects.end(), of(e)); });
    if (b != LoadButton::Delete)
        for (const std::size_t o : objects) list.push_back(make(o));
    return true;
}

std::string heading(const Document& doc, const Workspace& ws, std::string label) {
    return label + " — " + active_case_name(doc, ws);
}

// Serves both the kind choice and case_kind_label. A kind without an entry here can't be chosen
// and is labelled "?".
constexpr CaseKindEntry k_case_kinds[] = {
    {"DEAD", CaseKind::Dead},   {"SDL", CaseKind::SuperDead}, {"LIVE", CaseKind::Live},
    {"LR", CaseKind::RoofLive}, {"RAIN", CaseKind::Rain},     {"FLUID", CaseKind::Fluid},
    {"WIND", CaseKind::Wind},   {"QUAKE", CaseKind::Quake},   {"OTHER", CaseKind::Other},
};
static_assert(std::size(k_case_kinds) == 9);

// The rows pair by position with the marks of loading_step_marks, so a step moved or added here
// must be moved or added there too.
constexpr LoadingStepText k_step_texts[] = {
    {"1. Berat sendiri", "1. Self weight", "otomatis (kasus DEAD, faktor 1)", "automatic (DEAD case)"},
    {"2. Beban mati tambahan pelat", "2. Superimposed dead", "keramik, spesi, plafon, MEP …",
     "finishes, ceiling, MEP …"},
    {"3. Beban dinding di balok", "3. Wall loads on beams", "bata / bata ringan × tinggi", "masonry × height"},
    {"4. Beban hidup pelat", "4. Live load", "sesuai fungsi ruang (SNI 1727)", "by occupancy (SNI 1727)"},
    {"5. Gempa / angin", "5. Seismic / wind", "tombol Gempa / Angin", "Seismic / Wind buttons"},
    {"6. Kombinasi", "6. Combinations", "SNI otomatis + manual", "SNI auto + manual"},
};
static_assert(std::size(k_step_texts) == 6);

// A null hint means the tool has none, so a reader must test the pointer before making text of it.
constexpr LoadingTool k_loading_tools[] = {
    {"Beban mati tambahan…", "Superimposed dead…", "Kalkulator per item; diterapkan ke pelat terpilih / semua pelat",
     "Per-item calculator", WindowId::Sdl},
    {"Beban dinding…", "Wall loads…", "Beban garis di balok terpilih", "Line load on selected beams",
     WindowId::WallLoads},
    {"Beban hidup (fungsi ruang)…", "Live load (occupancy)…", nullptr, nullptr, WindowId::LivePresets},
    {"Ringkasan beban", "Load summary", nullptr, nullptr, WindowId::LoadTotals},
};

// No default branch, so a compiler with switch warnings on points here when a ComboType is added.
// The last return serves a value outside the enum.
const char* combo_kind_suffix(ComboType kind) {
    switch (kind) {
        case ComboType::Linear:
            return "";
        case ComboType::Envelope:
            return " [env]";
        case ComboType::AbsSum:
            return " [abs]";
        case ComboType::Srss:
            return " [srss]";
    }
    return "";
}

}  // namespace

// The stored index may be past the list, for instance after cases were removed; it is clamped, not
// reset. An active case of 5 with three cases gives 2. Panel headings and buttons should go
// through here and not read active_case directly.
std::optional<std::size_t> active_case_index(const Document& doc, const Workspace& ws) {
    if (doc.project.cases.empty()) return std::nullopt;
    return std::min(ws.load_display.active_case, doc.project.cases.size() - 1);
}

std::string joint_load_heading(const Document& doc, const Workspace& ws) {
    return heading(doc, ws, tr("Beban joint", "Joint load"));
}
std::string member_load_heading(const Document& doc, const Workspace& ws) {
    return heading(doc, ws, tr("Beban elemen", "Member load"));
}
std::string area_load_heading(const Document& doc, const Workspace& ws) {
    // The unit in brackets follows the display setting, so the heading matches the numbers typed
    // under it.
    return heading(doc, ws,
                   std::string(tr("Beban area, gravitasi", "Area load, gravity")) + " (" +
                       format_quantity(QuantityKind::Pressure).second + ")");
}

// The three button functions differ only in the list, the member that names an entry's object and
// the entry built. Here each joint gets the same six components.
bool apply_joint_load_button(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> joints,
                             LoadButton b, const std::array<double, 6>& values) {
    return apply_button(
        doc, results, ws, &PCase::joint_loads, joints, b, [](const JointLoad& l) { return l.joint; },
        [&](std::size_t j) {
            return JointLoad{j, values};
        });
}

bool apply_member_load_button(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> frames,
                              LoadButton b, const MemberLoadTemplate& t) {
    const Project& p = doc.project;
    // Each member's load is built separately, because panel_frame_load takes the project and the
    // frame besides the shared template. p is a reference and is read while the entries are
    // appended.
    return apply_button(
        doc, results, ws, &PCase::frame_loads, frames, b, [](const FrameLoadEntry& l) { return l.frame; },
        [&](std::size_t f) {
            return FrameLoadEntry{f, panel_frame_load(t.point, t.dir, t.value, t.rel_pos, p, f)};
        });
}

bool apply_area_load_button(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> areas,
                            LoadButton b, double value) {
    return apply_button(
        doc, results, ws, &PCase::area_loads, areas, b, [](const AreaLoad& l) { return l.area; },
        [&](std::size_t a) {
            return AreaLoad{a, value};
        });
}

const char* load_dir_label(LoadDir dir) {
    for (const LoadDirEntry& e : k_load_dir_entries)
        if (e.dir == dir) return e.label;
    return "?";
}

std::span<const CaseKindEntry> case_kind_choice() { return k_case_kinds; }

const char* case_kind_label(CaseKind kind) {
    for (const CaseKindEntry& e : k_case_kinds)
        if (e.kind == kind) return e.label;
    return "?";
}

std::size_t add_load_case(Document& doc, Results& results, Workspace& ws) {
    push_undo(doc, results, ws);
    std::vector<PCase>& cases = doc.project.cases;
    // A name already taken would make the terms naming it resolve to the first of the two.
    std::string name;
    // Counting starts one past the number of cases: with three cases CASE4 is tried, then CASE5 if
    // that is taken. The loop ends because the list holds finitely many names.
    for (std::size_t n = cases.size() + 1;; ++n) {
        name = "CASE" + std::to_string(n);
        if (std::none_of(cases.begin(), cases.end(), [&](const PCase& c) { return c.name == name; })) break;
    }
    PCase c;
    c.name = std::move(name);
    c.kind = CaseKind::Other;
    // A new case brings no self weight of its own, so adding one doesn't count the structure's
    // weight again.
    c.self_weight = 0.0;
    cases.push_back(std::move(c));
    return cases.size() - 1;
}

// Called with the field's text while a name is typed. The first change takes the checkpoint and
// remembers the old name in ws.case_rename; later ones only write, so the whole edit is one undo
// step. Terms naming the case are not touched until finish_case_rename.
void edit_case_name(Document& doc, Results& results, Workspace& ws, Session& session, std::size_t k,
                    const std::string& name) {
    if (k >= doc.project.cases.size()) return;
    // An edit that moved to another case closes the former first. This must come before the
    // reference below is taken, since closing can replace the whole project and leave such a
    // reference dangling.
    if (ws.case_rename && ws.case_rename->index != k) finish_case_rename(doc, results, ws, session);
    std::string& stored = doc.project.cases[k].name;
    if (stored == name) return;
    if (!ws.case_rename) {
        push_undo(doc, results, ws);
        // Copies the old name before it is overwritten at the end.
        ws.case_rename = CaseRename{k, stored};
    } else {
        touch_project(doc);
    }
    stored = name;
}

// Settles an edit begun by edit_case_name: a name already in use is undone, any other is carried
// into the combination terms and mass cases that used the old one.
void finish_case_rename(Document& doc, Results& results, Workspace& ws, Session& session) {
    if (!ws.case_rename) return;
    const CaseRename r = std::move(*ws.case_rename);
    // Cleared before any check, so that each return below leaves no rename open.
    ws.case_rename.reset();
    Project& p = doc.project;
    if (r.index >= p.cases.size()) return;
    const std::string& now = p.cases[r.index].name;
    if (now == r.old_name) return;
    // Terms name cases: a second case of one name would take the terms of the first.
    for (std::size_t j = 0; j < p.cases.size(); ++j)
        if (j != r.index && p.cases[j].name == now) {
            // The notice is built before the restore, because now refers into the project that is
            // about to be replaced.
            notify(session, std::string(tr("Nama kasus beban \"", "Load case name \"")) + now +
                                tr("\" sudah dipakai; nama tetap \"", "\" is already used; the name stays \"") +
                                r.old_name + "\".");
            // Without a checkpoint only the name can be put back. Otherwise the top of the stack
            // must be the edit's own checkpoint, so nothing else may push one while a rename is
            // open. Popping it leaves no undo step for a refused name.
            if (doc.history.undo_stack.empty()) {
                p.cases[r.index].name = r.old_name;
            } else {
                doc.project = std::move(doc.history.undo_stack.back());  // the checkpoint the edit began with
                doc.history.undo_stack.pop_back();
                ++doc.history_stamp;
            }
            touch_project(doc);
            return;
        }
    // Another case of the old name keeps the terms that name it.
    for (std::size_t j = 0; j < p.cases.size(); ++j)
        if (j != r.index && p.cases[j].name == r.old_name) return;
    // Terms hold the case's name, not its index, so each one has to be rewritten; after LIVE
    // becomes LIVE A, a term naming LIVE would find no case. get_if passes over terms of other
    // types.
    for (PCombo& c : p.combos)
        for (ComboTermFactor& t : c.terms)
            if (auto* term = std::get_if<combo_term::Case>(&t.term); term && term->name == r.old_name) term->name = now;
    for (MassCase& m : p.modal.mass_cases)
        if (m.name == r.old_name) m.name = now;
    touch_project(doc);
    // The early returns above leave the results as they are.
    drop_results(doc, results, ws);
}

// Like the other write functions here, returns true only when the stored value changed, so a
// caller can tell an edit from a redraw.
bool write_case_kind(PCase& c, CaseKind kind) {
    if (c.kind == kind) return false;
    c.kind = kind;
    return true;
}

bool write_case_self_weight(PCase& c, double factor) {
    if (!std::isfinite(factor)) return false;
    // Clamped before the comparison, so typing -1 over a stored 0 counts as no change.
    factor = std::clamp(factor, 0.0, k_self_weight_max);
    if (c.self_weight == factor) return false;
    c.self_weight = factor;
    return true;
}

bool write_load_object(std::size_t& index, double shown, std::size_t count) {
    if (!std::isfinite(shown)) return false;
    const double n = double(std::max<std::size_t>(count, 1));
    // The field shows numbers from 1. With five objects, 7 is held to 5 and stored as 4, 0 becomes
    // 1 and is stored as 0, and 2.6 rounds to 3 and is stored as 2. Clamping must precede the
    // cast, as converting a negative or too large double to an unsigned type is undefined.
    const std::size_t k = std::size_t(std::clamp(std::round(shown), 1.0, n)) - 1;
    if (k == index) return false;
    index = k;
    return true;
}

bool add_joint_load_row(PCase& c, std::size_t n_joints) {
    // The new row starts on joint 0 with zero components, so at least one joint must exist.
    if (n_joints == 0) return false;
    c.joint_loads.push_back(JointLoad{0, {}});
    return true;
}

bool write_member_load_value(FrameLoad& load, double value) {
    if (!std::isfinite(value)) return false;
    if (auto* pt = std::get_if<PointLoad>(&load)) {
        if (pt->p == value) return false;
        pt->p = value;
        return true;
    }
    auto& d = std::get<DistributedLoad>(load);
    if (d.wa == value) return false;
    // A uniform load stays uniform: 5/5 set to 8 becomes 8/8, while a trapezoid of 5/2 becomes
    // 8/2. The test must run before wa is overwritten, or it would compare the new value.
    if (std::fabs(d.wa - d.wb) < 1e-12) d.wb = value;
    d.wa = value;
    return true;
}

bool write_member_load_dir(FrameLoad& load, LoadDir dir) {
    // The explicit reference return type lets the assignment below reach the load itself; a plain
    // auto return would yield a copy.
    LoadDir& stored = std::visit([](auto& l) -> LoadDir& { return l.dir; }, load);
    if (stored == dir) return false;
    stored = dir;
    return true;
}

std::string member_load_position_text(const DistributedLoad& d) {
    return format_number(d.a * format_quantity(QuantityKind::Length).first);
}

// Numbered from 1 as on screen: area 0 reads A1.
std::string area_load_label(const AreaLoad& a) { return "A" + std::to_string(a.area + 1); }

std::array<bool, 6> loading_step_marks(const Project& p) {
    const auto& cs = p.cases;
    // Cases are matched by exact name, so loads in a case renamed from SDL or LIVE tick no step.
    const auto named_with = [&](const char* name, auto&& has) {
        return std::any_of(cs.begin(), cs.end(), [&](const PCase& c) { return c.name == name && has(c); });
    };
    const auto frame_or_area = [](const PCase& c) { return !c.frame_loads.empty() || !c.area_loads.empty(); };
    const auto frame_only = [](const PCase& c) { return !c.frame_loads.empty(); };
    // In the order of k_step_texts. Steps 2 and 3 both read SDL: an area load ticks step 2 alone,
    // while a beam load ticks both.
    return {
        std::any_of(cs.begin(), cs.end(), [](const PCase& c) { return c.self_weight > 0.0; }),
        named_with("SDL", frame_or_area),
        named_with("SDL", frame_only),
        named_with("LIVE", frame_or_area) || named_with("LR", frame_or_area),
        p.seismic.enabled || p.wind.enabled,
        !p.combos.empty(),
    };
}

std::span<const LoadingStepText> loading_step_texts() { return k_step_texts; }
std::span<const LoadingTool> loading_tools() { return k_loading_tools; }

std::vector<ComboGroup> combination_groups(const Project& p) {
    std::vector<ComboGroup> out;
    // Seismic parts are grouped by origin and left out of the purpose groups below, so no
    // combination is listed twice. A group without rows is not returned.
    ComboGroup seismic{"seismic_basis", tr("Dasar gempa (selubung)", "Seismic basis (envelopes)"), false, true, {}};
    for (const PCombo& c : p.combos)
        if (c.origin == CaseOrigin::SeismicPart) seismic.rows.push_back(c.name);
    if (!seismic.rows.empty()) out.push_back(std::move(seismic));
    struct Purpose {
        ComboPurpose purpose;
        const char* id;
        const char* en;
    };
    constexpr Purpose purposes[] = {{ComboPurpose::Strength, "Kuat (LRFD)", "Strength (LRFD)"},
                                    {ComboPurpose::Service, "Layan (ASD)", "Service (ASD)"},
                                    {ComboPurpose::Overstrength, "Kuat lebih Ω0", "Overstrength Ω0"}};
    for (const Purpose& u : purposes) {
        ComboGroup g;
        g.label = g.key = tr(u.id, u.en);
        // Of the purpose groups, only strength starts open.
        g.open_at_first = u.purpose == ComboPurpose::Strength;
        for (const PCombo& c : p.combos)
            if (c.purpose == u.purpose && c.origin != CaseOrigin::SeismicPart)
                g.rows.push_back(c.name + combo_kind_suffix(c.kind));
        if (!g.rows.empty()) out.push_back(std::move(g));
    }
    return out;
}

std::string combo_group_header(const ComboGroup& g) { return g.label + " (" + std::to_string(g.rows.size()) + ")"; }

// One line per group in key order, such as "seismic_basis=1"; read_group_open_line takes them back
// one at a time, without the line break.
std::string write_group_open_lines(const std::map<std::string, bool>& open) {
    std::string out;
    for (const auto& [key, is_open] : open) out += key + "=" + (is_open ? "1" : "0") + "\n";
    return out;
}

void read_group_open_line(std::string_view line, std::map<std::string, bool>& open) {
    // The last '=' splits the line, so a key may contain one: "a=b=1" gives key "a=b", open. A
    // line with no key, no '=' or a value other than 0 or 1 is ignored and leaves the map as it
    // was.
    const std::size_t eq = line.rfind('=');
    if (eq == std::string_view::npos || eq == 0) return;
    const std::string_view value = line.substr(eq + 1);
    if (value != "0" && value != "1") return;
    open[std::string(line.substr(0, eq))] = value == "1";
}

}  // namespace tavik

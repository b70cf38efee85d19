// Workflow stages, model fingerprint, validation and the texts of the validation state.
#include "app/workflow.hpp"
#include "app/long_work.hpp"

#include "app/frame_update.hpp"
#include "app/ribbons.hpp"
#include "app/viewport.hpp"
#include "base/format.hpp"
#include "project/divide.hpp"
#include "project/edits.hpp"
#include "project/fields.hpp"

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
    // The message word goes into v3_ before the round and into v0_ after it, so both sides of the
    // mixing depend on it. Everything hashed passes through here, which keeps n_bytes_ a multiple
    // of 8.
    void word(std::uint64_t m) {
        v3_ ^= m;
        round();
        v0_ ^= m;
        n_bytes_ += 8;
    }
    // The length goes in first, so zero padding in the last word cannot make two strings alike:
    // "a" and "a" followed by a zero byte end in the same padded word but start with 1 and 2. An
    // empty string still adds its length word.
    void bytes(std::string_view s) {
        word(s.size());
        std::size_t k = 0;
        for (; k + 8 <= s.size(); k += 8) {
            std::uint64_t m = 0;
            // Bytes are placed by shifts, lowest first, so the word does not depend on the
            // machine's byte order. The cast to unsigned char matters: a negative char would
            // otherwise widen to ones in all the upper bits and spoil its neighbours.
            for (int b = 0; b < 8; ++b) m |= std::uint64_t(static_cast<unsigned char>(s[k + b])) << (8 * b);
            word(m);
        }
        // The one to seven bytes left over fill a last word whose upper bytes stay zero. "ab"
        // gives the length word 2 and then 0x6261; a string of exactly 8 bytes skips this block.
        if (k < s.size()) {
            std::uint64_t m = 0;
            for (int b = 0; k + b < s.size(); ++b) m |= std::uint64_t(static_cast<unsigned char>(s[k + b])) << (8 * b);
            word(m);
        }
    }
    // The closing word carries the low 8 bits of the byte count in its top byte: after 33 words
    // the count is 264 and 8 is stored. The state is changed on the way, so call this once per
    // hash and feed nothing afterwards.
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
    // Valid for r from 1 to 63; with 0 the right shift would be by 64, which is undefined.
    static std::uint64_t rotl(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }
    // Each statement reads what earlier ones wrote, for example v0_ takes v1_ before v1_ is
    // rotated. The order is therefore part of the result and statements cannot be regrouped.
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
    // Counts padded words, not the bytes of the text: hashing "ab" adds 16, 8 for the length and 8
    // for the padded content.
    std::uint64_t n_bytes_ = 0;
};

// Every record is hashed row by row from its field table (project/fields.hpp), whose
// completeness check stops the build while a member has no row.
template <StoredRecord R>
void put(FieldHash& h, const R& r);
// A bool also satisfies the integral template below; this exact non-template overload is preferred
// for it.
void put(FieldHash& h, bool b) { h.word(b ? 1 : 0); }
void put(FieldHash& h, double x) { h.word(std::bit_cast<std::uint64_t>(x)); }  // NaN and -0 by their bits
void put(FieldHash& h, const std::string& s) { h.bytes(s); }
template <class T>
requires std::is_integral_v<T> || std::is_enum_v<T>
void put(FieldHash& h, T v) {
    // Enums go through their underlying type first. Negative signed values are sign-extended, so
    // -1 becomes a word of all ones whatever the width of its type.
    if constexpr (std::is_enum_v<T>)
        h.word(std::uint64_t(std::underlying_type_t<T>(v)));
    else
        h.word(std::uint64_t(v));
}
template <class T>
void put(FieldHash& h, const std::vector<T>& list);
template <class T>
void put(FieldHash& h, const std::set<T>& list);
template <class T, std::size_t N>
void put(FieldHash& h, const std::array<T, N>& list);
template <class T>
void put(FieldHash& h, const std::optional<T>& o);
template <class... T>
void put(FieldHash& h, const std::variant<T...>& v);

template <class T>
void put(FieldHash& h, const std::vector<T>& list) {
    // The length separates neighbouring lists. Without it {1},{2,3} and {1,2},{3} would both feed
    // 1, 2, 3; with it they feed 1,1,2,2,3 and 2,1,2,1,3.
    h.word(list.size());
    for (const T& x : list) put(h, x);
}
template <class T>
void put(FieldHash& h, const std::set<T>& list) {
    // A set is walked in sorted order, so two sets with the same members hash alike whatever order
    // they were filled in.
    h.word(list.size());
    for (const T& x : list) put(h, x);
}
template <class T, std::size_t N>
void put(FieldHash& h, const std::array<T, N>& list) {
    // No length word is needed for an array, because N is fixed by the type. Flags are packed with
    // element k at bit k, so {true, false, true} becomes the single word 5; the assertion keeps
    // the shift below 64.
    if constexpr (std::is_same_v<T, bool>) {
        static_assert(N <= 64);
        std::uint64_t bits = 0;  // flags in one word: the restraints of joints are the bulk of a model
        for (std::size_t k = 0; k < N; ++k) bits |= std::uint64_t(list[k]) << k;
        h.word(bits);
    } else {
        for (const T& x : list) put(h, x);
    }
}
template <class T>
void put(FieldHash& h, const std::optional<T>& o) {
    // The presence word tells an empty optional from one holding zero: the first feeds 0, the
    // second feeds 1 and then 0.
    h.word(o ? 1 : 0);
    if (o) put(h, *o);
}
template <class... T>
void put(FieldHash& h, const std::variant<T...>& v) {
    // The index of the held alternative goes in before its value, so two alternatives with equal
    // field values still hash differently.
    h.word(v.index());
    std::visit([&](const auto& x) { put(h, x); }, v);
}
template <StoredRecord R>
void put(FieldHash& h, const R& r) {
    // Fields enter in the order of the table rows, and a member that is itself a record comes back
    // to this function through put. Clearing a row's hashed flag takes the field out of the
    // fingerprint, so editing that field no longer makes a validation stale.
    for_each_row<R>([&](const auto& row) {
        if (row.hashed) put(h, r.*row.member);
    });
}

}  // namespace

std::uint64_t model_fingerprint(const Project& p) {
    FieldHash h;
    put(h, p);  // without the project information, groups and visibility (unhashed rows)
    return h.finish();
}

std::uint64_t project_info_hash(const ProjectInfo& info) {
    FieldHash h;
    put(h, info);
    return h.finish();
}

// Builds on the two narrower hashes and then adds groups and visibility, which the model
// fingerprint leaves out. A new unhashed row of Project has to be added here as well if changing
// it should count as an edit of the project.
std::uint64_t project_content_hash(const Project& p) {
    FieldHash h;
    h.word(model_fingerprint(p));
    h.word(project_info_hash(p.info));
    put(h, p.groups);
    put(h, p.hidden);
    return h.finish();
}

void note_in_place_edits(Document& doc) {
    const std::uint64_t h = project_content_hash(doc.project);
    // The held hash is replaced right after the comparison, so one edit moves the revision once
    // and the next call starts from the new content. While no hash is held there is nothing to
    // compare, and the revision stays.
    if (doc.content_hash && *doc.content_hash != h) touch_project(doc);
    doc.content_hash = h;
}

void refresh_fingerprint(Document& doc, Session& session) {
    // A negative time means no fingerprint was ever taken, in which case both early returns are
    // skipped and the hash is taken at once.
    if (doc.fingerprint_time >= 0.0) {
        if (doc.fingerprint_revision == doc.project_revision) return;  // the same project: the same hash
        // Limits the cost of hashing while the user keeps editing. With a fingerprint taken at
        // 10.0 s and an edit after it, a call at 10.3 s keeps the old value and one at 10.6 s
        // takes a new one; until then the held fingerprint may lag behind the project.
        if (!(session.clock - doc.fingerprint_time > 0.5)) return;
    }
    take_fingerprint(doc, session.clock);
}

void take_fingerprint(Document& doc, double clock) {
    doc.fingerprint = model_fingerprint(doc.project);
    doc.fingerprint_time = clock;
    // The revision is stored along with the hash, which lets the two functions around this one
    // skip hashing an unchanged project.
    doc.fingerprint_revision = doc.project_revision;
}

std::uint64_t current_fingerprint(Document& doc, double clock) {
    // Unlike refresh_fingerprint there is no half-second wait: a moved revision forces a new hash,
    // for callers that need the value of the project as it stands.
    if (!(doc.fingerprint_time >= 0.0 && doc.fingerprint_revision == doc.project_revision))
        take_fingerprint(doc, clock);
    return doc.fingerprint;
}

// ================================================================ validation

bool validation_is_current(const Document& doc, const Results& results) {
    // Compares with the held fingerprint and hashes nothing, so it is cheap enough to ask often
    // but only as fresh as the last take. As the stamp depends on content, undoing an edit makes
    // the old validation current again once the fingerprint is retaken.
    return results.validation && doc.fingerprint_time >= 0.0 && results.validation->stamp == doc.fingerprint;
}

bool validation_is_clean(const Document& doc, const Results& results) {
    // This test must come first, since it also guarantees that a validation is stored before its
    // issues are read. An empty issue list is clean, and warnings and infos do not count against
    // it.
    if (!validation_is_current(doc, results)) return false;
    return std::none_of(results.validation->issues.begin(), results.validation->issues.end(),
                        [](const ModelIssue& i) { return i.severity == IssueSeverity::Error; });
}

bool has_model(const Project& p) { return !p.frames.empty() || !p.areas.empty(); }

bool has_loads(const Project& p) {
    // Loads on a project without frames and areas do not count, so the LOADS step is not ticked
    // for an empty model.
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
    // Only errors decide between the two texts. Infos are left out of both: 0 errors, 2 warnings
    // and 5 infos reads as passed with 2 warnings.
    if (c.errors > 0)
        return std::string(tr("Validasi", "Validation")) + ": " + std::to_string(c.errors) + " " +
               tr("kesalahan", "errors") + ", " + w;
    return std::string(tr("Validasi lulus", "Validation passed")) + " ✔  (" + w + ")";
}

void validate_model(App& app) {
    // The fingerprint is taken unconditionally and before the check, so the stamp belongs to the
    // very project that is checked. Nothing may edit the project between here and check_model, or
    // the findings would carry the wrong stamp.
    take_fingerprint(app.doc, app.session.clock);
    Validation v;
    v.stamp = app.doc.fingerprint;
    v.issues = check_model(app.doc.project, screen_lang());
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

// Rows are looked up by the number of the stage, so their order must be that of WorkflowTab. The
// assertion below catches a missing or extra row but not two swapped ones.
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
    // The polygon being drawn is committed before pending input is cleared; the tool is reset last
    // because this test reads it.
    if (ws.tool == Tool::PolygonArea) commit_polygon_area(doc, results, ws, session);
    clear_pending(ws);
    ws.tool = Tool::Select;
}

}  // namespace

const char* stage_title(WorkflowTab tab) {
    // A stage number past the end is clamped to the last row instead of reading beyond the table.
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
        // Only REVIEW keeps a chosen result view; the other two result stages switch it off.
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
    // Runs even when the stored validation is current, so the decision rests on the project as it
    // stands and not on a fingerprint that may lag.
    validate_model(app);
    if (validation_is_clean(app.doc, app.results)) return true;
    // Assigned directly rather than through set_workflow_tab, so the click tool, the colouring and
    // the view mode stay as they were.
    app.ws.workflow_tab = WorkflowTab::Validation;
    return false;
}

// After analysis and design: the two windows the run opens closed, REVIEW with the results.
void show_run_results(App& app) {
    app.win.design_results.open = false;
    app.win.failing.open = false;
    // A run that left no analysis keeps the user on the present stage; the two windows are closed
    // either way.
    if (!app.results.analysis) return;
    app.ws.workflow_tab = WorkflowTab::Review;
    app.ws.view_mode = ViewMode::Results;
    app.ws.result_display.view = ResultView::None;
    // The ratio colouring needs design results. After an analysis without design the colour
    // settings are left alone.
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
    // Asked before validating, so a refused start neither replaces the stored validation nor
    // switches the stage; the user only gets the reason.
    if (const auto why = job_refusal(app.session)) {
        notify(app.session, *why);
        return false;
    }
    if (!validated_for_run(app) || !model_check_allows_run(app.doc.project, app.results, app.session)) return false;
    // The work captures its own copy of the project and the language, so it does not read the live
    // document while it runs. The completion step captures app by reference, so app has to outlive
    // the job. The project revision is handed over with the job.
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
    // A failed analysis leaves the stage unchanged. On success only the stage and the view mode
    // change; unlike after a full run, the colouring and the result view are kept.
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
    // Both tables are in stage order. A model with a clean validation and no results opens the
    // first four steps and locks REVIEW and REPORT. An existing analysis keeps the fourth step
    // open even when the validation has gone stale.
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
        // The current step shows no tick even when it is done; the lock is added independently of
        // that.
        if (!s.current && s.done) s.label += "  ✔";
        if (!s.enabled) s.label += "  🔒";
    }
    return out;
}

void click_workflow_step(App& app, WorkflowTab tab) {
    // The range test has to stand before the lookup, since the stage number indexes the array.
    // Locks are worked out anew from the present state, so a click on a step that has since been
    // locked does nothing.
    if (std::size_t(tab) >= k_n_tabs || !workflow_steps(app)[std::size_t(tab)].enabled) return;
    set_workflow_tab(app, tab);
    // Starts a run only while design results are missing; with them the click just shows the
    // stage. After an analysis alone it therefore still starts the full run.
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
            // The undo step is pushed before the merge so that it holds the project with its
            // duplicates.
            push_undo(app.doc, app.results, app.ws);
            const MergeResult r = merge_joints(app.doc.project, 0.001);
            notify(app.session, std::to_string(r.merged) + " " + tr("joint digabung", "joints merged"));
            // The selection holds positions in the project's lists. Removing joints shifts those
            // positions, so old entries could point at other joints.
            app.ws.selection = {};
            validate_model(app);
            return;
        }
        case QuickFix::RemoveFreeJoints: {
            push_undo(app.doc, app.results, app.ws);
            const std::size_t n = purge_free_joints(app.doc.project);
            notify(app.session, std::to_string(n) + " " + tr("joint dihapus", "joints removed"));
            app.ws.selection = {};
            // The findings also refer to joints by position, so they are rebuilt for the shortened
            // list.
            validate_model(app);
            return;
        }
        case QuickFix::LiveLoadByOccupancy:
            // This fix and the two below that switch to LOADS only lead the user to a window. They
            // change no project data themselves, so they push no undo step.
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
    // Found by value, so the order of the table is free. A fix without a row gives an empty text,
    // the same as None.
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
        // Info shares the grey returned at the end with any value outside the enum.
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
    // The positions date from the time of the check, and the project may have become shorter
    // since. Joint 12 of a finding is skipped when only 10 joints are left.
    for (const std::size_t j : issue.joints)
        if (j < p.joints.size()) app.ws.selection.joints.insert(j);
    for (const std::size_t f : issue.frames)
        if (f < p.frames.size()) app.ws.selection.frames.insert(f);
    for (const std::size_t a : issue.areas)
        if (a < p.areas.size()) app.ws.selection.areas.insert(a);
    // The fix runs after the selection is set, so merging or removing joints ends with an empty
    // selection, while the other fixes keep the row's objects selected.
    if (fix) run_fix(app, issue.fix);
}

StateLines validation_state_lines(const Document& doc, const Results& res) {
    StateLines out;
    // Past this test a validation is certain to be stored, which the count below relies on.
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
        // Skips NaN and infinity alike. Ratios 0.8, 1.0, 1.2 and NaN give 3 designed and 1
        // failing, as exactly 1.0 still passes.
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
    // Without design results the second line stays empty and only the analysis line is shown.
    if (results.design) {
        const DesignCounts c = design_counts(*results.design);
        out.text = std::string(tr("Desain", "Design")) + ": " + std::to_string(c.designed) + " " +
                   tr("elemen", "members") + ", " + std::to_string(c.failing) + " " + tr("gagal", "fail");
    }
    return out;
}

}  // namespace tavik

// TAVIK_OPEN: parsing, number readers and the words.
#include "app/script.hpp"
#include "app/long_work.hpp"

#include "app/drawing_cache.hpp"
#include "app/left_panel.hpp"
#include "app/ribbons.hpp"
#include "app/viewport.hpp"
#include "view/tools.hpp"

#include "app/frame_update.hpp"
#include "platform/platform.hpp"
#include "project/edits.hpp"
#include "project/generators.hpp"
#include "project/levels.hpp"
#include "wizard/wizard.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <set>

namespace tavik {

// Commas separate commands and colons separate a word from its arguments, so "mode:3,cam:0.5:0.2"
// gives "mode" with one argument and "cam" with two. Nothing is trimmed: a space stays part of its
// word or argument. An empty text or a trailing comma yields a command with an empty word, which
// matches no table row when run.
std::vector<ScriptCommand> parse_script(std::string_view text) {
    std::vector<ScriptCommand> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::string_view piece =
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        ScriptCommand c;
        std::size_t at = 0;
        // Part 0 is the word and parts 1 and 2 are its arguments; further parts are read past and
        // dropped, so "cam:1:2:9" keeps 1 and 2. "mode:" gives one empty argument, which counts
        // towards min_args but reads as no number.
        for (int part = 0;; ++part) {
            const std::size_t colon = piece.find(':', at);
            const std::string_view p =
                piece.substr(at, colon == std::string_view::npos ? std::string_view::npos : colon - at);
            if (part == 0)
                c.word = std::string(p);
            else if (part <= 2)
                c.args.emplace_back(p);
            if (colon == std::string_view::npos) break;
            at = colon + 1;
        }
        // Stored before the test for a last comma, so the final piece is kept too.
        out.push_back(std::move(c));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return out;
}

// Accepts digits with at most one leading plus. "-1", "1.5", " 3" and a lone "+" give nothing
// rather than a partial value.
std::optional<std::uint64_t> script_whole(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    std::uint64_t v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        const std::uint64_t d = std::uint64_t(c - '0');
        // Tests before multiplying, because unsigned overflow would wrap silently. With v =
        // 1844674407370955161 a digit 5 still fits and reaches the 64-bit maximum, while a digit 6
        // is refused.
        if (v > (std::numeric_limits<std::uint64_t>::max() - d) / 10) return std::nullopt;
        v = v * 10 + d;
    }
    return v;
}

std::optional<std::uint8_t> script_small(std::string_view s) {
    const auto v = script_whole(s);
    // Refused instead of narrowed: 256 would otherwise become 0.
    if (!v || *v > 255) return std::nullopt;
    return std::uint8_t(*v);
}

// Reads one whole decimal number independent of the locale. The result can be infinite or
// not-a-number, so callers that need a finite value test for it themselves.
std::optional<double> script_decimal(std::string_view s) {
    std::string_view body = s;
    bool negative = false;
    // The sign is taken off by hand because from_chars accepts a minus but no plus.
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    // A second sign is refused here, since from_chars would read the rest of "+-3" as -3.
    if (body.empty() || body.front() == '+' || body.front() == '-') return std::nullopt;
    // Only the plain words for infinity and not-a-number, not the "nan(...)" form.
    if (body.find('(') != std::string_view::npos) return std::nullopt;
    double v = 0.0;
    const auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), v, std::chars_format::general);
    // The whole body must be used up, so "1.5m" is refused. Text that is no number at all stops at
    // its first character and leaves here too.
    if (ptr != body.data() + body.size()) return std::nullopt;
    // from_chars leaves v untouched when the value is out of range, hence the second reading. It
    // works on a std::string because strtod needs a terminating null, which a string_view does not
    // promise.
    if (ec == std::errc::result_out_of_range) {
        // Too large gives infinity, too small zero, as the standard reading rounds them.
        v = std::strtod(std::string(body).c_str(), nullptr);
    } else if (ec != std::errc()) {
        return std::nullopt;
    }
    return negative ? -v : v;
}

std::optional<std::uint8_t> script_wizard_kind(std::uint64_t n) {
    // Script numbers are positions in the wizard's kind list.
    const auto order = kind_list_order();
    // Checked before indexing; a number past the list gives nothing. The value returned is the
    // kind found at that position, not the position.
    if (n >= order.size()) return std::nullopt;
    return static_cast<std::uint8_t>(order[n]);
}

namespace {

// The argument k of the command, when present.
const std::string* arg(const ScriptCommand& c, std::size_t k) { return k < c.args.size() ? &c.args[k] : nullptr; }

// A missing argument and an unreadable one both give the default, so the calling word still runs.
std::uint64_t whole_or(const ScriptCommand& c, std::size_t k, std::uint64_t def) {
    const std::string* a = arg(c, k);
    if (!a) return def;
    return script_whole(*a).value_or(def);
}

// Unlike whole_or, this keeps "no number" visible, for words that store an optional index.
std::optional<std::uint64_t> whole_opt(const ScriptCommand& c, std::size_t k) {
    const std::string* a = arg(c, k);
    return a ? script_whole(*a) : std::nullopt;
}

double decimal_or(const ScriptCommand& c, std::size_t k, double def) {
    const std::string* a = arg(c, k);
    if (!a) return def;
    return script_decimal(*a).value_or(def);
}

// Runs the analysis and design and then closes the design results window, for the words that go on
// to show something else. The word "design" makes the same run but leaves that window open.
void analyse_close_design(App& app) {
    analyse_and_design(app);
    app.win.design_results.open = false;
}

// The ribbon row with this English label, run as its button runs it.
void run_ribbon(App& app, std::string_view label_en) {
    // A label that finds no command does nothing, so the labels in the word table must stay equal
    // to those of the ribbon.
    if (const Command* c = find_command(label_en)) run_command(app, *c);
}

using Cmd = ScriptCommand;
using Env = ScriptEnv;

// ---------------------------------------------------------------- the longer words

void word_units(App&, const Cmd& c, const Env&) {
    // Clamped before the cast to one byte, so 256 gives 3 and not 0. "units:9:1" sets 3 and 1. The
    // units are written to variables outside App.
    force_unit = std::uint8_t(std::min<std::uint64_t>(whole_or(c, 0, 0), 3));
    length_unit = std::uint8_t(std::min<std::uint64_t>(whole_or(c, 1, 0), 2));
}

void word_color(App& app, const Cmd& c, const Env&) {
    // Keeps n within the nine modes below; a larger number picks the last one.
    const std::uint64_t n = std::min<std::uint64_t>(whole_or(c, 0, 0), 8);
    using M = ColorMode;
    static constexpr ColorMode k_modes[9] = {M::Default,   M::MaterialType, M::MaterialGrade, M::Section,    M::Size,
                                             M::EndFixity, M::Role,         M::DesignStatus,  M::DesignRatio};
    // The last two modes colour by design results, so a run is made first if there are none.
    // Results already present are used as they are.
    if (n >= 7 && !app.results.design) analyse_close_design(app);
    app.ws.color_mode = k_modes[n];
    // Both flags are written every time, so going from 8 to 0 also turns the ratio colours off.
    // The solid view is only switched on here, not off.
    app.ws.ratio_colours = n == 8;
    app.ws.pass_fail_colours = n == 7;
    if (n == 7) app.ws.display.solid_view = true;
}

void word_shell(App& app, const Cmd& c, const Env&) {
    analyse_close_design(app);
    app.ws.view_mode = ViewMode::Results;
    app.ws.result_display.view = ResultView::None;
    // An unreadable number leaves the contour empty, after the analysis has been run and the view
    // switched.
    app.ws.result_display.contour = whole_opt(c, 0);
}

void word_member(App& app, const Cmd& c, const Env&) {
    Project& p = app.doc.project;
    const auto n = whole_opt(c, 0);
    // Tested before the costly run, so an index past the frames changes nothing. An unreadable
    // argument gets through, and the run then ends with no member chosen.
    if (n && *n >= p.frames.size()) return;
    analyse_close_design(app);
    app.win.detail.member_detail = n;
}

// The frame sections page as the Define menu opens it, on row n.
void word_define(App& app, const Cmd& c, const Env&) {
    Project& p = app.doc.project;
    const auto n = whole_opt(c, 0);
    if (n && *n >= p.sections.size()) return;
    run_ribbon(app, "Frame sections…");
    // Set after the ribbon command has run, so the row asked for has the last word over what
    // opening the page does.
    app.win.define.define_row = n;
}

void word_detail(App& app, const Cmd& c, const Env&) {
    app.win.detailing.open = true;
    // Where size_t is narrower than 64 bits, a large number is held at the maximum instead of
    // wrapping to a small, valid-looking entry. The same pattern is used by the other words that
    // store an index.
    app.win.detailing.detailing_entry =
        std::size_t(std::min<std::uint64_t>(whole_or(c, 0, 0), std::numeric_limits<std::size_t>::max()));
}

void word_diag(App& app, const Cmd& c, const Env&) {
    Project& p = app.doc.project;
    const auto n = whole_opt(c, 0);
    // The same order as in word_member: a bad index returns before the analysis and before the
    // view changes.
    if (n && *n >= p.frames.size()) return;
    analyse_close_design(app);
    app.ws.view_mode = ViewMode::Results;
    app.win.diagram_member = n;
}

void word_wizkind(App& app, const Cmd& c, const Env&) {
    const auto kind = script_wizard_kind(whole_or(c, 0, 0));
    if (!kind) return;
    app.win.wizard.open = true;
    app.win.wizard.wizard_kind = StructureKind(*kind);
    // The defaults come after the kind is known and before the file name and the preview are
    // dropped, as both belong to the former wizard state.
    wizard_defaults(app.win.wizard.wizard, static_cast<StructureKind>(*kind));
    app.win.wizard.wizard_dxf_name.clear();  // its text went with the defaults
    app.win.wizard.wizard_preview.reset();
}

void word_gridbeams(App& app, const Cmd&, const Env&) {
    Project& p = app.doc.project;
    if (p.sections.empty()) return;  // no section to draw with
    // Index 0 stands in when no section has the beam role; the test for an empty list above makes
    // it valid.
    const std::size_t section = first_section(p, Role::Beam).value_or(0);
    const std::vector<double> levels = level_elevations(p);
    // Starts at 1 because the lowest level gets no beams. The predicate returns true for every
    // point, so nothing is filtered out by it.
    for (std::size_t k = 1; k < levels.size(); ++k)
        add_grid_beams(p, levels[k], section, [](const Vec3&) { return true; });
    // The model has changed, so results computed for the old one are dropped.
    drop_results(app.doc, app.results, app.ws);
}

void word_autoslabs(App& app, const Cmd&, const Env&) {
    Project& p = app.doc.project;
    if (p.slab_types.empty()) return;  // no slab type to lay
    // The first slab type of kind Slab, or else type 0, which exists after the test above.
    auto_slabs(p, first_slab_type(p, AreaKind::Slab).value_or(0));
    drop_results(app.doc, app.results, app.ws);
}

void word_mode(App& app, const Cmd& c, const Env&) {
    const auto t = WorkflowTab(std::min<std::uint64_t>(whole_or(c, 0, 0), 5));
    // From the analysis tab onwards the model is validated and run first, before the tab is shown.
    // Numbers above 5 count as 5.
    if (t >= WorkflowTab::Analysis) validate_then_run(app);
    set_workflow_tab(app, t);
}

// Sheet n of the cached drawing set, which exists with design results only.
void word_sheet(App& app, const Cmd& c, const Env&) {
    if (!app.results.design) return;
    // Called before the bounds check because the sheet count is read from app.drawing_set, which
    // can still be empty when the word runs.
    cached_drawing_set(app);
    const std::uint64_t n = whole_or(c, 0, 0);
    if (!app.drawing_set || n >= app.drawing_set->sheets.size()) return;
    app.ws.sheet_preview.sheet = std::size_t(n);
    app.ws.sheet_preview.reset_view = true;
    app.ws.sheets_view = true;
    set_workflow_tab(app, WorkflowTab::Report);
}

void word_layout(App& app, const Cmd& c, const Env&) {
    const std::uint64_t n = whole_or(c, 0, 1);
    // Keeps the count from 1 to 4: 0 and an unreadable number give 1, and 9 gives 4.
    app.ws.pane_count = n == 0 ? 1u : std::uint32_t(std::min<std::uint64_t>(n, 4));
}

// One object of a list selected alone: the n-th of `count`, into `set`.
void select_one(Workspace& ws, const Cmd& c, std::size_t count, std::set<std::size_t> Selection::*set) {
    const std::uint64_t n = whole_or(c, 0, 0);
    // An index out of range returns before the clearing, so the former selection stays. A valid
    // one clears every kind of object, not just the set named by the member pointer.
    if (n >= count) return;
    ws.selection = {};
    (ws.selection.*set).insert(std::size_t(n));
}

void word_gridapply(App& app, const Cmd&, const Env&) {
    // The definitions are applied while the grid window's state is still intact; closing it and
    // marking its rows as not loaded follow.
    apply_grid_definitions(app.doc, app.results, app.ws, app.win);
    app.win.grid.open = false;
    app.win.grid.grid_step_mode = GridStepMode::Off;
    app.win.grid.grid_rows_loaded = false;
    // Index 1 is the second level, so at least two definitions are needed before its plan can be
    // shown.
    if (app.doc.project.level_defs.size() >= 2) show_level_plan(app.doc, app.ws, app.doc.project.level_defs[1]);
}

void word_sheetzoom(App& app, const Cmd& c, const Env&) {
    const double z = decimal_or(c, 0, 1.0);
    const float zf = float(z);
    // Tested as double and again as float: 1e-60 is positive as a double but becomes 0 as a float,
    // which is no usable zoom.
    if (!std::isfinite(z) || !(z > 0.0) || !std::isfinite(zf) || !(zf > 0.0f)) return;
    app.ws.sheet_preview.zoom = zf;
}

void word_cam(App& app, const Cmd& c, const Env&) {
    const double yaw = decimal_or(c, 0, -0.9), pitch = decimal_or(c, 1, 0.55);
    // Infinity and not-a-number can be read as decimals, so both angles are checked before either
    // is stored.
    if (!std::isfinite(yaw) || !std::isfinite(pitch)) return;
    app.ws.views[0].yaw = yaw;
    app.ws.views[0].pitch = pitch;
    // Asks for a new fit in the first view. A "dist" must therefore come after "cam" in a script,
    // since "cam" would set the fit pending again.
    app.ws.views[0].fit_pending = true;
}

void word_tab(App& app, const Cmd& c, const Env&) {
    app.win.design_results.design_tab =
        std::size_t(std::min<std::uint64_t>(whole_or(c, 0, 0), std::numeric_limits<std::size_t>::max()));
}

void word_dist(App& app, const Cmd& c, const Env&) {
    const double d = decimal_or(c, 0, 30.0);
    if (!std::isfinite(d) || !(d > 0.0)) return;
    // Cancels a pending fit, which would otherwise replace the distance set on the next line.
    app.ws.views[0].fit_pending = false;
    app.ws.views[0].distance = d;
}

void word_plane(App& app, const Cmd& c, const Env&) {
    const std::uint64_t v = whole_or(c, 0, 0);
    if (v >= app.ws.views.size()) return;
    app.ws.views[v].plane =
        std::size_t(std::min<std::uint64_t>(whole_or(c, 1, 0), std::numeric_limits<std::size_t>::max()));
    // A single plane was asked for, so the view stops showing all of them.
    app.ws.views[v].show_all_planes = false;
}

void word_offsets(App& app, const Cmd& c, const Env&) {
    Project& p = app.doc.project;
    const std::uint64_t n = whole_or(c, 0, 0);
    // The zones are set whatever the argument says; n only chooses the frame selected afterwards.
    // With n out of range the window opens with nothing selected.
    auto_rigid_zones(p, 1.0, std::nullopt);
    drop_results(app.doc, app.results, app.ws);
    app.win.rigid_zone.open = true;
    app.ws.view_mode = ViewMode::Model;
    app.ws.selection = {};
    if (n < p.frames.size()) app.ws.selection.frames.insert(std::size_t(n));
}

void word_group(App& app, const Cmd&, const Env&) {
    // frames only, each selection replacing the last; role 1 column, 2 beam
    const auto frames_of = [](std::uint8_t role, std::size_t level) {
        // Starts from the default criteria and narrows them to one role and one level.
        SelectCriteria c;
        c.role = role;
        c.level = level;
        return c;
    };
    const auto group_of_selection = [&](const char* name) {
        app.doc.project.groups.push_back(Group{name, false, {}, {}, {}});
        // The group was just appended, so its index is the size minus one. The selection must
        // already be made when this lambda is called.
        add_selection_to_group(app.doc, app.ws, app.doc.project.groups.size() - 1);
    };
    select_by_criteria(app.doc, app.ws, frames_of(1, 1));
    group_of_selection("Kolom lantai 1");
    select_by_criteria(app.doc, app.ws, frames_of(2, 1));
    group_of_selection("Balok lantai 1");
    // The third selection, columns of level 2, is hidden and not grouped. It replaces the
    // selection of beams, so those stay visible.
    select_by_criteria(app.doc, app.ws, frames_of(1, 2));
    hide_selected(app.doc, app.ws);
}

void word_pick(App& app, const Cmd& c, const Env&) {
    // A kind above 255 or an unreadable one falls back to 0.
    const std::uint8_t kind = arg(c, 0) ? script_small(*arg(c, 0)).value_or(0) : 0;
    const std::uint64_t x = whole_or(c, 1, 0);
    // Only leaves a request in the design results state; nothing is picked at this point.
    app.win.design_results.pick_request = DesignPick{
        DesignPickKind(kind), std::size_t(std::min<std::uint64_t>(x, std::numeric_limits<std::size_t>::max()))};
}

void word_cut(App& app, const Cmd& c, const Env&) {
    Project& p = app.doc.project;
    analyse_close_design(app);
    // The view changes only if the run left analysis results to show. The cut is set in either
    // case.
    if (app.results.analysis) app.ws.view_mode = ViewMode::Results;
    SectionCut cut = default_section_cut(p);
    // An unreadable axis becomes 2, and an unreadable or infinite coordinate becomes 0.0, so
    // "cut:x:3.5" cuts axis 2 at 3.5.
    cut.axis = std::size_t(std::min<std::uint64_t>(whole_or(c, 0, 2), std::numeric_limits<std::size_t>::max()));
    cut.coordinate = decimal_or(c, 1, 0.0);
    if (!std::isfinite(cut.coordinate)) cut.coordinate = 0.0;
    app.win.section_cut = cut;
}

void word_cols(App& app, const Cmd&, const Env&) {
    Project& p = app.doc.project;
    // Levels and grid lines are taken once before any column is added, so the loops run over fixed
    // lists. With 4 levels, 3 x lines and 2 y lines add_column_at is called 3 × 6 = 18 times, the
    // lowest level being left out.
    const std::vector<double> levels = level_elevations(p);
    const GridLines g = grid_lines(p);
    const ColumnOptions o{app.ws.draw_section, app.ws.column_angle, app.ws.column_base};
    for (std::size_t k = 1; k < levels.size(); ++k)
        for (const double x : g.x)
            for (const double y : g.y) add_column_at(p, x, y, levels[k], o);
    drop_results(app.doc, app.results, app.ws);
}

// The plan of storey level k (0 the lowest).
void word_planlevel(App& app, const Cmd& c, const Env&) {
    Project& p = app.doc.project;
    const std::vector<double> levels = level_elevations(p);
    const std::uint64_t k = whole_or(c, 0, 0);
    // Here the lowest level counts as 0, unlike the loops above that begin with level 1.
    if (k < levels.size()) show_level_plan(app.doc, app.ws, levels[std::size_t(k)]);
}

// A drawing tool as its toolbar button chooses it.
void word_tool(App& app, const Cmd& c, const Env&) {
    const std::uint64_t t = whole_or(c, 0, 0);
    // The range is tested before the cast, so no value outside the tools reaches choose_tool.
    if (t < k_n_tools) choose_tool(app.doc, app.results, app.ws, app.session, Tool(t));
}

// ---------------------------------------------------------------- the table

// clang-format off
const ScriptWord k_words[] = {
    {.word = "prefs", .run = [](App& app, const Cmd&, const Env&) { app.win.prefs.open = true; }},
    {.word = "analyse", .run = [](App& app, const Cmd&, const Env&) { analyse_close_design(app); }},
    {.word = "design", .run = [](App& app, const Cmd&, const Env&) {
         // The window is opened explicitly after the run, in contrast to "analyse".
         analyse_and_design(app);
         app.win.design_results.open = true;
     }},
    {.word = "passfail", .run = [](App& app, const Cmd&, const Env&) {
         analyse_close_design(app);
         app.ws.pass_fail_colours = true;
         app.ws.display.element_numbers = true;
     }},
    {.word = "units", .min_args = 2, .run = word_units},
    {.word = "color", .min_args = 1, .run = word_color},
    {.word = "shell", .min_args = 1, .run = word_shell},
    {.word = "member", .min_args = 1, .run = word_member},
    {.word = "define", .min_args = 1, .run = word_define},
    {.word = "detail", .min_args = 1, .run = word_detail},
    {.word = "diag", .min_args = 1, .run = word_diag},
    {.word = "ack", .run = [](App& app, const Cmd&, const Env&) { acknowledge_notice(app.session); }},
    {.word = "roof", .run = [](App& app, const Cmd&, const Env&) {
         // A stored roof replaces the form, so the window edits what the project holds. Without
         // one the form keeps its present values.
         if (app.doc.project.roof) app.win.roof.roof_form = *app.doc.project.roof;
         app.win.roof.open = true;
     }},
    {.word = "combos", .ribbon = "Combos"},
    {.word = "wizard", .ribbon = "Wizard: model from template…"},
    {.word = "newproj", .run = [](App& app, const Cmd&, const Env&) { start_new_project(app); }},
    {.word = "wizkind", .min_args = 1, .run = word_wizkind},
    {.word = "auxgrid", .ribbon = "Skew grid"},
    {.word = "materials", .ribbon = "Materials and grades…"},
    {.word = "gridbeams", .run = word_gridbeams},
    {.word = "autoslabs", .run = word_autoslabs},
    {.word = "seismicdlg", .ribbon = "Seismic"},
    {.word = "light", .run = [](App& app, const Cmd&, const Env& env) {
         // The setting is stored even when the environment gives no callback to apply the theme.
         app.session.dark_theme = false;
         if (env.apply_theme) env.apply_theme(false);
     }},
    {.word = "repprev", .run = [](App& app, const Cmd&, const Env&) {
         // Clears the chosen drawing sheet before the report is built, so an earlier "sheet" does
         // not carry over.
         app.ws.sheet_preview.sheet.reset();
         build_report(app);
     }},
    {.word = "mode", .min_args = 1, .run = word_mode},
    {.word = "sheet", .min_args = 1, .run = word_sheet},
    {.word = "layout", .min_args = 1, .run = word_layout},
    {.word = "selarea", .min_args = 1, .run = [](App& app, const Cmd& c, const Env&) {
         select_one(app.ws, c, app.doc.project.areas.size(), &Selection::areas);
     }},
    {.word = "seljoint", .min_args = 1, .run = [](App& app, const Cmd& c, const Env&) {
         select_one(app.ws, c, app.doc.project.joints.size(), &Selection::joints);
     }},
    {.word = "selframe", .min_args = 1, .run = [](App& app, const Cmd& c, const Env&) {
         select_one(app.ws, c, app.doc.project.frames.size(), &Selection::frames);
     }},
    {.word = "gridedit", .ribbon = "Grid"},
    {.word = "gridapply", .run = word_gridapply},
    {.word = "loadvals", .run = [](App& app, const Cmd&, const Env&) {
         app.ws.view_mode = ViewMode::Loads;
         app.ws.load_display.values = true;
     }},
    {.word = "sheetzoom", .min_args = 1, .run = word_sheetzoom},
    {.word = "cam", .min_args = 2, .run = word_cam},
    {.word = "tab", .min_args = 1, .run = word_tab},
    {.word = "dist", .min_args = 1, .run = word_dist},
    {.word = "plane", .min_args = 2, .run = word_plane},
    {.word = "select", .ribbon = "Select by criteria…"},
    {.word = "offsets", .min_args = 1, .run = word_offsets},
    {.word = "group", .run = word_group},
    {.word = "pick", .min_args = 2, .run = word_pick},
    {.word = "cut", .min_args = 2, .run = word_cut},
    {.word = "cols", .run = word_cols},
    {.word = "planlevel", .min_args = 1, .run = word_planlevel},
    {.word = "tool", .min_args = 1, .run = word_tool},
};
// clang-format on

void run_word(App& app, const ScriptCommand& c, const ScriptEnv& env) {
    // The match is exact and case-sensitive, and the first row with the word is taken. An unknown
    // word or too few arguments, such as "cam:0.5", is skipped without a message and the script
    // goes on.
    const auto w =
        std::find_if(std::begin(k_words), std::end(k_words), [&](const ScriptWord& r) { return c.word == r.word; });
    if (w == std::end(k_words) || c.args.size() < w->min_args) return;
    if (w->ribbon) run_ribbon(app, w->ribbon);
    if (w->run) w->run(app, c, env);
}

}  // namespace

std::span<const ScriptWord> script_words() { return k_words; }

void run_script(App& app, std::string_view text, const ScriptEnv& env) {
    // Commands run strictly in order on the same App, each one seeing the state left by those
    // before it.
    for (const ScriptCommand& c : parse_script(text)) run_word(app, c, env);
}

void run_start_script(App& app, const ScriptEnv& env) {
    const char* raw = std::getenv("TAVIK_OPEN");
    if (!raw) return;
    const std::string_view text(raw);
    // The text is compared with its cleaned form; a difference means the script is dropped whole,
    // not run in part.
    if (text_lossy(text) != text) return;  // not valid UTF-8
    // the script reads what the start made: the start file, still read on the worker, first
    process_pending_files(app);
    // Waits for the worker and then collects its job, so words that check an index against the
    // project count the objects of the start file. Running the script earlier would test them
    // against the project before that file.
    app.session.jobs.wait();
    collect_job(app);
    run_script(app, text, env);
}

}  // namespace tavik

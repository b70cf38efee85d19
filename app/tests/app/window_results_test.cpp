// Results and windows: after F5 on the start-up sample every window of the window table opens,
// draws a frame and closes without dropping the results; a value its body changes does drop them.
// The member design detail of the sample's beams and columns agrees with its tables.
#include "analysis/sectcut.hpp"
#include "app/app.hpp"
#include "app/member_detail.hpp"
#include "app/menus.hpp"
#include "app/screen_terms.hpp"
#include "app/window_table.hpp"
#include "app/workflow.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "project/member_queries.hpp"

#include "fixtures/app_fixture.hpp"

#include <gtest/gtest.h>

#include <cctype>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// Opens the window as its opener would, with the state its body shows.
void open_any_window(App& app, WindowId id) {
    if (bool* f = window_flag(app.win, id)) {
        *f = true;
        return;
    }
    switch (id) {
        case WindowId::FixResult:
            app.win.fix_result = std::vector<std::string>{"-"};
            break;
        case WindowId::Bars:
            app.win.type_bars = TypeBarsKey{};
            break;
        case WindowId::MemberDetail:
            app.win.detail.member_detail = 0;
            break;
        case WindowId::Recovery:
            app.session.recovery_prompt = true;
            break;
        case WindowId::Message:
            show_message(app.session, "t", "b");
            break;
        case WindowId::Define:
            app.win.define.define_page = DefinePage::Sections;
            break;
        case WindowId::Transform:
            app.win.transform.transform_mode = TransformMode::Move;
            break;
        case WindowId::PickSection:
            app.ws.section_prompt = true;
            break;
        case WindowId::SectionCut:
            app.win.section_cut = default_section_cut(app.doc.project);
            break;
        case WindowId::Diagrams:
            app.win.diagram_member = 0;
            break;
        case WindowId::ResultTables:
            app.win.result_tables = 0;
            break;
        case WindowId::Report:
            app.win.report.report_window = ReportEntry::Pdf;
            break;
        case WindowId::ReportPreview:
            app.win.preview.report_preview = ReportPreview{};
            break;
        default:
            ADD_FAILURE() << "no opener for window " << int(id);
            break;
    }
}

App analysed_sample(const Sandbox& box) {
    App app = app_new({nullptr, std::nullopt, box.path(), 0});
    validate_then_run(app);  // F5
    return app;
}

}  // namespace

TEST(WindowResults, OpeningAndClosingEveryWindowKeepsTheResults) {
    Sandbox box;
    App app = analysed_sample(box);
    ASSERT_TRUE(app.results.analysis);
    ASSERT_TRUE(app.results.design);
    const std::uint64_t model = model_fingerprint(app.doc.project);
    for (const WindowSpec& s : dispatcher_windows()) {
        SCOPED_TRACE(std::string(s.key) + " " + s.label_id);
        open_any_window(app, s.id);
        ASSERT_TRUE(window_open(app, s.id));
        for (const bool open : {true, true, false}) after_window(app, s.id, open, prepare_window(app, s.id));
        if (s.close_button)
            EXPECT_FALSE(window_open(app, s.id));
        else
            close_window(app, s.id);
        const StatusBar bar = status_bar_model(app.doc, app.results, app.ws, app.session);
        EXPECT_EQ(bar.analysis, "Analisa: berlaku");
        EXPECT_TRUE(app.results.design.has_value());
        EXPECT_EQ(model_fingerprint(app.doc.project), model);
        EXPECT_TRUE(app.doc.history.undo_stack.empty());
    }
}

// The bodies of the mass source, the design preferences, the Define window, the bars of a type and
// the report's units row edit the project in place: a changed value is an edit and drops the
// results in that frame; the same value typed again is none.
TEST(WindowResults, AValueChangedInABodyDropsTheResults) {
    Sandbox box;
    const App analysed = analysed_sample(box);
    ASSERT_TRUE(analysed.results.analysis);
    struct Row {
        WindowId id;
        void (*edit)(Project&);
    };
    const Row rows[] = {
        {WindowId::Modal, [](Project& p) { p.modal.modes += 1; }},
        {WindowId::DesignPrefs, [](Project& p) { p.design.cover_beam += 5.0; }},
        {WindowId::Define, [](Project& p) { p.materials[0].strength += 5000.0; }},
        {WindowId::Bars, [](Project& p) { p.sections[0].rebar.s_stirrup += 25.0; }},
        {WindowId::Report, [](Project& p) { p.units = p.units == Units::SI ? Units::MKS : Units::SI; }},
        {WindowId::Define, [](Project& p) { p.materials[0].strength = p.materials[0].strength; }},
    };
    for (std::size_t k = 0; k < std::size(rows); ++k) {
        SCOPED_TRACE(k);
        App app = analysed;
        open_any_window(app, rows[k].id);
        WindowRequests r = prepare_window(app, rows[k].id);
        const std::uint64_t before = model_fingerprint(app.doc.project);
        rows[k].edit(app.doc.project);
        const bool changed = model_fingerprint(app.doc.project) != before;
        after_window(app, rows[k].id, true, r);
        EXPECT_EQ(app.results.analysis.has_value(), !changed);
        EXPECT_EQ(status_bar_model(app.doc, app.results, app.ws, app.session).analysis,
                  changed ? "Analisa: tidak berlaku" : "Analisa: berlaku");
        EXPECT_EQ(k + 1 < std::size(rows), changed);
    }
}

// ---------------------------------------------------------------- member design detail

namespace {

// A number written with more decimals than the screen's forms give (three for ratios).
bool raw_number(const std::string& text) {
    std::size_t digits = 0;
    bool after_point = false;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (c == '.' && k > 0 && std::isdigit(static_cast<unsigned char>(text[k - 1]))) {
            after_point = true;
            digits = 0;
        } else if (after_point && std::isdigit(static_cast<unsigned char>(c))) {
            if (++digits > 3) return true;
        } else {
            after_point = false;
        }
    }
    return false;
}

const CheckLine* line_of(const std::vector<CheckLine>& lines, const std::string& quantity) {
    for (const CheckLine& l : lines)
        if (l.quantity == quantity) return &l;
    return nullptr;
}

}  // namespace

// The sample is a special moment frame: the calculation steps of every beam and column show
// the stirrup of its table (the governing zone of a beam, the header of a column), the shear
// the step substitutes is the zone's own (Ve where it is larger), the last step names the
// member's ratio, and no step prints a raw double.
TEST(MemberDetail, StepsFollowTheDesignRecord) {
    Sandbox box;
    const App app = analysed_sample(box);
    ASSERT_TRUE(app.results.design);
    const DesignResults& d = *app.results.design;
    ASSERT_FALSE(d.beams.empty());
    ASSERT_FALSE(d.columns.empty());
    bool capacity_seen = false;
    for (const BeamDesign& b : d.beams) {
        SCOPED_TRACE("beam frame " + std::to_string(b.frame));
        std::size_t g = 0;
        for (std::size_t z = 1; z < b.zones.size(); ++z)
            if (b.zones[z].ratio > b.zones[g].ratio) g = z;
        const auto rows = beam_zone_rows(b, stirrup_symbol(app.doc.project.design));
        const CheckLine* stirrup = line_of(b.lines, "Sengkang");
        ASSERT_NE(stirrup, nullptr);
        EXPECT_EQ(stirrup->result, rows[g][6]);  // the table's stirrup column
        const BeamZone& z = b.zones[g];
        if (z.ve > z.vu) {
            capacity_seen = true;
            EXPECT_NE(stirrup->substitution.find("Ve=" + fixed(z.ve, 1)), std::string::npos) << stirrup->substitution;
        }
        const CheckLine* ratio = line_of(b.lines, "Rasio");
        ASSERT_NE(ratio, nullptr);
        EXPECT_EQ(ratio->result.rfind(fixed(b.ratio, 3), 0), 0u) << ratio->result;
        for (const CheckLine& l : b.lines) EXPECT_FALSE(raw_number(l.substitution + " " + l.result)) << l.quantity;
    }
    EXPECT_TRUE(capacity_seen);  // the special-frame shear governs somewhere
    for (const ColumnDesign& c : d.columns) {
        SCOPED_TRACE("column frame " + std::to_string(c.frame));
        std::string header;
        for (const auto& [label, value] : column_summary_rows(c, stirrup_symbol(app.doc.project.design)))
            if (label == "Sengkang") header = value;
        const CheckLine* stirrup = line_of(c.lines, "Sengkang");
        ASSERT_NE(stirrup, nullptr);
        EXPECT_EQ(stirrup->result.rfind(header, 0), 0u) << stirrup->result << " vs " << header;
        const CheckLine* ratio = line_of(c.lines, "Rasio");
        ASSERT_NE(ratio, nullptr);
        EXPECT_EQ(ratio->result.rfind(fixed(c.ratio, 3), 0), 0u) << ratio->result;
        const std::string bars = std::to_string(c.n_bars) + "D" + fixed(c.bar_d, 0);
        EXPECT_NE(line_of(c.lines, "Rasio PMM")->substitution.find(bars), std::string::npos);
        for (const CheckLine& l : c.lines) EXPECT_FALSE(raw_number(l.substitution + " " + l.result)) << l.quantity;
    }
}

// In English the calculation steps of the sample's beams and columns carry no Indonesian word
// of the design's own texts, in any of the four columns the detail draws.
TEST(MemberDetail, StepsReadInEnglish) {
    Sandbox box;
    const App app = analysed_sample(box);
    ASSERT_TRUE(app.results.design);
    const DesignResults& d = *app.results.design;
    const char* const indonesian[] = {"Tumpuan", "Lapangan", "kaki",     "terbesar", "tanpa",  "kombinasi", "memenuhi",
                                      "selimut", "Sengkang", "Tulangan", "Rasio",    "kritis", "regangan",  "Geser"};
    set_english(true);
    const auto check = [&](const std::vector<CheckLine>& lines) {
        for (const CheckLine& l : lines)
            for (const std::string& cell : {l.quantity, l.formula, l.substitution, l.result}) {
                const std::string shown = screen_text(cell);
                for (const char* w : indonesian) EXPECT_EQ(shown.find(w), std::string::npos) << shown;
            }
    };
    for (const BeamDesign& b : d.beams) check(b.lines);
    for (const ColumnDesign& c : d.columns) check(c.lines);
    set_english(false);
}

// The sample's envelope cut just above the base and at 2 m: its total Fz never exceeds the
// largest total vertical base reaction of the combinations it envelops, and max ≥ min.
TEST(SectionCutOfTheSample, EnvelopeTotalStaysWithinTheBaseReactions) {
    Sandbox box;
    const App app = analysed_sample(box);
    ASSERT_TRUE(app.results.analysis);
    const AnalysisOutput& o = *app.results.analysis;
    const auto& sets = o.analysis_results.sets;
    const std::size_t first_combo = o.model.cases.size() + o.model.spectral.size();
    ASSERT_EQ(sets.size(), first_combo + o.model.combos.size());
    std::optional<std::size_t> envelope;
    for (std::size_t k = 0; k < o.model.combos.size() && k < o.set_origins.size() - first_combo; ++k)
        if (o.set_origins[first_combo + k].origin == CaseOrigin::Envelope) envelope = k;
    ASSERT_TRUE(envelope);
    double largest = 0.0;
    for (const auto& [source, factor] : o.model.combos[*envelope].terms) {
        ASSERT_EQ(source.kind, fea::TermSource::Kind::Combo);
        for (const fea::Results* t : fea::bound_tables(sets[first_combo + source.index])) {
            double fz = 0.0;
            for (const fea::Six& r : t->reactions) fz += r[2];
            largest = std::max(largest, factor * fz);
        }
    }
    const std::vector<std::string> labels = member_labels(app.doc.project);
    for (const double z : {0.0, 2.0}) {
        SCOPED_TRACE(z);
        const CutRange c = section_cut_range(o, sets[first_combo + *envelope], 2, z, labels);
        EXPECT_LE(c.max.total.force.z, largest * (1.0 + 1e-9));
        EXPECT_GE(c.max.total.force.z, c.min.total.force.z);
        EXPECT_GE(c.max.total.moment.x, c.min.total.moment.x);
    }
}

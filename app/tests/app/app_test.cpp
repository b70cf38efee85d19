/*
 * Exercises the application's state without a window: a test builds an App, mostly through app_new
 * from a start input, calls the functions that a menu, a timer or the close button would reach,
 * and reads the outcome from the document, the message window, the notifications, the log and the
 * files in a sandbox folder. Start and save meet in the SessionStore: app_save and app_autosave
 * fill it, a SessionWriter puts it on disk, open_session reads it and app_new turns it back into
 * an App. The language, the two display units and the file dialogs are process-wide, so tests set
 * them after app_new, which sets the language and units itself, and put them back where later
 * checks depend on them. Analysis and design tests mostly feed ready results to the finishing
 * functions; a few run the solver on small models. Expected texts are Indonesian unless a test
 * switches to English, so a change of wording has to be made here too.
 */
#include "app/app.hpp"
#include "analysis/build.hpp"

#include "app/frame_update.hpp"
#include "checks/verdict.hpp"
#include "io/project_io.hpp"
#include "io/read_error_text.hpp"
#include "project/auxgrid.hpp"
#include "project/library.hpp"
#include "project/undo.hpp"
#include "solver.hpp"

#include "fixtures/app_fixture.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;
using namespace tavik;
using namespace tavik::fixture;

namespace {

// An analysis output holding only result-set names and equilibrium errors.
AnalysisOutput output_of(const std::vector<std::string>& sets, const std::vector<double>& errors) {
    AnalysisOutput o;
    for (const auto& n : sets) {
        o.analysis_results.sets.push_back({n, {}, {}, {}});
        // One origin per result set, at the same index as the set. The name decides it: a set
        // called ENVELOPE is an envelope and other names are user cases, so repeating the name in
        // the list gives a run with two envelopes.
        o.set_origins.push_back({n == "ENVELOPE" ? CaseOrigin::Envelope : CaseOrigin::User, {}});
    }
    // One equilibrium entry per error with its other two fields left empty. The entries are not
    // tied to the sets, so a list of errors may be longer or shorter than the list of names.
    for (const double e : errors) o.analysis_results.equilibrium.push_back({{}, {}, e});
    return o;
}

}  // namespace

// ---------------------------------------------------------------- settings codec

TEST(App, SettingsReadByTheirRules) {
    struct Case {
        const char* name;
        const char* text;
        // Filled by position in the order of the text: autosave minutes, ask_section, auto_joint,
        // english, dark_theme, force unit, length unit. A field inserted in the struct would shift
        // the rows below without a compile error where the types convert.
        SessionSettings want;
    };
    // Serves twice: as the fallback handed to the reader and as the expected result of the rows
    // where nothing in the text changes a value. Its minutes are 5 and its flags 1;1;0;1.
    const SessionSettings start;
    // A unit is clamped to its list: force 7 becomes 3, length -1 becomes 0 and length 9 becomes
    // 2, while a text that does not fit an integer gives 0. The two units are taken together, so
    // with six fields the lone force unit 2 is not applied. Minutes allow one leading plus and an
    // exponent, +1e1 being 10; with two signs, letters or nothing they fall back to the 5 of the
    // start value.
    const Case cases[] = {
        {"five fields", "2.5;0;1;1;0", {2.5, false, true, true, false, 0, 0}},
        {"first-start text", "5;1;1;0;1;0;0", start},
        {"fewer than five keep all", "1;0;0;1", start},
        {"empty text", "", start},
        {"only exact 1 is on", "5;true; 1;1;1", {5.0, false, false, true, true, 0, 0}},
        {"force 7 gives tf, length -1 gives m", "5;1;1;0;1;7;-1", {5.0, true, true, false, true, 3, 0}},
        {"length above 2 gives mm, plus sign", "5;1;1;0;1;+2;9", {5.0, true, true, false, true, 2, 2}},
        {"overflowing unit gives 0", "5;1;1;0;1;99999999999999999999999;x", {5.0, true, true, false, true, 0, 0}},
        {"six fields keep units", "3;1;1;0;1;2", {3.0, true, true, false, true, 0, 0}},
        {"fields after the seventh ignored", "4;1;1;0;1;1;1;junk", {4.0, true, true, false, true, 1, 1}},
        {"minutes not a number", "abc;1;1;0;1", start},
        {"minutes with plus and exponent", "+1e1;1;1;0;1", {10.0, true, true, false, true, 0, 0}},
        {"minutes zero", "0;1;1;0;1", {0.0, true, true, false, true, 0, 0}},
        {"minutes double sign", "+-3;1;1;0;1", start},
        {"empty minutes", ";1;1;0;1", start},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared field by field so that a failure names the setting that differs, with the row's
        // name from the trace beside it.
        const auto s = read_settings(c.text, start);
        EXPECT_EQ(s.autosave_minutes, c.want.autosave_minutes);
        EXPECT_EQ(s.ask_section, c.want.ask_section);
        EXPECT_EQ(s.auto_joint, c.want.auto_joint);
        EXPECT_EQ(s.english, c.want.english);
        EXPECT_EQ(s.dark_theme, c.want.dark_theme);
        EXPECT_EQ(s.force_unit, c.want.force_unit);
        EXPECT_EQ(s.length_unit, c.want.length_unit);
    }
    // Infinity and not-a-number pass the minutes reader as numbers, in lower or mixed case. They
    // are checked apart from the table because NaN is unequal to itself, so EXPECT_EQ could not
    // confirm it.
    EXPECT_TRUE(std::isinf(read_settings("inf;1;1;0;1", start).autosave_minutes));
    EXPECT_TRUE(std::isnan(read_settings("NaN;1;1;0;1", start).autosave_minutes));
}

TEST(App, SettingsWrittenInShortestFormAndReadBack) {
    struct Case {
        const char* name;
        SessionSettings s;
        const char* text;
    };
    // The number is written with the fewest digits that read back to the same double: 2.5 stays
    // 2.5, 5.0 loses its point and 1/3 needs sixteen threes. That is why the read-back below may
    // compare with exact equality.
    const Case cases[] = {
        {"first start", {}, "5;1;1;0;1;0;0"},
        {"fraction", {2.5, false, true, true, false, 3, 2}, "2.5;0;1;1;0;3;2"},
        {"autosave off", {0.0, true, true, false, true, 1, 0}, "0;1;1;0;1;1;0"},
        {"a third", {1.0 / 3.0, true, true, false, true, 0, 0}, "0.3333333333333333;1;1;0;1;0;0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(write_settings(c.s), c.text);
        // The fallback has 9 minutes, which no row uses, so a minutes field that failed to parse
        // and fell back would show up in the comparison.
        const auto back = read_settings(write_settings(c.s), SessionSettings{9.0, false, false, true, false, 2, 2});
        EXPECT_EQ(back.autosave_minutes, c.s.autosave_minutes);
        EXPECT_EQ(back.force_unit, c.s.force_unit);
        EXPECT_EQ(back.length_unit, c.s.length_unit);
        EXPECT_EQ(back.english, c.s.english);
    }
}

// ---------------------------------------------------------------- start and session save

TEST(App, FirstStartHasTheStartValues) {
    Sandbox box;
    const SessionStore empty;
    // The cast gives both list elements the same type. A bare nullptr has a type of its own, and
    // the element type of the braced list could then not be deduced. A missing store and a store
    // without entries have to lead to the same start.
    for (const SessionStore* store : {static_cast<const SessionStore*>(nullptr), &empty}) {
        SCOPED_TRACE(store ? "empty store" : "no store");
        // The start input by position: the store, a file named at the start, the folder where
        // refused session texts are kept, and the time in seconds that goes into their names. The
        // App does not depend on the store afterwards in these tests, which often let it go out of
        // scope first.
        const App app = app_new({store, std::nullopt, box.path(), 0});
        EXPECT_EQ(app.doc.file_path, "model.tvq");
        EXPECT_FALSE(app.session.recovery_prompt);
        EXPECT_FALSE(app.session.notice_acknowledged);
        EXPECT_FALSE(app.session.message);
        EXPECT_FALSE(english());
        EXPECT_FALSE(english());
        EXPECT_TRUE(app.session.dark_theme);
        EXPECT_EQ(app.session.autosave_minutes, 5.0);
        // The settings as a whole in their stored form, which also covers the two units: both are
        // 0 at a first start.
        EXPECT_EQ(write_settings(app_settings(app.session)), "5;1;1;0;1;0;0");
        EXPECT_FALSE(app.doc.project.materials.empty());  // the new project's library
        // the sample building: 4 × 3 columns on 5 levels, 4 · 12 columns, 4 · 17 beams, 17 tie beams
        EXPECT_EQ(app.doc.project.info.name, "Contoh portal 3D");
        EXPECT_EQ(app.doc.project.joints.size(), 60u);
        // The 17 beams of a level are 3 spans on 3 lines plus 2 spans on 4 lines, 9 + 8. Four
        // raised levels give 68, the base adds 17 tie beams, and with the 48 columns the total is
        // 133.
        EXPECT_EQ(app.doc.project.frames.size(), 48u + 68u + 17u);
        // Three by two bays make 6 panels on a level, and 4 raised levels make 24. The base level
        // has tie beams but no slab panels in this count.
        EXPECT_EQ(app.doc.project.areas.size(), 24u);
        EXPECT_TRUE(app.doc.project.seismic.enabled);
        EXPECT_FALSE(app.doc.project.combos.empty());
        EXPECT_EQ(app.win.wizard.wizard.spans_x, "6; 6; 6");
        EXPECT_FALSE(app.win.wizard.wizard.refine_now);
        EXPECT_FALSE(app.doc.steel_library.empty());
        // An enum class does not compare with a plain number, so it is cast. The check then holds
        // the underlying value itself, which changes if the enumerators are reordered.
        EXPECT_EQ(std::uint8_t(app.win.wizard.wizard_kind), 5);
        ASSERT_EQ(app.ws.views.size(), 4u);
        const ViewKind kinds[4] = {ViewKind::ThreeD, ViewKind::PlanXY, ViewKind::ElevXZ, ViewKind::ElevYZ};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(app.ws.views[k].kind, kinds[k]);
            // Pane 0 is the perspective view; the other three are flat drawings and start
            // orthographic. The camera angles and distance are the same in all four panes, so a
            // flat pane switched to 3D has a usable camera.
            EXPECT_EQ(app.ws.views[k].ortho, k != 0);
            EXPECT_EQ(app.ws.views[k].yaw, -0.9);
            EXPECT_EQ(app.ws.views[k].pitch, 0.55);
            EXPECT_EQ(app.ws.views[k].distance, 30.0);
            EXPECT_TRUE(app.ws.views[k].fit_pending);
        }
        EXPECT_TRUE(app.win.roof.roof_form.enabled);
        EXPECT_EQ(app.win.roof.roof_form.slope_deg, 30.0);
        EXPECT_EQ(app.win.define.define_page, std::nullopt);
        EXPECT_EQ(app.win.report.report_window, std::nullopt);
    }
}

TEST(App, RecentListFromTheStore) {
    Sandbox box;
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> want;
    };
    // Blank lines are dropped before the limit of eight is applied. In the third row nine names
    // stand among three blank lines and the first eight names survive; counting raw lines would
    // have stopped at the sixth.
    const Case cases[] = {
        {"blank line between", "/a/x.tvq\n\n/b/y.tvq", {"/a/x.tvq", "/b/y.tvq"}},
        {"ten lines give eight", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10", {"1", "2", "3", "4", "5", "6", "7", "8"}},
        {"blanks do not count toward eight",
         "\n\n1\n2\n\n3\n4\n5\n6\n7\n8\n9\n",
         {"1", "2", "3", "4", "5", "6", "7", "8"}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionStore store;
        // The store keeps the list as one text with a line per file, the form that app_save writes
        // back.
        session_set(store, k_key_recent, c.text);
        EXPECT_EQ(app_new({&store, std::nullopt, box.path(), 0}).doc.recent_files, c.want);
    }
}

TEST(App, SettingsFromTheStoreSetTheLanguage) {
    Sandbox box;
    SessionStore store;
    // Five fields, the form without units. The flags are the opposite of the start values for
    // ask_section, english and dark_theme, so each of those checks shows that the stored value was
    // taken.
    session_set(store, k_key_settings, "2.5;0;1;1;0");
    const App app = app_new({&store, std::nullopt, box.path(), 0});
    EXPECT_EQ(app.session.autosave_minutes, 2.5);
    EXPECT_FALSE(app.session.ask_section);
    EXPECT_TRUE(app.session.auto_joint);
    EXPECT_TRUE(english());
    EXPECT_FALSE(app.session.dark_theme);
    // The units are not members of the App: app_new writes the process-wide variables as a side
    // effect, just as it sets the language. Text without unit fields leads to 0 for both.
    EXPECT_EQ(force_unit, 0);
    EXPECT_EQ(length_unit, 0);
    EXPECT_TRUE(english());
}

TEST(App, RefusedFileNameCarriesTheDate) {
    EXPECT_EQ(refused_file_name(0, "session"), "tavik-refused-session-19700101-000000.json");
    // The stamp is 309 seconds past midnight UTC, and 5 minutes 9 seconds gives the 000509 in the
    // name. Other tests pass the same number as the start time and expect this ending in their
    // kept file names. Without a third argument the extension is json.
    EXPECT_EQ(refused_file_name(1767225909, "session"), "tavik-refused-session-20260101-000509.json");
    EXPECT_EQ(refused_file_name(1767225909, "session", "tvs"), "tavik-refused-session-20260101-000509.tvs");
}

namespace {
// Reads in binary so that comparisons are byte for byte, line ends included. A file that cannot be
// opened gives an empty string and no failure of its own, so callers that care check the path as
// well.
std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Replaces whatever the file held. The stream is closed when the function returns, so the bytes
// can be read back by the next statement; a missing parent folder means nothing is written, and
// callers create it first.
void spit(const fs::path& p, const std::string& s) {
    std::ofstream f(p, std::ios::binary);
    f << s;
}

// The name is what tells projects apart after a trip through the store or a file: a project that
// was not restored shows the sample building's name instead.
Project named_project(const std::string& name) {
    Project p = new_project();
    p.info.name = name;
    return p;
}
}  // namespace

TEST(App, StoredProjectAndCleanExitMark) {
    Sandbox box;
    const std::string stored = *write_project_compact(named_project("Gudang"));
    struct Case {
        const char* name;
        // Absent and present are different cases for both keys: an absent optional leaves the key
        // out of the store altogether, where an empty text would still be an entry.
        std::optional<std::string> project;
        std::optional<std::string> clean_exit;
        bool restored, prompt, message;
    };
    // Recovery is offered when two things meet: the stored project loads and the mark is exactly
    // "0". An absent mark or the text "00" counts as a normal close, and a mark of "0" beside a
    // refused or missing project raises no prompt, because there is nothing recovered to offer.
    const Case cases[] = {
        {"clean exit 1", stored, "1", true, false, false},
        {"clean exit absent", stored, std::nullopt, true, false, false},
        {"clean exit 0", stored, "0", true, true, false},
        {"clean exit other text", stored, "00", true, false, false},
        {"refused text with 0", std::string("{\"joints\": [1,"), "0", false, false, true},
        {"newer format with 0", std::string("{\"version\": 4}"), "0", false, false, true},
        {"mark without project", std::nullopt, "0", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionStore store;
        if (c.project) session_set(store, k_key_project, *c.project);
        if (c.clean_exit) session_set(store, k_key_clean_exit, *c.clean_exit);
        // Each row has its own folder, named after the row, so a refused text kept by one row
        // cannot satisfy the check of another. The folder is not made here: a start that has
        // something to keep must create it.
        const App app = app_new({&store, std::nullopt, box.path() / c.name, 1767225909});
        EXPECT_EQ(app.doc.project.info.name == "Gudang", c.restored);
        // When the stored project is not taken, the sample building of a first start stands in its
        // place; the document is not left empty.
        EXPECT_EQ(app.doc.project.info.name == "Contoh portal 3D", !c.restored);
        EXPECT_EQ(app.session.recovery_prompt, c.prompt);
        EXPECT_EQ(app.doc.file_path, "model.tvq");
        EXPECT_EQ(app.session.message.has_value(), c.message);
        // Built with the same function and the same start time that app_new was given, so the name
        // can be known here without listing the folder.
        const fs::path kept = box.path() / c.name / refused_file_name(1767225909, "session");
        EXPECT_EQ(fs::exists(kept), c.message);
        if (c.message) {
            // the refused text is kept byte for byte, the reader's message shown and logged
            EXPECT_EQ(slurp(kept), *c.project);
            // Loading the same text again yields the reader's own English reason. The message must
            // hold its translation, while the log is expected to hold it word for word.
            const std::string reason = load_project(*c.project).error();
            EXPECT_EQ(app.session.message->title, "Proyek sesi tidak dapat dipulihkan");
            // in the screen's language: no English words of the reader inside the Indonesian message
            EXPECT_NE(app.session.message->body.find(read_error_text(reason, Lang::Id)), std::string::npos)
                << app.session.message->body;
            EXPECT_EQ(app.session.message->body.find(" at line "), std::string::npos) << app.session.message->body;
            EXPECT_NE(app.session.message->body.find(kept.string()), std::string::npos);
            EXPECT_NE(box.log().find("session project refused: " + reason), std::string::npos);
        }
    }
}

TEST(App, ProjectNamedOnTheCommandLine) {
    Sandbox box;
    fs::create_directories(box.path() / "elsewhere");
    const fs::path good = box.path() / "elsewhere" / "menara.tvq";
    spit(good, *write_project_pretty(named_project("Menara")));
    const fs::path broken = box.path() / "rusak.tvq";
    // Well-formed JSON whose joints are a number where a list belongs, so it is the project reader
    // that refuses it and not the JSON parser.
    spit(broken, "{\"version\": 3, \"joints\": 7}");
    const fs::path missing = box.path() / "tidak-ada.tvq";

    // The store competes with the named file: it has a loadable project of its own, an open mark
    // and a recent list. A named file that loads wins over the stored project, and one that does
    // not load leaves the stored project in place.
    SessionStore store;
    session_set(store, k_key_project, *write_project_compact(named_project("Gudang")));
    session_set(store, k_key_clean_exit, "0");
    session_set(store, k_key_recent, "/r/1.tvq");
    struct Case {
        const char* name;
        fs::path arg;
        const char* project;
        const char* file;
        bool message;
    };
    const Case cases[] = {
        {"valid project in another folder", good, "Menara", "menara.tvq", false},
        {"refused project", broken, "Gudang", "model.tvq", true},
        {"unreadable file", missing, "Gudang", "model.tvq", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const App app = app_new({&store, c.arg, box.path(), 0});
        EXPECT_EQ(app.doc.project.info.name, c.project);
        // The document shows the file name without its folder. For the stored project this is the
        // default name, since that project came from no file.
        EXPECT_EQ(app.doc.file_path, c.file);
        EXPECT_TRUE(app.session.recovery_prompt);  // the stored mark holds either way
        // Starting on a named file does not put it on the recent list; the stored list comes
        // through unchanged in the three rows.
        EXPECT_EQ(app.doc.recent_files, std::vector<std::string>{"/r/1.tvq"});
        ASSERT_EQ(app.session.message.has_value(), c.message);
        if (c.message) {
            EXPECT_EQ(app.session.message->title, "Berkas tidak dapat dibuka");
            EXPECT_NE(app.session.message->body.find(c.arg.string()), std::string::npos);
            // The log line carries the full path as the user gave it, so a start that failed can
            // be traced after the message window is closed.
            EXPECT_NE(box.log().find("start file not opened: " + c.arg.string()), std::string::npos);
        }
    }
    EXPECT_EQ(slurp(broken), "{\"version\": 3, \"joints\": 7}");  // the user's file is untouched
}

TEST(App, SaveWritesTheFourKeysAndAutosaveThree) {
    Sandbox box;
    App app = app_new({nullptr, std::nullopt, box.path(), 0});
    app.doc.project.info.name = "Jembatan";
    app.doc.recent_files = {"/a.tvq", "/b.tvq"};
    // Zero is a real setting and has to survive the trip: a reader that took 0 for "not given"
    // would bring back 5.
    app.session.autosave_minutes = 0.0;
    // Language and units are set after app_new, which would otherwise overwrite them with the
    // start values.
    set_english(true);
    force_unit = 2;
    length_unit = 1;

    SessionStore store;
    app_save(app.doc, app.session, store);
    EXPECT_EQ(*session_get(store, k_key_clean_exit), "1");
    EXPECT_EQ(*session_get(store, k_key_recent), "/a.tvq\n/b.tvq");
    // Minutes 0, the two drawing flags on, English 1, dark theme 1, force unit 2, length unit 1.
    // The middle field and the last two come from the process-wide values set above, not from the
    // session object.
    EXPECT_EQ(*session_get(store, k_key_settings), "0;1;1;1;1;2;1");
    EXPECT_EQ(load_project(*session_get(store, k_key_project))->info.name, "Jembatan");
    const App back = app_new({&store, std::nullopt, box.path(), 0});
    EXPECT_EQ(write_settings(app_settings(back.session)), write_settings(app_settings(app.session)));
    EXPECT_EQ(back.session.autosave_minutes, 0.0);
    EXPECT_EQ(back.doc.project.info.name, "Jembatan");
    EXPECT_FALSE(back.session.recovery_prompt);

    app.doc.project.info.name = "Jembatan 2";
    // Makes the current settings differ from the stored text: had the autosave written them too,
    // the fourth field would have turned from 1 to 0.
    set_english(false);
    ASSERT_TRUE(app_autosave(app.doc, store));
    // The autosave stores the project with the mark at "0", and app_save turns it to "1". A
    // session that ends between the two leaves "0" behind, which is what raises the recovery
    // prompt at the next start below.
    EXPECT_EQ(*session_get(store, k_key_clean_exit), "0");
    EXPECT_EQ(*session_get(store, k_key_settings), "0;1;1;1;1;2;1");  // not written by the autosave
    const App recovered = app_new({&store, std::nullopt, box.path(), 0});
    EXPECT_EQ(recovered.doc.project.info.name, "Jembatan 2");
    EXPECT_TRUE(recovered.session.recovery_prompt);
}

// A project restored from the store saves to the file it came from (Ctrl+S without a dialog)
// while that file is as the project left it; a file gone or changed since, or a project that had
// no file, asks for a name again.
TEST(App, ARestoredProjectSavesToItsOwnFileWhileThatFileIsAsItWasLeft) {
    Sandbox box;
    const fs::path file = box.path() / "gudang.tvq";
    int dialogs = 0;
    // The first callback answers the open dialog, the second the save dialog. This one returns the
    // same path each time and counts its calls, which is how the test sees whether a save asked
    // for a name. It refers to locals of the test, so it must be dropped before they go.
    set_file_dialogs({nullptr, [&](const std::string&, const std::string&) {
                          ++dialogs;
                          return std::optional(file);
                      }});
    struct Case {
        const char* name;
        bool saved;                       // the project was saved to `file` before the store took it
        std::function<void()> meanwhile;  // what happens to the file before the next start
        bool own;                         // the restored project saves to `file` without asking
    };
    const Case cases[] = {
        {"file as left", true, [] {}, true},
        {"file removed", true, [&] { fs::remove(file); }, false},
        {"file replaced", true, [&] { std::ofstream(file, std::ios::binary) << "{\"lain\": 1}"; }, false},
        {"never saved", false, [] {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one path, so a file left by the row before is removed; "never saved"
        // would otherwise find one.
        fs::remove(file);
        dialogs = 0;
        App app = app_new({nullptr, std::nullopt, box.path(), 0});
        app.doc.project.info.name = "Gudang";
        if (c.saved) {
            save_project_as(app);
            ASSERT_EQ(dialogs, 1);
            // own_file is the full path a later save goes to, whereas file_path is the name shown.
            // A save through the dialog sets it.
            ASSERT_EQ(app.doc.own_file, file);
        }
        app.doc.project.info.name = "Gudang 2";  // edited after the save: the store holds the newer text
        // Moves the project's revision by hand, because the name was assigned directly and no
        // checkpoint was taken.
        touch_project(app.doc);
        SessionStore store;
        app_save(app.doc, app.session, store);
        // The file changes after the session was stored and before the next start, the moment at
        // which the restored project has to decide whether the file is still its own.
        c.meanwhile();
        dialogs = 0;
        App back = app_new({&store, std::nullopt, box.path(), 0});
        ASSERT_EQ(back.doc.project.info.name, "Gudang 2");
        EXPECT_EQ(back.doc.own_file.has_value(), c.own);
        if (c.own) EXPECT_EQ(back.doc.file_path, "gudang.tvq");
        // With its own file the save goes straight there. Without one it asks, and the dialog
        // answers with the same path, so the file holds "Gudang 2" in both outcomes and the count
        // of dialogs is what differs.
        save_project(back);
        EXPECT_EQ(dialogs, c.own ? 0 : 1);
        EXPECT_EQ(load_project(slurp(file)).value().info.name, "Gudang 2");
        // the next store has the file again, stamped as just written
        SessionStore next;
        // After the save the file differs from what the first store knew. If the new state were
        // not recorded with it, the next start would take the project's own save for a foreign
        // change and drop the file.
        app_save(back.doc, back.session, next);
        const App again = app_new({&next, std::nullopt, box.path(), 0});
        EXPECT_EQ(again.doc.own_file, std::optional(file));
    }
    // Clears the callbacks, since the save dialog refers to variables that end with this test.
    set_file_dialogs({});
}

TEST(App, StoreFaultIsShownAndTheStartIsAFirstStart) {
    Sandbox box;
    struct Case {
        const char* name;
        // Filled by position. The reason comes first, with the entry it concerns or a system error
        // number; the path the file was kept under is empty when it could not be moved, and the
        // text after it then says why. The last list names the entries that could be read whole.
        SessionFault fault;
        const char* says;  // in the body
    };
    // System error numbers are put into the screen's language, EACCES and ELOOP here, while the
    // text of a failed move is shown as received. Where the list of readable entries holds the
    // project, the message also points to File → Open for the kept file.
    const Case cases[] = {
        {"kept",
         {{StoreReason::TruncatedValue, "project"}, "", "/d/Tavik/tavik-refused-session-20260101-000509.json", ""},
         "Berkas sesi rusak atau tidak dapat dibaca: isi entri \"project\" terpotong atau panjangnya tidak cocok\n"
         "Berkas itu disimpan utuh di: /d/Tavik/tavik-refused-session-20260101-000509.json"},
        {"not movable",
         {{StoreReason::System, "", EACCES}, "", "", "Read-only file system"},
         "rusak atau tidak dapat dibaca: akses ditolak\nBerkas itu tidak dapat dipindahkan (Read-only file system); "
         "sesi ini tidak akan menimpanya."},
        {"kept with its project",
         {{StoreReason::BadLength, "settings"},
          "",
          "/d/Tavik/tavik-refused-session-20260101-000509.tvs",
          "",
          {"project", "recent"}},
         "panjang entri \"settings\" bukan angka\nBerkas itu disimpan utuh di: "
         "/d/Tavik/tavik-refused-session-20260101-000509.tvs (File → Buka membaca "
         "proyek di dalamnya)\nBagian yang terbaca utuh dipakai: project, recent."},
        {"a key given twice",
         {{StoreReason::RepeatedKey, "project"},
          "",
          "/d/Tavik/tavik-refused-session-20260101-000509.tvs",
          "",
          {"project"}},
         "entri \"project\" muncul lebih dari sekali (entri pertama yang dapat dipakai diambil)\nBerkas itu disimpan "
         "utuh di: "
         "/d/Tavik/tavik-refused-session-20260101-000509.tvs (File → Buka membaca proyek di dalamnya)"},
        {"line ends made CR LF",
         {{StoreReason::CrLf}, "", "/d/Tavik/tavik-refused-session-20260101-000509.tvs", ""},
         "akhir barisnya diubah menjadi CR LF (oleh penyunting teks atau alat sinkronisasi)"},
        {"a link to itself",
         {{StoreReason::System, "", ELOOP}, "", "/d/Tavik/tavik-refused-session-20260101-000509.tvs", ""},
         "tautan simbolik melingkar (terlalu banyak tingkat tautan)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionStore empty;  // what reading such a store gives
        App app = app_new({&empty, std::nullopt, box.path(), 0});
        // Comes after app_new on purpose: the start has to run on the empty store first, and the
        // fault is then put into the finished session.
        show_store_fault(app.session, c.fault);
        EXPECT_EQ(app.doc.project.info.name, "Contoh portal 3D");
        EXPECT_FALSE(app.session.recovery_prompt);
        ASSERT_TRUE(app.session.message);
        EXPECT_EQ(app.session.message->title, "Sesi sebelumnya tidak dapat dibaca");
        EXPECT_NE(app.session.message->body.find(c.says), std::string::npos) << app.session.message->body;
    }
    // On an English screen the reason is English too.
    {
        SessionStore empty;
        App app = app_new({&empty, std::nullopt, box.path(), 0});
        // Set after app_new, which takes the language from the store and so returns to the start
        // value here. It is set back right after the message is built, as the text is fixed at
        // that moment.
        set_english(true);
        // Taken by position, the row "a key given twice". Inserting a row above it in the table
        // changes the fault this block shows.
        show_store_fault(app.session, cases[3].fault);
        set_english(false);
        ASSERT_TRUE(app.session.message);
        EXPECT_EQ(app.session.message->title, "The previous session could not be read");
        EXPECT_TRUE(
            app.session.message->body.starts_with("The session file is damaged or unreadable: entry \"project\" "
                                                  "appears more than once (the first one that can be used is taken)\n"))
            << app.session.message->body;
    }
    // A message of the start (the command-line file) stays readable below it.
    SessionStore empty;
    // The missing start file makes app_new leave a message of its own. The fault's message takes
    // over the window and carries the earlier one along as its title, a colon and its body.
    App app = app_new({&empty, box.path() / "tidak-ada.tvq", box.path(), 0});
    show_store_fault(app.session, cases[0].fault);
    EXPECT_NE(app.session.message->body.find("Berkas tidak dapat dibuka: " + (box.path() / "tidak-ada.tvq").string()),
              std::string::npos)
        << app.session.message->body;
}

// ---------------------------------------------------------------- work kept somewhere

// Both folders unwritable (a file where each must be), an edit, a failed save, a close: the
// window stays open once with the message; the next close exits. A close exits at once when
// the store or the project file holds the changes.
TEST(App, CloseWithChangesKeptNowhereStaysOpenOnce) {
    struct Case {
        const char* name;
        bool store_writable, saved_to_file, edited;
        // True only for an edited project that neither the store nor its file holds; one place
        // that took the changes is enough to close.
        bool stays_open;
    };
    const Case cases[] = {
        {"both folders unwritable", false, false, true, true},
        {"the store written", true, false, true, false},
        {"saved to its file", false, true, true, false},
        {"no edit since the start", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox box;
        const fs::path data = box.path() / "data" / "Tavik";
        const fs::path projects = box.path() / "proyek";
        // The parent folder is made in both cases. The refused case then gets a plain file where
        // the last folder belongs, which blocks writing for root as well, unlike permission bits.
        fs::create_directories(c.store_writable ? data : data.parent_path());
        if (!c.store_writable) spit(data, "a file where the data folder must be");
        if (c.saved_to_file)
            fs::create_directories(projects);
        else
            spit(projects, "a file where the project folder must be");
        set_file_dialogs({nullptr, [&](const std::string&, const std::string&) {
                              return std::optional<fs::path>(projects / "gedung.tvq");
                          }});
        App app = app_new({nullptr, std::nullopt, box.path(), 0});
        if (c.edited) {
            // The checkpoint is what counts as a change of the project; assigning the name alone
            // would not mark it as unsaved. It is taken before the edit, so undo returns to the
            // state before it.
            push_undo(app.doc, app.results, app.ws);
            app.doc.project.info.name = "Gedung yang diubah";
        }
        save_project(app);
        EXPECT_EQ(app.session.message.has_value(), !c.saved_to_file);  // a failed save is shown
        // The save's own message is removed so that a message present after may_close can only
        // come from may_close.
        app.session.message.reset();

        // The session save at close, written and awaited as the window does.
        SessionStore store;
        // The writer works on its own: submit hands over a copy of the state to write, wait_idle
        // waits until nothing is pending, and take_results gives one result for the one submit.
        // The close decision needs that result, so asking earlier would judge a write not yet
        // finished.
        SessionWriter writer(session_path());
        app_save(app.doc, app.session, store);
        writer.submit(store);
        writer.wait_idle();
        const auto writes = writer.take_results();
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].ok, c.store_writable);

        // The decision is made from three things: whether the project changed, whether its file
        // holds the change, and whether this write of the store went through.
        EXPECT_EQ(may_close(app.doc, app.session, writes[0]), !c.stays_open);
        EXPECT_EQ(app.session.message.has_value(), c.stays_open);
        if (!c.stays_open) continue;
        EXPECT_EQ(app.session.message->title, "Perubahan belum tersimpan");
        // The reason in brackets belongs to a path with a plain file where a folder is needed, as
        // set up above, and the folder named is the data folder, not the session file in it.
        EXPECT_EQ(app.session.message->body,
                  "Perubahan proyek ini tidak ada di berkas proyeknya maupun di sesi: sesi tidak dapat ditulis di " +
                      data.string() +
                      " (sebagian jalurnya bukan folder).\nSimpan proyek (Ctrl+S) ke folder yang dapat ditulis, "
                      "atau tutup sekali lagi untuk keluar tanpa menyimpan.");
        app.session.message.reset();
        // The same unsaved state and the same failed write are given again. The session remembers
        // that the question was put, so this call lets the window go and adds no message.
        EXPECT_TRUE(may_close(app.doc, app.session, writes[0]));  // the second close exits
        EXPECT_FALSE(app.session.message);
        EXPECT_EQ(load_session(session_path()).values.size(), 0u);  // nothing reached the store
    }
}

// A second copy of the program on a data folder another copy writes: its writer writes nothing,
// and a close with unsaved changes asks once, saying why; one without changes closes at once.
TEST(App, SecondCopyAsksBeforeClosingWithUnsavedChanges) {
    for (const bool edited : {true, false}) {
        SCOPED_TRACE(edited ? "edited" : "unchanged");
        Sandbox box;
        const fs::path data = box.path() / "data" / "Tavik";
        fs::create_directories(data);
        // The store's format: a header line, then for each entry a line with the key, a line with
        // the length of the value in bytes and the value itself. Here the value "1" of clean_exit
        // has length 1.
        const std::string first_copy = "tavik-session 1\nclean_exit\n1\n1\n";
        spit(data / "session.tvs", first_copy);
        App app = app_new({nullptr, std::nullopt, box.path(), 0});
        show_store_shared(app.session, data);
        ASSERT_TRUE(app.session.message);
        EXPECT_EQ(app.session.message->title, "Sesi dipakai jendela Tavik lain");
        EXPECT_NE(app.session.message->body.find(data.string()), std::string::npos);
        // Cleared so that a later message can be told from the one shown at the start.
        app.session.message.reset();
        if (edited) {
            push_undo(app.doc, app.results, app.ws);
            app.doc.project.info.name = "Gedung yang diubah";
        }
        SessionStore store;
        SessionWriter writer(data / "session.tvs");
        // The writer still accepts the store and reports a result for it, but the result is a
        // failure and the file is left alone. The close logic therefore takes the same path as for
        // a disk error and needs no branch of its own in this test.
        writer.refuse_writes(StoreRefusal::Shared);
        app_save(app.doc, app.session, store);
        writer.submit(store);
        writer.wait_idle();
        const auto writes = writer.take_results();
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_FALSE(writes[0].ok);
        // An ordinary failed write adds a notification; this kind of refusal does not, or the
        // second window would repeat on a timer what its start message has already said.
        note_store_write(app.session, writes[0]);
        EXPECT_TRUE(app.session.notifications.empty());  // the start said so already
        EXPECT_EQ(may_close(app.doc, app.session, writes[0]), !edited);
        if (edited) {
            ASSERT_TRUE(app.session.message);
            EXPECT_NE(app.session.message->body.find("(Tavik lain yang sedang berjalan menulis sesi di folder ini)"),
                      std::string::npos)
                << app.session.message->body;
        }
        EXPECT_EQ(slurp(data / "session.tvs"), first_copy);  // the other copy's store as it was
    }
}

// A store whose "project" entry is given more than once (a sync tool's merge, a hand edit): the
// store is kept aside whole, the first entry that loads is the session's project and is offered
// for recovery, and the next save writes a new store without touching the kept one.
TEST(App, RepeatedProjectEntryIsDamageAndTheFirstThatLoadsIsOfferedForRecovery) {
    // Taken as text and not as projects, because the entries are written into the store by hand
    // and their byte lengths are needed.
    const std::string gudang = *write_project_compact(named_project("Gudang"));
    const std::string menara = *write_project_compact(named_project("Menara"));
    struct Case {
        const char* name;
        std::vector<std::string> entries;  // of "project", in file order
        const char* restored;              // the session's project; none: the sample
    };
    // The pieces "{}" and "[1]" are read whole as entries, with a correct length, but do not load
    // as projects. The choice therefore rests on loading, not on the store's own framing: in the
    // third row the third entry wins over the fourth.
    const Case cases[] = {
        {"the first loads", {gudang, "{}"}, "Gudang"},
        {"the first is whole but does not load", {"{}", gudang}, "Gudang"},
        {"two that do not load, then two that do", {"{}", "[1]", menara, gudang}, "Menara"},
        {"none loads", {"{}", "{\"info\":1}"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox box;
        const fs::path data = box.path() / "data" / "Tavik";
        fs::create_directories(data);
        SessionStore saved;
        // A mark of a normal close. The recovery prompt expected below can then come only from the
        // damage to the store.
        session_set(saved, k_key_clean_exit, "1");
        std::string text = write_session(saved);
        // The entries are appended in the store's key, length, value form, since a repeated key is
        // the very damage wanted. The length counts bytes, which is what size() gives.
        for (const std::string& e : c.entries) text += "project\n" + std::to_string(e.size()) + "\n" + e + "\n";
        spit(session_path(), text);

        // Besides reading, this sets the damaged file aside under a name made from the given time.
        // The path of the session is then free for a new store.
        const SessionLoad loaded = open_session(session_path(), 1767225909);
        ASSERT_TRUE(loaded.fault);
        EXPECT_EQ(loaded.fault->why.kind, StoreReason::RepeatedKey);
        const fs::path kept = data / "tavik-refused-session-20260101-000509.tvs";
        EXPECT_EQ(loaded.fault->kept, kept);
        EXPECT_EQ(slurp(kept), text);
        StartInput in{&loaded.store, std::nullopt, data, 1767225909, false, true};
        // The store hands out one text for the key, so the later entries travel in the fault.
        // Without this line app_new could try the first entry alone, and the rows that begin with
        // "{}" would end with the sample building.
        in.later_projects = loaded.fault->later_projects;
        App app = app_new(in);
        // Called after app_new so that a refusal of the project, as in the last row, is already in
        // the message window and is kept below the fault's text.
        show_store_fault(app.session, *loaded.fault);
        ASSERT_TRUE(app.session.message);
        EXPECT_EQ(app.session.message->title, "Sesi sebelumnya tidak dapat dibaca");
        EXPECT_NE(app.session.message->body.find(
                      "entri \"project\" muncul lebih dari sekali (entri pertama yang dapat dipakai diambil)"),
                  std::string::npos)
            << app.session.message->body;
        if (c.restored) {
            EXPECT_EQ(app.doc.project.info.name, c.restored);
            EXPECT_TRUE(app.session.recovery_prompt);  // though its mark says a clean exit
        } else {
            EXPECT_EQ(app.doc.project.info.name, "Contoh portal 3D");
            EXPECT_FALSE(app.session.recovery_prompt);
            EXPECT_NE(app.session.message->body.find("Proyek sesi tidak dapat dipulihkan"), std::string::npos)
                << app.session.message->body;
        }

        // Continues from the store that was read, as a running session would, and lets app_save
        // replace the entries. The loaded one stays as it was.
        SessionStore store = loaded.store;
        app_save(app.doc, app.session, store);
        {
            // The inner scope ends the writer before the file is read again. There is no wait_idle
            // here, so the pending write has to be completed by the time the destructor returns.
            SessionWriter writer(session_path());
            writer.submit(store);
        }
        EXPECT_EQ(slurp(kept), text);  // the kept copy byte for byte
        // One second later than the first opening, so a second refusal would get a name of its own
        // and not hide behind the first kept file. No fault means that the rewritten store has the
        // key once.
        const SessionLoad again = open_session(session_path(), 1767225910);
        EXPECT_FALSE(again.fault);
        // Looks for the name in the raw project text, which is enough to tell which of the two
        // projects was saved.
        if (c.restored) EXPECT_NE(session_get(again.store, k_key_project)->find(c.restored), std::string::npos);
    }
}

// A store with one damaged "settings" length: its project and recent files are the session,
// the file is kept aside as a store, and File → Open reads the project it holds.
TEST(App, DamagedStoreKeepsItsProjectAndOpensThroughFileOpen) {
    Sandbox box;
    const fs::path data = box.path() / "data" / "Tavik";
    fs::create_directories(data);
    SessionStore saved;
    {
        App before = app_new({nullptr, std::nullopt, box.path(), 0});
        before.doc.project.info.name = "Menara 9 MB";
        before.doc.recent_files = {"/p/menara.tvq", "/p/gudang.tvq"};
        // Differs from the start value of 5 so that the check after the damage can tell stored
        // settings from defaults.
        before.session.autosave_minutes = 2.0;
        app_save(before.doc, before.session, saved);
    }
    std::string text = write_session(saved);
    // The searched text is 10 characters long, so this is the first character of the settings
    // length. The saved settings text has 13 characters, and its length line turns from 13 into
    // x3, which is no number; the other entries keep their bytes.
    text[text.find("\nsettings\n") + 10] = 'x';
    spit(session_path(), text);

    const SessionLoad loaded = open_session(session_path(), 1767225909);
    ASSERT_TRUE(loaded.fault);
    const fs::path kept = data / "tavik-refused-session-20260101-000509.tvs";
    EXPECT_EQ(loaded.fault->kept, kept);
    EXPECT_EQ(slurp(kept), text);
    // The entries that were read whole are used as in a normal start. The mark among them says a
    // clean exit, and the damaged settings entry is absent, so its values are the start values.
    App app = app_new({&loaded.store, std::nullopt, data, 1767225909});
    show_store_fault(app.session, *loaded.fault);
    EXPECT_EQ(app.doc.project.info.name, "Menara 9 MB");
    EXPECT_EQ(app.doc.recent_files, (std::vector<std::string>{"/p/menara.tvq", "/p/gudang.tvq"}));
    EXPECT_EQ(app.session.autosave_minutes, 5.0);  // the damaged settings are not read
    ASSERT_TRUE(app.session.message);
    EXPECT_NE(app.session.message->body.find(kept.string() + " (File → Buka membaca proyek di dalamnya)"),
              std::string::npos)
        << app.session.message->body;
    // The names of the entries that were used, with the closing full stop: settings is not among
    // them.
    EXPECT_NE(app.session.message->body.find("clean_exit, project, recent."), std::string::npos)
        << app.session.message->body;

    // File → Open of the kept copy, beside a stale temporary file of a killed save there.
    const pid_t ended = fork();
    if (ended == 0) _exit(0);
    waitpid(ended, nullptr, 0);
    const fs::path stale = data / (".gedung.tvq.tmp-" + std::to_string(ended) + "-0-0123abcd");
    spit(stale, "half a project");
    // Access and modification times one second after the epoch, so the file is old by any clock.
    // Together with the dead process number in its name this marks it as the remains of a killed
    // save.
    const timespec old[2] = {{1, 0}, {1, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, stale.c_str(), old, 0), 0);
    std::vector<std::string> offered;
    // Records the extensions the dialog is asked to offer and answers with the kept store. The
    // save dialog is left unset, as nothing here may ask for a file name to write.
    set_file_dialogs({[&](const std::vector<std::string>& ext) {
                          offered = ext;
                          return std::optional<fs::path>(kept);
                      },
                      nullptr});
    App other = app_new({nullptr, std::nullopt, data, 0});
    // Chooses the file and clears the leftovers in its folder; the project itself is taken over
    // later by process_pending_files. The checks in between show that the stale file is gone and
    // the kept store is not.
    open_project_dialog(other.doc);
    EXPECT_EQ(offered, (std::vector<std::string>{"tvq", "kvz", "json", "tvs"}));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(kept));
    process_pending_files(other);
    EXPECT_FALSE(other.session.message) << other.session.message->body;
    // The project inside the store became the document. Its name got the project extension, so a
    // save is not aimed at the kept store.
    EXPECT_EQ(other.doc.project.info.name, "Menara 9 MB");
    EXPECT_EQ(other.doc.file_path,
              "tavik-refused-session-20260101-000509.tvq");  // saved as a project, not over the store
    EXPECT_EQ(notification_texts(other).back(), "Model dibuka dari berkas sesi");

    // A store whose project entry does not read whole is refused with the reason.
    std::string no_project = write_session(saved);
    // The same damage one entry earlier: 9 is the length of the searched text, and the character
    // after it starts the length of the project entry.
    no_project[no_project.find("\nproject\n") + 9] = 'x';
    const auto refused = project_of_file(no_project, Lang::Id);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(),
              "Berkas sesi ini tidak memuat proyek yang terbaca utuh: panjang entri \"project\" bukan angka (baris 5)");
}

TEST(App, StoreWriteFailureNotifiedOnceUntilAWriteSucceeds) {
    // A default App is enough, without app_new or a sandbox, because note_store_write touches the
    // session and no file.
    App app;
    const StoreWrite ok{true, "/d/Tavik", ""};
    const StoreWrite full{false, "/d/Tavik", "No space left on device"};
    // Three failures in a row give one notification, the success ends that run of failures, and
    // the next two failures give one more: two in total. Without the flag a full disk would add a
    // notification at each periodic save.
    for (const StoreWrite& w : {full, full, full, ok, ok, full, full}) note_store_write(app.session, w);
    const std::string text = "Autosave gagal: sesi tidak tersimpan di /d/Tavik (No space left on device)";
    EXPECT_EQ(notification_texts(app), (std::vector<std::string>{text, text}));
    EXPECT_TRUE(app.session.store_write_failed);
    set_english(true);
    // A success first, since the flag is still set from the last failure above and the next one
    // would be swallowed.
    note_store_write(app.session, ok);
    note_store_write(app.session, {false, "/d/Tavik", "Not a directory"});
    EXPECT_EQ(notification_texts(app).back(),
              "Autosave failed: the session was not saved in /d/Tavik (Not a directory)");
    set_english(false);
}

TEST(App, PeriodicSaveWritesTheProjectOnlyWhenItChanged) {
    Sandbox box;
    App app = app_new({nullptr, std::nullopt, box.path(), 0});
    SessionStore store;
    // The last argument asks for the project to be written only if it changed. A store without a
    // project gets it regardless, or the first periodic save would leave nothing to restore.
    app_save(app.doc, app.session, store, true);  // the store has no project yet
    ASSERT_TRUE(session_get(store, k_key_project));
    session_set(store, k_key_clean_exit, "0");  // as an autosave leaves it
    // The store counts the changes to its entries. Taking the count before the second save shows
    // what that save really altered: writing the mark is one change, and the unchanged settings,
    // recent list and project add none.
    const auto changes = store.changes;
    app_save(app.doc, app.session, store, true);
    EXPECT_EQ(*session_get(store, k_key_clean_exit), "1");
    EXPECT_EQ(store.changes, changes + 1);  // the mark only
    // The checkpoint moves the revision that this kind of save looks at, so the new name reaches
    // the store.
    push_undo(app.doc, app.results, app.ws);
    app.doc.project.info.name = "Diubah";
    app_save(app.doc, app.session, store, true);
    EXPECT_EQ(load_project(*session_get(store, k_key_project))->info.name, "Diubah");
    // The save at exit always writes the project as it is.
    app.doc.project.info.name = "Tanpa checkpoint";
    app_save(app.doc, app.session, store);
    EXPECT_EQ(load_project(*session_get(store, k_key_project))->info.name, "Tanpa checkpoint");
    // Another store (a first start's) gets the project whatever the revision.
    SessionStore other;
    app_save(app.doc, app.session, other, true);
    EXPECT_TRUE(session_get(other, k_key_project));
}

TEST(App, ProjectTheWriterRefusesIsNeverStored) {
    Sandbox box;
    App app = app_new({nullptr, std::nullopt, box.path(), 0});
    SessionStore store;
    app.doc.project.info.name = "Baik";
    app_save(app.doc, app.session, store);
    // A copy of the text, not the pointer from session_get, so it can be compared after the store
    // has been worked on again.
    const std::string good = *session_get(store, k_key_project);

    app.doc.project.joints.push_back({});
    // NaN has no form in JSON, so the project writer refuses the whole project. The refusal has to
    // leave the last good text in the store.
    app.doc.project.joints.back().pos.x = std::nan("");
    EXPECT_FALSE(app_autosave(app.doc, store));
    EXPECT_EQ(*session_get(store, k_key_project), good);
    // The mark stays at "1" because nothing was stored: a "0" would offer a recovery of a project
    // that no autosave had written.
    EXPECT_EQ(*session_get(store, k_key_clean_exit), "1");
    EXPECT_NE(box.log().find("autosave skipped: "), std::string::npos);

    // Puts the store in the state after a successful autosave, the opposite mark to the check
    // before, to see that a refused project leaves it alone in both directions.
    session_set(store, k_key_clean_exit, "0");
    app.doc.recent_files = {"/c.tvq"};
    // The refused project holds back its own entry and the mark that speaks about it. The recent
    // list does not depend on the project and is still written.
    app_save(app.doc, app.session, store);
    EXPECT_EQ(*session_get(store, k_key_project), good);
    EXPECT_EQ(*session_get(store, k_key_clean_exit), "0");  // the stored project is still the autosaved one
    EXPECT_EQ(*session_get(store, k_key_recent), "/c.tvq");
}

TEST(App, SaveProjectThroughTheDialog) {
    Sandbox box;
    fs::create_directories(box.path() / "ro");
    // Read and enter, but no write, for the owner. For root these bits do not hold, which is why
    // some checks below ask for the user id.
    fs::permissions(box.path() / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    struct Case {
        const char* name;
        // No value stands for a cancelled dialog: no file, no notification and no message.
        std::optional<fs::path> pick;
        bool written;
        bool notified;
    };
    const Case cases[] = {
        {"written", box.path() / "gedung.tvq", true, true},
        {"read-only folder", box.path() / "ro" / "x.tvq", false, true},
        {"missing folder", box.path() / "hilang" / "x.tvq", false, true},
        {"cancelled", std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Checks what the dialog is offered while it is being asked: the name shown in the
        // document and the project extension. The expectations run inside save_project.
        set_file_dialogs({nullptr, [&](const std::string& name, const std::string& ext) {
                              EXPECT_EQ(name, "model.tvq");
                              EXPECT_EQ(ext, "tvq");
                              return c.pick;
                          }});
        App app = app_new({nullptr, std::nullopt, box.path(), 0});
        app.doc.recent_files = {"/old.tvq"};
        save_project(app);
        const auto texts = notification_texts(app);
        ASSERT_EQ(texts.size(), c.notified ? 1u : 0u);
        if (c.written) {
            const fs::path path = *c.pick;
            EXPECT_EQ(texts[0], "Tersimpan: " + path.string());
            EXPECT_EQ(app.doc.file_path, path.filename().string());
            // The saved file goes to the front as a full path, while the document keeps just the
            // file name.
            EXPECT_EQ(app.doc.recent_files, (std::vector<std::string>{path.string(), "/old.tvq"}));
            EXPECT_EQ(load_project(slurp(path))->info.name, app.doc.project.info.name);
        } else {
            // Root may write into the read-only folder, so there the save succeeds and these
            // expectations would be wrong. The missing folder fails for root as well and has its
            // own check further down.
            if (c.notified && getuid() != 0) {
                EXPECT_EQ(texts[0].rfind("Gagal menyimpan: ", 0), 0u) << texts[0];
            }
            if (getuid() != 0) {
                EXPECT_EQ(app.doc.file_path, "model.tvq");
                EXPECT_EQ(app.doc.recent_files, std::vector<std::string>{"/old.tvq"});
            }
        }
        // A failed save is also shown in the message window, with the file it was meant for.
        const bool failed = c.notified && texts[0].rfind("Gagal menyimpan: ", 0) == 0;
        EXPECT_EQ(app.session.message.has_value(), failed);
        if (failed) {
            EXPECT_EQ(app.session.message->title, "Gagal menyimpan");
            // The prefix "Gagal menyimpan: " is 17 characters long. Cutting it off leaves the
            // reason, which the message shows after the path, so the two texts are compared
            // without fixing the system's wording.
            EXPECT_EQ(app.session.message->body, c.pick->string() + ": " + texts[0].substr(17));
            EXPECT_NE(box.log().find("save failed: " + c.pick->string()), std::string::npos);
        }
        if (std::string(c.name) == "missing folder") {
            EXPECT_EQ(texts[0], "Gagal menyimpan: berkas atau folder tidak ada");
            EXPECT_EQ(app.doc.file_path, "model.tvq");
        }
    }
    // Gives the owner full rights again, so the folder can be removed with the sandbox.
    fs::permissions(box.path() / "ro", fs::perms::owner_all);
}

// A file that was not written must be read, not pass in a notification: every export says where
// and why in the message window, as the project save does.
TEST(App, FailedExportsGoToTheMessageWindow) {
    Sandbox box;
    // Not created anywhere in the test: the missing folder is what makes the exports fail.
    const fs::path missing = box.path() / "hilang";
    struct Case {
        const char* name;
        const char* file;
        std::function<void(App&)> run;
    };
    const Case cases[] = {
        {"IFC", "model.ifc", [](App& a) { serve_ifc_export(a.doc, a.results, a.session); }},
        {"PNG", "model.png",
         [](App& a) {
             // The smallest valid picture, one pixel with its four bytes, so that the failure
             // comes from the path and not from the image.
             save_screenshot(a.session, RgbaImage{1, 1, {0, 0, 0, 255}});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = missing / c.file;
        set_file_dialogs({nullptr, [&](const std::string&, const std::string&) { return std::optional(target); }});
        App app = app_new({nullptr, std::nullopt, box.path(), 0});
        c.run(app);
        EXPECT_FALSE(fs::exists(target));
        ASSERT_TRUE(app.session.message);
        EXPECT_EQ(app.session.message->title, "Gagal menyimpan");
        EXPECT_EQ(app.session.message->body, target.string() + ": berkas atau folder tidak ada");
        // The tip on supports and joints belongs to failed analyses and has no place under a file
        // error.
        EXPECT_FALSE(app.session.message->support_tip);
        EXPECT_NE(box.log().find("save failed: " + target.string()), std::string::npos);
        const auto texts = notification_texts(app);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], "Gagal menyimpan: berkas atau folder tidak ada");
    }
    // a written file is only notified
    set_file_dialogs(
        {nullptr, [&](const std::string&, const std::string&) { return std::optional(box.path() / "m.ifc"); }});
    // A fresh App, so that the notification list holds just the line of the export that worked.
    App app = app_new({nullptr, std::nullopt, box.path(), 0});
    serve_ifc_export(app.doc, app.results, app.session);
    EXPECT_FALSE(app.session.message);
    EXPECT_EQ(notification_texts(app), std::vector<std::string>{"Tersimpan: " + (box.path() / "m.ifc").string()});
    // The callbacks refer to the sandbox of this test and are dropped before it ends.
    set_file_dialogs({});
}

// ---------------------------------------------------------------- analysis and design

TEST(App, AnalysisSuccessNotifiesAndPicksTheEnvelope) {
    Sandbox box;
    struct Case {
        const char* name;
        bool english;
        std::vector<std::string> sets;
        std::vector<double> errors;
        std::size_t index_before, index_after;
        std::size_t n_warnings;
        const char* line;
    };
    const double nan = std::nan("");
    // The line reports the largest error and passes over NaN: from 1e-12, NaN and 3.2e-9 it shows
    // 3.2e-9, and with NaN alone or no errors 0.0e0. The first envelope is selected, index 2 of
    // the two at 2 and 3. Without an envelope an index within the list stays, and 5 in a list of
    // one set falls to 0.
    const Case cases[] = {
        {"envelope picked",
         false,
         {"D", "L", "ENVELOPE", "ENVELOPE"},
         {1e-12, nan, 3.2e-9},
         1,
         2,
         0,
         "Analisa selesai ✔ (galat keseimbangan: 3.2e-9)"},
        {"valid index kept",
         true,
         {"D", "L", "1.2D+1.6L"},
         {},
         2,
         2,
         6,
         "Analysis complete ✔ (equilibrium error: 0.0e0)"},
        {"stale index to 0", false, {"D"}, {nan}, 5, 0, 3, "Analisa selesai ✔ (galat keseimbangan: 0.0e0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set_english(c.english);
        App app = app_new({nullptr, std::nullopt, box.path(), 0});
        // Set a second time because app_new has returned the language to the start value.
        set_english(c.english);
        app.session.clock = 10.0;
        app.ws.result_display.result_index = c.index_before;
        // Results of an earlier design, which belong to the earlier analysis and must be gone once
        // the new one is in place.
        app.results.design = DesignResults{};
        AnalysisOutput o = output_of(c.sets, c.errors);
        for (std::size_t k = 0; k < c.n_warnings; ++k) o.warnings.push_back("w" + std::to_string(k));
        finish_analysis(app.results, app.ws, app.session, o);
        ASSERT_TRUE(app.results.analysis);
        EXPECT_FALSE(app.results.design);
        EXPECT_EQ(app.ws.view_mode, ViewMode::Results);
        EXPECT_EQ(app.ws.result_display.result_index, c.index_after);
        const auto texts = notification_texts(app);
        // The success line plus at most four warnings: the row with six warnings gives five
        // notifications, w0 to w3 after the first.
        ASSERT_EQ(texts.size(), 1 + std::min<std::size_t>(4, c.n_warnings));
        EXPECT_EQ(texts[0], c.line);
        for (std::size_t k = 1; k < texts.size(); ++k) EXPECT_EQ(texts[k], "w" + std::to_string(k - 1));
        // A notification lives four seconds on the session's clock: 10 + 4.
        EXPECT_EQ(app.session.notifications[0].expires_at, 14.0);
    }
}

TEST(App, AnalysisFailureShowsLogsAndKeepsThePreviousRun) {
    Sandbox box;
    struct Case {
        const char* name;
        RunFailure kind;
        const char* error;
        const char* body;
        bool tip;  // the line on supports, duplicate joints and the frame mesh
    };
    // The solver's English words go to the log only; the screen has the message in its language.
    const Case cases[] = {
        {"unstable", RunFailure::Unstable, "structure is unstable at 2 DOF(s): J1 UX, J1 UY",
         "Struktur tidak stabil: tidak ada kekakuan pada ada bagian struktur (mekanisme). Periksa tumpuan dan "
         "pelepasan ujung batang.",
         true},
        {"other", RunFailure::Failed, "invalid model: frame 3 has zero length",
         "Solver tidak dapat menyelesaikan model analisa; rinciannya ada di log.", false},
        // the kind decides, not the words
        {"refused", RunFailure::Refused, "unstable words", "unstable words", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        App app = app_new({nullptr, std::nullopt, box.path(), 0});
        // An earlier run whose set name can be recognised. A failure must not replace it, so the
        // user keeps the last valid results.
        app.results.analysis = output_of({"OLD"}, {});
        finish_analysis(app.results, app.ws, app.session, fea::fail(RunError(c.kind, c.error)));
        ASSERT_TRUE(app.results.analysis);
        EXPECT_EQ(app.results.analysis->analysis_results.sets[0].name, "OLD");
        ASSERT_TRUE(app.session.message);
        EXPECT_EQ(app.session.message->title, "Analisa gagal");
        EXPECT_EQ(app.session.message->body, c.body);
        EXPECT_EQ(app.session.message->support_tip, c.tip);
        // The same text as in the message window is kept with the results, where it can still be
        // read after the window is closed.
        EXPECT_EQ(app.results.last_error, std::optional<std::string>(c.body));
        EXPECT_NE(box.log().find(std::string("analysis failed: ") + c.body), std::string::npos);
        EXPECT_NE(box.log().find(c.error), std::string::npos);
        EXPECT_TRUE(app.session.notifications.empty());
    }
}

TEST(App, AnalyseThenDesignMembers) {
    Sandbox box;
    App app = app_new({nullptr, std::nullopt, box.path(), 0});

    // a project without members stops at the model check
    app.doc.project = new_project();
    // The design needs an analysis, and none is there, so the call goes through the analysis first
    // and ends at its model check. Neither result may be set after that.
    design_project(app.doc, app.results, app.ws, app.session);
    EXPECT_FALSE(app.results.analysis);
    EXPECT_FALSE(app.results.design);
    ASSERT_TRUE(app.session.message);
    EXPECT_EQ(app.session.message->title, "Periksa model");
    EXPECT_EQ(app.session.message->body, "[KESALAHAN] Model belum memiliki elemen.\n");
    EXPECT_TRUE(app.session.notifications.empty());

    // a 3 m cantilever column under 10 kN along X: the run succeeds, the results are shown, and
    // the tip moves P·L³/(3EI)
    Project& p = app.doc.project;
    p.joints.push_back({});
    // The base joint is fixed in all six directions; the joint at the top is left free, which
    // makes the column a cantilever.
    p.joints.back().restraint = {true, true, true, true, true, true};
    p.joints.push_back({});
    p.joints.back().pos = {0, 0, 3};
    p.frames.push_back({});
    p.frames.back().i = 0;
    p.frames.back().j = 1;
    // Without its own weight the case consists of the one joint load, and the tip displacement can
    // be compared with the hand formula.
    p.cases[0].self_weight = 0.0;
    // Joint index 1 is the tip, and the first of the six values is the force along X.
    p.cases[0].joint_loads.push_back({1, {10, 0, 0, 0, 0, 0}});
    app.session.message.reset();
    analyse_project(app.doc, app.results, app.ws, app.session);
    ASSERT_TRUE(app.results.analysis) << (app.session.message ? app.session.message->body : "");
    EXPECT_FALSE(app.session.message);
    EXPECT_EQ(app.ws.view_mode, ViewMode::Results);
    ASSERT_FALSE(app.session.notifications.empty());
    EXPECT_EQ(app.session.notifications.front().text.rfind("Analisa selesai ✔ (galat keseimbangan: ", 0), 0u);
    // Stiffness is taken from the model the solver was given and not from the project, so the
    // comparison holds for the modulus and section that were really used.
    const auto& sec = app.results.analysis->model.sections[app.results.analysis->model.frames[0].section];
    const Material& mat = app.results.analysis->model.materials[sec.material];
    const double ei = mat.e * sec.props.i33;
    const auto* dead = fea::find_result(app.results.analysis->analysis_results, p.cases[0].name);
    ASSERT_NE(dead, nullptr);
    // L³ is 3³ = 27 and P is 10, so the tip moves 270 / (3EI) along X, component 0 of joint 1. The
    // tolerance is a millionth of that value, relative and not absolute, so it does not depend on
    // the default section.
    EXPECT_NEAR(fea::upper(*dead).displacements[1][0], 10 * 27 / (3 * ei), 1e-6 * 10 * 27 / (3 * ei));

    // design runs the member design over the kept analysis: one ratio per frame
    design_project(app.doc, app.results, app.ws, app.session);
    EXPECT_TRUE(app.results.analysis);
    ASSERT_TRUE(app.results.design);
    EXPECT_EQ(app.results.design->ratios.size(), p.frames.size());
    EXPECT_FALSE(app.session.message);

    // a model with a dangling reference stops at the model check
    app.results.analysis.reset();
    app.doc.project.frames.push_back({});
    // Joint indices far beyond the two joints of the model. The check has to catch them before the
    // solver uses them to index its lists.
    app.doc.project.frames.back().i = 4000;
    app.doc.project.frames.back().j = 4001;
    analyse_and_design(app);
    ASSERT_TRUE(app.session.message);
    EXPECT_EQ(app.session.message->title, "Periksa model");
    EXPECT_EQ(app.results.last_error, app.session.message->body);
    EXPECT_FALSE(app.results.analysis);
}

namespace {

std::size_t section_index(const Project& p, const std::string& name) {
    for (std::size_t k = 0; k < p.sections.size(); ++k)
        if (p.sections[k].name == name) return k;
    // Marks the test as failed but lets it go on, since a fatal assertion cannot be used in a
    // function that returns a value. The 0 after it is just a valid index to return.
    ADD_FAILURE() << "no section " << name;
    return 0;
}

// One 6 × 5 m bay 4 m high: joints 0–3 at the base, 4–7 on top; columns 0–3, beams 4–7 round the
// top and the slab on them, its floor a diaphragm. DEAD carries the self weight and 10 kN along
// X at joint 4. Fixed bases, or pinned bases with every member released at both ends.
Project one_bay(bool mechanism) {
    Project p = new_project();
    default_library(p);
    // Looked up by name, so the bay does not depend on the order of the default library.
    const std::size_t column = section_index(p, "K 400×400"), beam = section_index(p, "B 300×500");
    for (const double z : {0.0, 4.0})
        for (const auto& [x, y] : {std::pair{0.0, 0.0}, {6.0, 0.0}, {6.0, 5.0}, {0.0, 5.0}})
            joint(p, x, y, z, z == 0.0);
    // Relies on the order in which the joints were made: the four base corners first, then the
    // same corners on top, so joint k + 4 stands straight above joint k.
    for (std::size_t k = 0; k < 4; ++k) frame(p, k, k + 4, column);
    // The remainder closes the ring: for k = 3 the beam runs from joint 7 back to joint 4.
    for (std::size_t k = 0; k < 4; ++k) frame(p, 4 + k, 4 + (k + 1) % 4, beam);
    area(p, {4, 5, 6, 7});
    p.areas[0].diaphragm = true;
    // Index 4 is the first top joint. Messages count joints from 1 and call it joint 5.
    p.cases[0].joint_loads.push_back({4, {10, 0, 0, 0, 0, 0}});
    if (mechanism) {
        // The bases keep their three translations and lose the rotations. With both ends of every
        // member released as well, no moment passes between columns, beams and ground, and the
        // floor is free to sway.
        for (std::size_t k = 0; k < 4; ++k) p.joints[k].restraint = {true, true, true, false, false, false};
        for (PFrame& f : p.frames) f.release_i = f.release_j = true;
    }
    return p;
}

// Binary mode keeps line ends as they are, so the result can be compared with the text the project
// writer produced.
std::string file_bytes(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

// Each file holds one value no structure has; the model check names it as an error and no
// analysis runs, whatever the loader let through, and the file stays as it was.
TEST(App, ImplausibleValueInAFileIsAnErrorAndNoAnalysisRuns) {
    Sandbox box;
    {
        // The control: the same bay without an edit is analysed. The refusals below are therefore
        // due to the one value each row changes.
        App sound = app_with(one_bay(false));
        analyse_project(sound.doc, sound.results, sound.ws, sound.session);
        ASSERT_TRUE(sound.results.analysis) << (sound.session.message ? sound.session.message->body : "");
    }
    // Returns a reference into the project's own section, so assigning to the result edits the
    // project. std::get throws if the section is not a rectangle.
    const auto beam = [](Project& p) -> shape::Rect& {
        return std::get<shape::Rect>(p.sections[section_index(p, "B 300×500")].shape);
    };
    struct Case {
        const char* name;
        std::function<void(Project&)> edit;
        // The text after the error tag, without the line end. The check adds both, so it matches
        // one complete line of the message.
        const char* finding;
    };
    // Findings count from 1: the edited joint at index 5 is "Joint 6", and the load on joint index
    // 4 is reported at joint 5. In the ranges a round bracket excludes the limit, so a thickness
    // must be above 0 while 10000 still passes. The last row is not a number out of range but a
    // name used twice, which a combination could not resolve.
    const Case cases[] = {
        {"slab of -120 mm", [](Project& p) { p.slab_types[0].thickness_mm = -120.0; },
         "Tipe pelat \"Pelat 120\": tebal = -120 mm, di luar rentang wajar (0, 10000] mm."},
        {"section -300 x -500",
         [&](Project& p) {
             // Replaces both sides of the rectangle. The row asks for the finding on the width,
             // the first of the two.
             beam(p) = {-300.0, -500.0};
         },
         "Penampang \"B 300×500\": dimensi b = -300 mm, di luar rentang wajar (0, 10000] mm."},
        {"slab load 1e308",
         [](Project& p) {
             p.cases[0].area_loads.push_back({0, 1e308});
         },
         "Kasus beban \"DEAD\", beban area 1: beban area = 1e+308 kN/m², di luar rentang wajar [-10000, 10000] "
         "kN/m²."},
        {"joint load 1e300", [](Project& p) { p.cases[0].joint_loads[0].values[2] = 1e300; },
         "Kasus beban \"DEAD\", beban joint 5: gaya FZ = 1e+300 kN, di luar rentang wajar [-1e+07, 1e+07] kN."},
        // the moduli entered by hand (a generated concrete's E comes from fc', whatever is stored)
        {"E = 0", [](Project& p) { p.materials[1].manual = true, p.materials[1].e = 0.0; },
         "Material \"fc' 25 (Concrete)\": E = 0 kPa, di luar rentang wajar [100000, 1e+09] kPa."},
        {"E = 1e-300", [](Project& p) { p.materials[1].manual = true, p.materials[1].e = 1e-300; },
         "Material \"fc' 25 (Concrete)\": E = 1e-300 kPa, di luar rentang wajar [100000, 1e+09] kPa."},
        {"E = 1e300", [](Project& p) { p.materials[1].manual = true, p.materials[1].e = 1e300; },
         "Material \"fc' 25 (Concrete)\": E = 1e+300 kPa, di luar rentang wajar [100000, 1e+09] kPa."},
        {"joint at x = 1e308", [](Project& p) { p.joints[5].pos.x = 1e308; },
         "Joint 6: koordinat x = 1e+308 m, di luar rentang wajar [-1e+07, 1e+07] m."},
        {"joint at x = 1e12", [](Project& p) { p.joints[5].pos.x = 1e12; },
         "Joint 6: koordinat x = 1e+12 m, di luar rentang wajar [-1e+07, 1e+07] m."},
        {"two cases named DEAD", [](Project& p) { p.cases[1].name = "DEAD"; },
         "Nama kasus beban \"DEAD\" dipakai 2 kali: kombinasi yang menyebutnya tidak jelas merujuk yang mana. Beri "
         "nama yang berbeda."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Project bad = one_bay(false);
        c.edit(bad);
        // The values are extreme but finite, so the writer accepts them; the file stage is part of
        // the test, as the loader has to let them through to the model check.
        const auto bytes = write_project_pretty(bad);
        ASSERT_TRUE(bytes) << bytes.error();
        const fs::path file = box.path() / "bad.tvq";
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete when it is read on the next line.
        std::ofstream(file, std::ios::binary) << *bytes;
        auto loaded = load_project(file_bytes(file));
        ASSERT_TRUE(loaded) << loaded.error();
        App app = app_with(std::move(*loaded));
        analyse_and_design(app);
        EXPECT_FALSE(app.results.analysis);
        EXPECT_FALSE(app.results.design);
        ASSERT_TRUE(app.session.message);
        EXPECT_EQ(app.session.message->title, "Periksa model");
        // Searched and not compared as a whole, because one bad value can lead to further findings
        // in the same message.
        EXPECT_NE(app.session.message->body.find(std::string("[KESALAHAN] ") + c.finding + "\n"), std::string::npos)
            << app.session.message->body;
        EXPECT_EQ(file_bytes(file), *bytes);
    }
}

TEST(App, MechanismEndsInTheInstabilityMessageNamingItsJoints) {
    Sandbox box;
    struct Case {
        bool english;
        const char* title;
        const char* body;
    };
    // The free floor shows up twice: as the diaphragm with its height and as its four joints,
    // indices 4 to 7 in the model and 5 to 8 on the screen.
    const Case cases[] = {
        {false, "Analisa gagal",
         "Struktur tidak stabil: tidak ada kekakuan pada diafragma D1 (z=4.00); joint 5, 6, 7, 8 "
         "(mekanisme). Periksa tumpuan dan pelepasan ujung batang."},
        {true, "Analysis failed",
         "Unstable structure: no stiffness at diaphragm D1 (z=4.00); joints 5, 6, 7, 8 (a "
         "mechanism). Check the supports and the member end releases."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Unlike app_new, app_with leaves the language as it is, so setting it beforehand is
        // enough for the English row.
        set_english(c.english);
        App app = app_with(one_bay(true));
        analyse_project(app.doc, app.results, app.ws, app.session);
        EXPECT_FALSE(app.results.analysis);
        ASSERT_TRUE(app.session.message);
        EXPECT_EQ(app.session.message->title, c.title);
        EXPECT_EQ(app.session.message->body, c.body);
    }
}

// A model the solver cannot form: member "7" (4 m) has rigid end zones of 3 m at both ends, so no
// flexible length is left, and area "2" is one shell folded onto a line. The screen names both by
// their project numbers; the solver's English text stays in the run error for the log.
TEST(App, InvalidModelFailureNamesTheMembersAndAreas) {
    // Built directly as a solver model, without the project and its model check, so that the
    // faulty elements reach the solver.
    fea::FeModel m;
    m.materials = {fea::concrete_material("K25", 25)};
    fea::FeSection sec;
    sec.name = "B30";
    sec.props = fea::rect_props(300, 500);
    m.sections = {sec};
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {4.0, 0.0}, {8.0, 0.0}, {8.0, 4.0}}) {
        fea::FeJoint j;
        j.pos = {x, y, 0.0};
        // The condition is true for the first joint alone, which is fixed in all directions; the
        // other three are free.
        j.restraint.fill(x == 0.0);
        m.joints.push_back(j);
    }
    // Members are known by name, and the names are the project's numbers. They start at 3 and have
    // gaps, so a message that printed list positions would give a different number.
    const auto member = [&](const char* name, std::size_t i, std::size_t j) {
        fea::FeMember f;
        f.name = name;
        f.i = i;
        f.j = j;
        m.frames.push_back(f);
    };
    member("3", 0, 1);
    member("7", 1, 2);
    // Three metres from each end make 6 m of rigid zone on a member 4 m long, from x = 4 to x = 8.
    m.frames[1].offset_i = {3.0, 0, 0};
    m.frames[1].offset_j = {-3.0, 0, 0};
    member("8", 2, 3);
    fea::FeShell folded;
    folded.name = "2";
    // Two corners are used twice, so the four-cornered shell has collapsed onto the line between
    // joints 1 and 2 and has no area.
    folded.joints = {1, 2, 2, 1};
    folded.thickness = 0.12;
    m.shells.push_back(folded);
    const auto solved = fea::solve_linear_first_order(m);
    ASSERT_FALSE(solved);
    const RunError e = solver_error(solved.error(), m, m.joints.size());
    EXPECT_EQ(e.kind, RunFailure::Invalid);
    // Just the faulty member is listed: "3" and "8" are in the same model and must not appear.
    EXPECT_EQ(e.members, std::vector<std::string>{"7"});
    EXPECT_EQ(e.areas, std::vector<std::string>{"2"});
    EXPECT_NE(e.text.find("rigid end zones"), std::string::npos) << e.text;
    const std::pair<bool, const char*> cases[] = {
        {false,
         "Model analisa tidak dapat dibentuk pada batang 7; area 2. Periksa zona kaku, pelepasan ujung dan "
         "geometri elemen tersebut; rinciannya ada di log."},
        {true,
         "The analysis model cannot be formed at member 7; area 2. Check the rigid end zones, end releases and "
         "geometry of those elements; the details are in the log."},
    };
    for (const auto& [english, body] : cases) {
        SCOPED_TRACE(english);
        set_english(english);
        // The same error gives both languages: the text is put together from the kind and the
        // named elements when it is asked for, not stored in the error.
        EXPECT_EQ(analysis_failure_text(e), body);
    }
    set_english(false);
    // an invalid model that names nothing keeps the general message
    const RunError general = solver_error(fea::AnalysisError::invalid_model({"something"}), m, m.joints.size());
    EXPECT_EQ(general.kind, RunFailure::Failed);
}

// The tip (supports, duplicate joints, the frame mesh) stands only under failures it can mend: a
// mechanism, also one found as a singular stiffness at joints, floors or mesh joints; not under
// members, areas, sections or materials that cannot be formed, which the message names itself.
TEST(App, SupportTipOnlyUnderFailuresItCanMend) {
    // Makes an error of the given kind and lets the row fill in the places it names. Its text is
    // the same in all rows, so the tip cannot depend on the words.
    const auto error = [](RunFailure kind, auto fill) {
        RunError e(kind, "solver words");
        fill(e);
        return e;
    };
    struct Case {
        const char* name;
        RunError e;
        bool tip;
    };
    const auto none = [](RunError&) {};
    // An invalid model alone decides nothing: it takes the tip when joints, floors or mesh joints
    // are named, and loses it when a member, area, section or material is. In the row with both a
    // joint and a member, the member prevails.
    const Case cases[] = {
        {"mechanism", error(RunFailure::Unstable, [](RunError& e) { e.joints = {3}; }), true},
        {"mechanism, no place", error(RunFailure::Unstable, none), true},
        {"singular at a joint", error(RunFailure::Invalid, [](RunError& e) { e.joints = {4}; }), true},
        {"singular at a floor", error(RunFailure::Invalid, [](RunError& e) { e.diaphragms = {"Lantai 2"}; }), true},
        {"singular at mesh joints", error(RunFailure::Invalid, [](RunError& e) { e.mesh_joints = 12; }), true},
        {"rigid zones of a member", error(RunFailure::Invalid, [](RunError& e) { e.members = {"7"}; }), false},
        {"folded area", error(RunFailure::Invalid, [](RunError& e) { e.areas = {"2"}; }), false},
        {"section", error(RunFailure::Invalid, [](RunError& e) { e.sections = {"B30"}; }), false},
        {"material", error(RunFailure::Invalid, [](RunError& e) { e.materials = {"K25"}; }), false},
        {"member beside a joint",
         error(RunFailure::Invalid,
               [](RunError& e) {
                   e.joints = {1};
                   e.members = {"7"};
               }),
         false},
        {"refused", error(RunFailure::Refused, none), false},
        {"not finite", error(RunFailure::NotFinite, none), false},
        {"no mass", error(RunFailure::Failed, [](RunError& e) { e.no_mass = true; }), false},
    };
    Sandbox box;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        App app = app_new({nullptr, std::nullopt, box.path(), 0});
        // The error goes the way of a failed run, so the flag is checked where the message window
        // reads it and not in a helper.
        finish_analysis(app.results, app.ws, app.session, fea::fail(c.e));
        ASSERT_TRUE(app.session.message);
        EXPECT_EQ(app.session.message->support_tip, c.tip);
    }
}

namespace {

// Member records with the given ratios: concrete beams, concrete columns, steel, timber; each
// its own frame, with the per-frame ratio list the design run keeps beside the records.
DesignResults design_of(std::vector<double> beams, std::vector<double> columns, std::vector<double> steel,
                        std::vector<double> timber) {
    DesignResults d;
    // The list's type is left open because the four lists hold different record types; the lambda
    // needs just their ratio and frame.
    const auto add = [&d](auto& list, const std::vector<double>& ratios) {
        for (const double r : ratios) {
            auto& rec = list.emplace_back();
            rec.ratio = r;
            // Read before the push below, so a record's frame is the index of its ratio in the
            // common list. With beams {1.2, NaN}, a column 0.9 and steel 1.01, the frames are 0,
            // 1, 2 and 3.
            rec.frame = d.ratios.size();
            d.ratios.push_back(r);
        }
    };
    add(d.beams, beams);
    add(d.columns, columns);
    add(d.steel, steel);
    add(d.timber, timber);
    // Comes last because it reads the filled lists. It is a snapshot: a record added afterwards is
    // not in it until it is computed again.
    d.failing = failing_records(Project{}, d, {});
    return d;
}

}  // namespace

TEST(App, DesignOutcomeCountsFailingMembers) {
    Sandbox box;
    const double nan = std::nan("");
    DesignResults slab_fails = design_of({0.5}, {}, {}, {});
    slab_fails.slabs.emplace_back().ratio = 1.3;
    // Computed again, since design_of made the list before the slab was added and knew nothing of
    // it.
    slab_fails.failing = failing_records(Project{}, slab_fails, {});
    struct Case {
        const char* name;
        DesignResults d;
        bool failing_open, steel_form;
        const char* line;
    };
    // A ratio of exactly 1.0 passes and 1.01 fails; NaN counts as neither and is left out of the
    // tally. The steel form opens for the design made of steel records alone and stays closed when
    // a beam fails beside a steel member.
    const Case cases[] = {
        {"all pass", design_of({0.5}, {1.0}, {}, {0.2}), false, false,
         "Analisa + desain selesai: semua elemen memenuhi"},
        {"two fail, NaN not counted", design_of({1.2, nan}, {0.9}, {1.01}, {}), true, false,
         "Analisa + desain selesai: desain belum lulus — 1 balok, 1 batang baja"},
        {"steel only", design_of({}, {}, {0.7, 1.5}, {}), true, true,
         "Analisa + desain selesai: desain belum lulus — 1 batang baja"},
        {"only a slab fails", slab_fails, true, false, "Analisa + desain selesai: desain belum lulus — 1 pelat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        App app = app_new({nullptr, std::nullopt, box.path(), 0});
        // Switched off first, so that the check after the run shows the outcome turning it on.
        app.ws.display.solid_view = false;
        app.results.design = c.d;  // no analysis, no checklist: the element texts alone
        finish_analyse_and_design(app);
        EXPECT_TRUE(app.win.design_results.open);
        EXPECT_EQ(app.win.failing.open, c.failing_open);
        EXPECT_EQ(app.win.design_results.design_steel_form, c.steel_form);
        EXPECT_TRUE(app.ws.display.solid_view);
        EXPECT_TRUE(app.ws.pass_fail_colours);
        EXPECT_EQ(notification_texts(app), std::vector<std::string>{c.line});
    }
    set_english(true);
    App app = app_new({nullptr, std::nullopt, box.path(), 0});
    // The language has to be set again after app_new, as the notification is worded when
    // finish_analyse_and_design runs.
    set_english(true);
    app.results.design = design_of({2.0}, {}, {}, {});
    finish_analyse_and_design(app);
    EXPECT_EQ(notification_texts(app), std::vector<std::string>{"Analysis + design done: the design fails — 1 beams"});
}

// A checklist row that fails is named beside the element text, and the failing window opens
// even when every element passes: the two-storey frame has no combinations (§2.3.1 fails).
TEST(App, DesignOutcomeNamesFailingGlobalChecks) {
    Sandbox box;
    App app = app_with(two_storey());
    // Empty, but present: the checklist has no rows without an analysis.
    app.results.analysis = AnalysisOutput{};
    app.results.design = design_of({0.5}, {}, {}, {});
    // the design run's list with the checklist of these results
    app.results.design->failing =
        failing_records(app.doc.project, *app.results.design, compliance_checklist(app.doc, app.results));
    finish_analyse_and_design(app);
    // The single beam has a ratio of 0.5 and passes, so the window can have opened for the
    // checklist row alone.
    EXPECT_TRUE(app.win.failing.open);
    EXPECT_EQ(notification_texts(app),
              std::vector<std::string>{"Analisa + desain selesai: desain belum lulus — 1 butir checklist"});
}

// ---------------------------------------------------------------- new project, undo, recent

TEST(App, AxisLabels) {
    struct Case {
        int axis;
        std::size_t i;
        const char* want;
    };
    // Letters count without a zero: 26 labels of one letter and 676 of two fill the indices 0 to
    // 701, so 701 is ZZ and 702 starts with AAA. Levels have a name of their own at index 0 and
    // are numbered i + 1 above it, so index 1 is "Lantai 2".
    const Case cases[] = {
        {0, 0, "1"},       {0, 11, "12"}, {1, 0, "A"},    {1, 25, "Z"},    {1, 26, "AA"},          {1, 27, "AB"},
        {1, 51, "AZ"},     {1, 52, "BA"}, {1, 701, "ZZ"}, {1, 702, "AAA"}, {2, 0, "Lantai Dasar"}, {2, 1, "Lantai 2"},
        {2, 3, "Lantai 4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(axis_label(c.axis, c.i), c.want);
    }
}

// Four joints on two storeys (z 0 and 3), two columns, one beam and one slab on the upper joints.
Project two_storey_bits() {
    Project p;
    // The indices matter to the tests below: joints 0 and 1 are at z 0, joints 2, 3 and 4 at z 3.
    for (const Vec3 v : {Vec3{0, 0, 0}, Vec3{5, 0, 0}, Vec3{0, 0, 3}, Vec3{5, 0, 3}, Vec3{5, 4, 3}})
        p.joints.push_back({v, {}, {}, {}});
    // The two columns come first as frames 0 and 1, the beam is frame 2; columns run upward from
    // joint i to joint j.
    p.frames.push_back({0, 2});
    p.frames.push_back({1, 3});
    p.frames.push_back({2, 3});
    PArea a;
    a.joints = {2, 3, 4};
    p.areas.push_back(a);
    return p;
}

TEST(App, DeleteSelectionUsesMasksTakenBeforeDeleting) {
    Sandbox box;
    struct Case {
        const char* name;
        Selection sel;
        std::size_t joints, frames, areas;
    };
    // The numbers are what is left of 5 joints, 3 frames and 1 area. Removing joint 3 takes the
    // frames 1 → 3 and 2 → 3 and the area on 2, 3, 4 with it, which leaves 4, 1 and 0.
    const Case cases[] = {
        {"nothing selected: no checkpoint", {}, 5, 3, 1},
        // joint 3 goes with the second column, the beam and the slab that use it
        {"one joint", {{3}, {}, {}}, 4, 1, 0},
        // frame 0 and the area: joints stay, frame indices are those before deleting
        {"frame and area", {{}, {0, 2}, {0}}, 5, 1, 0},
        {"index beyond the list is ignored", {{}, {7}, {}}, 5, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        App app = app_new({nullptr, std::nullopt, box.path(), 0});
        app.doc.project = two_storey_bits();
        app.ws.selection = c.sel;
        app.results.analysis = AnalysisOutput{};
        // Tells whether the selection held something, not whether something was deleted: the index
        // 7 beyond the list still counts, and a checkpoint is taken although the lists stay the
        // same.
        const bool any = !c.sel.joints.empty() || !c.sel.frames.empty() || !c.sel.areas.empty();
        delete_selection(app.doc, app.results, app.ws);
        EXPECT_EQ(app.doc.project.joints.size(), c.joints);
        EXPECT_EQ(app.doc.project.frames.size(), c.frames);
        EXPECT_EQ(app.doc.project.areas.size(), c.areas);
        EXPECT_TRUE(app.ws.selection.joints.empty() && app.ws.selection.frames.empty() &&
                    app.ws.selection.areas.empty());
        EXPECT_EQ(app.doc.history.undo_stack.size(), any ? 1u : 0u);
        // Taking the checkpoint drops the analysis. With an empty selection no checkpoint is
        // taken, so the results stay.
        EXPECT_EQ(app.results.analysis.has_value(), !any);
        if (any) {
            // The deletion is one step: a single undo brings back the frames of all kinds of
            // removal, also those that went because of a joint.
            undo(app);
            EXPECT_EQ(app.doc.project.frames.size(), 3u);
        }
    }
    // the frame left after deleting frames 0 and 2 is the second column, joints 1 → 3
    App app = app_new({nullptr, std::nullopt, box.path(), 0});
    app.doc.project = two_storey_bits();
    // Deleting one by one from the front would move the beam from index 2 to 1 once frame 0 is
    // gone, and index 2 would then miss it. Marking first and deleting afterwards leaves exactly
    // the second column.
    app.ws.selection.frames = {0, 2};
    delete_selection(app.doc, app.results, app.ws);
    ASSERT_EQ(app.doc.project.frames.size(), 1u);
    EXPECT_EQ(app.doc.project.frames[0].i, 1u);
    EXPECT_EQ(app.doc.project.frames[0].j, 3u);
}

TEST(App, LevelPlanPicksOrMakesAPlanPane) {
    Sandbox box;
    struct Case {
        const char* name;
        std::uint32_t panes, active;
        std::array<ViewKind, 4> kinds;
        double z;
        std::uint32_t panes_after, target;
        // The expected index into the levels, 0 for z 0 and 1 for z 3. The value 9 is no level: it
        // is set before the call, so finding it afterwards means that the view was not touched.
        std::size_t plane;
    };
    using K = ViewKind;
    // A height is matched with a tolerance, so 0.0004 is the level at 0, while 1.5 matches none. A
    // plan pane that is visible is reused; otherwise the active pane becomes the plan. An active
    // index of 5 with two panes is brought down to the last one, 1.
    const Case cases[] = {
        {"single 3D pane splits", 1, 0, {K::ThreeD, K::ThreeD, K::ThreeD, K::ThreeD}, 3.0, 2, 0, 1},
        {"plan pane found", 3, 0, {K::ThreeD, K::ElevXZ, K::PlanXY, K::ThreeD}, 0.0004, 3, 2, 0},
        {"plan beyond the pane count not used", 2, 5, {K::ThreeD, K::ElevXZ, K::PlanXY, K::ThreeD}, 3.0, 2, 1, 1},
        {"no level there", 1, 0, {K::ThreeD, K::ThreeD, K::ThreeD, K::ThreeD}, 1.5, 1, 0, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        App app = app_new({nullptr, std::nullopt, box.path(), 0});
        app.doc.project = two_storey_bits();
        app.ws.pane_count = c.panes;
        app.ws.active_pane = c.active;
        for (std::size_t k = 0; k < 4; ++k) {
            app.ws.views[k].kind = c.kinds[k];
            app.ws.views[k].plane = 9;
            // Set to the opposite of what the call should leave behind, as is show_all_planes
            // below it.
            app.ws.views[k].fit_pending = false;
            app.ws.views[k].show_all_planes = true;
        }
        // An unusual angle that identifies the first view, so that it can be found again when the
        // single pane is split.
        app.ws.views[0].yaw = 1.25;
        show_level_plan(app.doc, app.ws, c.z);
        EXPECT_EQ(app.ws.pane_count, c.panes_after);
        const View& v = app.ws.views[c.target];
        EXPECT_EQ(v.plane, c.plane);
        // Without a level at that height the call leaves the pane count and the view alone, and
        // the remaining checks do not apply.
        if (c.plane == 9) {
            EXPECT_EQ(v.kind, K::ThreeD);
            continue;
        }
        EXPECT_EQ(app.ws.active_pane, c.target);
        EXPECT_EQ(v.kind, K::PlanXY);
        EXPECT_FALSE(v.show_all_planes);
        EXPECT_TRUE(v.fit_pending);
        if (c.panes == 1) {  // the former 3D view moved to pane 1
            EXPECT_EQ(app.ws.views[1].kind, K::ThreeD);
            EXPECT_EQ(app.ws.views[1].yaw, 1.25);
            EXPECT_TRUE(app.ws.views[1].fit_pending);
            // The former 3D camera was a perspective one; the plan in its place has to be
            // orthographic.
            EXPECT_TRUE(v.ortho);
        }
    }
}

TEST(App, NewProjectBuildsTheGridRowsAndUndoes) {
    Sandbox box;
    App app = app_new({nullptr, std::nullopt, box.path(), 0});
    app.doc.project = new_project();  // one joint in place of the sample
    // Filled by position. The first field is the project name, which a new project replaces; the
    // remaining ones, down to the paper number at the end, describe the firm and site and are
    // checked to carry over by samples.
    app.doc.project.info = {"Gedung A", "Bandung", "PT X",       "Ir. Y",   "123", "CV Z",
                            "Ir. W",    "Bandung", "2026-01-01", "catatan", 2};
    app.doc.project.joints.push_back({});
    app.ws.selection.joints.insert(0);
    // Results, a results view and a selection exist beforehand, because a new project has to leave
    // none of them pointing into the old model.
    app.results.analysis = AnalysisOutput{};
    app.ws.view_mode = ViewMode::Results;
    app.ws.views[1].fit_pending = false;

    // Takes a checkpoint before it replaces the project, which makes the change of project an
    // ordinary step that undo can take back.
    start_new_project(app);
    EXPECT_EQ(app.doc.project.info.name, "Proyek baru");
    EXPECT_EQ(app.doc.project.info.location, "Bandung");
    EXPECT_EQ(app.doc.project.info.notes, "catatan");
    EXPECT_EQ(app.doc.project.info.paper, 2);
    EXPECT_TRUE(app.doc.project.joints.empty());
    EXPECT_TRUE(app.ws.selection.joints.empty());
    EXPECT_FALSE(app.results.analysis);
    EXPECT_EQ(app.ws.view_mode, ViewMode::Model);
    EXPECT_TRUE(app.ws.views[1].fit_pending);
    EXPECT_TRUE(app.win.grid.open);
    // Compared as a number because the mode is an enum class.
    EXPECT_EQ(std::uint8_t(app.win.grid.grid_step_mode), 1);
    EXPECT_TRUE(app.win.grid.grid_rows_loaded);

    struct Row {
        const char* name;
        double at;
    };
    // Positions, not spacings: four spans of 6 m give five lines up to 24, three give four lines
    // up to 18, and levels rise by 4 m.
    const std::vector<Row> x = {{"1", 0}, {"2", 6}, {"3", 12}, {"4", 18}, {"5", 24}};
    const std::vector<Row> y = {{"A", 0}, {"B", 6}, {"C", 12}, {"D", 18}};
    const std::vector<Row> z = {{"Lantai Dasar", 0}, {"Lantai 2", 4}, {"Lantai 3", 8}, {"Lantai 4", 12}};
    // Pairs of what the grid window holds and what is expected, by pointer, so that one loop
    // covers the three lists without copying them.
    const std::pair<const std::vector<GridEditRow>*, const std::vector<Row>*> lists[] = {
        {&app.win.grid.grid_x_rows, &x}, {&app.win.grid.grid_y_rows, &y}, {&app.win.grid.level_edit_rows, &z}};
    for (const auto& [got, want] : lists) {
        // A fatal check, since the loop below indexes both lists by the expected length.
        ASSERT_EQ(got->size(), want->size());
        for (std::size_t k = 0; k < want->size(); ++k) {
            SCOPED_TRACE((*want)[k].name);
            EXPECT_EQ((*got)[k].name, (*want)[k].name);
            EXPECT_DOUBLE_EQ((*got)[k].value, (*want)[k].at);
            EXPECT_FALSE((*got)[k].loaded);
        }
    }

    // The checkpoint holds the project and not the selection: the joint returns, but it is not
    // selected again.
    undo(app);
    EXPECT_EQ(app.doc.project.info.name, "Gedung A");
    EXPECT_EQ(app.doc.project.joints.size(), 1u);
    EXPECT_TRUE(app.ws.selection.joints.empty());
    redo(app);
    EXPECT_EQ(app.doc.project.info.name, "Proyek baru");
    // With an empty redo stack the call changes nothing, and in particular adds nothing to the
    // undo stack, which still holds the one step.
    redo(app);  // nothing left to redo
    EXPECT_EQ(app.doc.project.info.name, "Proyek baru");
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
}

TEST(App, CheckpointDropsResultsOnlyWhenAnalysed) {
    struct Case {
        const char* name;
        bool analysed;
        bool designed;
        ViewMode view;
        bool keep;
        bool analysis_after;
        bool design_after;
        ViewMode view_after;
    };
    // With an analysis present, the checkpoint drops analysis and design together and leaves the
    // results view for the model view; the loads view stays. Without an analysis, design and view
    // are not touched. The variant that keeps results is for edits that do not affect them, and
    // leaves all three.
    const Case cases[] = {
        {"results view", true, true, ViewMode::Results, false, false, false, ViewMode::Model},
        {"loads view", true, true, ViewMode::Loads, false, false, false, ViewMode::Loads},
        {"no analysis", false, true, ViewMode::Results, false, false, true, ViewMode::Results},
        {"keep results", true, true, ViewMode::Results, true, true, true, ViewMode::Results},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        App app;
        // A step that could be redone before the edit. Both kinds of checkpoint must clear it, as
        // redoing it would bring back a project that no longer follows from the current one.
        app.doc.history.redo_stack.push_back(Project{});
        if (c.analysed) app.results.analysis = AnalysisOutput{};
        if (c.designed) app.results.design = DesignResults{};
        app.ws.view_mode = c.view;
        if (c.keep)
            push_undo_keep_results(app.doc);
        else
            push_undo(app.doc, app.results, app.ws);
        EXPECT_EQ(app.results.analysis.has_value(), c.analysis_after);
        EXPECT_EQ(app.results.design.has_value(), c.design_after);
        EXPECT_EQ(app.ws.view_mode, c.view_after);
        EXPECT_TRUE(app.doc.history.redo_stack.empty());
        EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    }
}

TEST(App, SelectAllTakesEveryObject) {
    Sandbox box;
    App app = app_new({nullptr, std::nullopt, box.path(), 0});
    // Cuts the sample building's lists to small known lengths. The selection is made of indices,
    // so the lengths are what counts and not the objects left in them.
    app.doc.project.joints.resize(3);
    app.doc.project.frames.resize(2);
    app.doc.project.areas.resize(1);
    select_all(app.doc.project, app.ws.selection);
    EXPECT_EQ(app.ws.selection.joints, (std::set<std::size_t>{0, 1, 2}));
    EXPECT_EQ(app.ws.selection.frames, (std::set<std::size_t>{0, 1}));
    EXPECT_EQ(app.ws.selection.areas, (std::set<std::size_t>{0}));
}

TEST(App, RememberRecentMovesToTheFrontAndKeepsEight) {
    Sandbox box;
    App app = app_new({nullptr, std::nullopt, box.path(), 0});
    app.doc.recent_files = {"/1", "/2", "/3", "/4"};
    // The file is already third in the list, so it moves to the front and is not listed twice.
    remember_recent(app.doc, "/3");
    EXPECT_EQ(app.doc.recent_files, (std::vector<std::string>{"/3", "/1", "/2", "/4"}));
    app.doc.recent_files = {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"};
    // A ninth name in a full list pushes out the last one, "/8".
    remember_recent(app.doc, "/9");
    EXPECT_EQ(app.doc.recent_files, (std::vector<std::string>{"/9", "/1", "/2", "/3", "/4", "/5", "/6", "/7"}));
    // The byte 0xFF does not occur in UTF-8. It is replaced by the replacement character, three
    // bytes long, so that the list stays valid text for the store and the screen.
    remember_recent(app.doc, fs::path(std::string("/bad\xff.tvq")));
    EXPECT_EQ(app.doc.recent_files.front(), "/bad\xEF\xBF\xBD.tvq");
}

// ---------------------------------------------------------------- recovery prompt and notice

TEST(App, RecoveryPromptButtons) {
    Sandbox box;
    App app = app_new({nullptr, std::nullopt, box.path(), 0});
    // A name that tells the recovered project from a new one in both branches below.
    app.doc.project.info.name = "Pulihan";
    app.session.recovery_prompt = true;
    app.session.clock = 2.0;
    // Keeping works on the session alone: the recovered project is already the document, so the
    // prompt closes and a reminder to save is added. The reminder ends four seconds after the
    // clock's 2.0.
    recovery_keep(app.session);
    EXPECT_FALSE(app.session.recovery_prompt);
    EXPECT_EQ(app.doc.project.info.name, "Pulihan");
    ASSERT_EQ(app.session.notifications.size(), 1u);
    EXPECT_EQ(app.session.notifications[0].text,
              "Proyek dipulihkan dari autosave. Simpan segera dengan File → Simpan.");
    EXPECT_EQ(app.session.notifications[0].expires_at, 6.0);

    app.session.recovery_prompt = true;
    // Starting anew goes through the same step as the new project command, with its checkpoint, so
    // a recovery turned down by mistake can be brought back by undo.
    recovery_start_new(app);
    EXPECT_FALSE(app.session.recovery_prompt);
    EXPECT_EQ(app.doc.project.info.name, "Proyek baru");
    undo(app);
    EXPECT_EQ(app.doc.project.info.name, "Pulihan");
}

TEST(App, PromptTextsInBothLanguages) {
    set_english(false);
    // The texts are made in the language of the moment and returned by value. They do not follow a
    // later switch, which is why both are fetched again after it.
    auto r = recovery_texts();
    auto n = notice_texts();
    EXPECT_EQ(r.title, "↺ Pemulihan proyek");
    EXPECT_EQ(r.keep_button, "✔ Pakai hasil pulihan");
    EXPECT_EQ(r.new_button, "Mulai proyek baru");
    EXPECT_EQ(r.line2, "Proyek dari autosave terakhir sudah dimuat. Pakai hasil pulihan ini?");
    EXPECT_EQ(n.title, "Pernyataan penting");
    EXPECT_EQ(n.heading, "Tavik — STRUCTURAL ANALYSIS & DESIGN");
    EXPECT_EQ(n.button, "Saya mengerti");
    // A search from the back limited to position 0 tests for a prefix, so the rest of the notice
    // can be reworded without a change here.
    EXPECT_EQ(n.body.rfind("Hasil analisis dan desain adalah alat bantu.", 0), 0u);
    set_english(true);
    r = recovery_texts();
    n = notice_texts();
    EXPECT_EQ(r.title, "↺ Project recovery");
    EXPECT_EQ(r.line1, "The previous session did not close normally.");
    EXPECT_EQ(r.line2, "The last autosave was loaded. Keep it?");
    EXPECT_EQ(r.keep_button, "✔ Keep recovered project");
    EXPECT_EQ(r.new_button, "Start a new project");
    EXPECT_EQ(n.title, "Important notice");
    EXPECT_EQ(n.button, "I understand");
    EXPECT_EQ(n.body.rfind("Analysis and design results are an aid.", 0), 0u);
    // The language is process-wide and would otherwise stay English for the tests that follow in
    // the same process.
    set_english(false);

    App app;
    acknowledge_notice(app.session);
    EXPECT_TRUE(app.session.notice_acknowledged);
}

TEST(App, ComplianceChecklistKeptUntilTheProjectOrResultsChange) {
    App app = app_with(two_storey());
    EXPECT_TRUE(compliance_checklist(app.doc, app.results).empty());  // nothing without an analysis
    app.results.analysis = output_of({"D"}, {1e-9});
    // The function returns a reference to a list kept with the results. The address is used right
    // away, because a later call may rebuild the list.
    const auto* first = &compliance_checklist(app.doc, app.results);
    ASSERT_FALSE(first->empty());
    // Asks for the list anew at each call and picks the row by its title. Info stands for "row not
    // found", which differs from both verdicts expected below, so a renamed title fails the
    // checks.
    const auto crack = [&] {
        for (const ComplianceItem& r : compliance_checklist(app.doc, app.results))
            if (r.title == "Kekakuan penampang retak pada analisis") return r.verdict;
        return ComplianceVerdict::Info;
    };
    EXPECT_EQ(crack(), ComplianceVerdict::Pass);
    // Full stiffness for beams, with no reduction for cracking, which the row must object to. The
    // value is written directly, so the revision does not move yet.
    app.doc.project.design.crack_beam = 1.0;
    EXPECT_EQ(crack(), ComplianceVerdict::Pass);  // same revision: the kept list
    // The revision is the key of the kept list: code that changes the project without a checkpoint
    // has to call this, or the checklist goes on showing the verdicts of the old values.
    touch_project(app.doc);
    EXPECT_EQ(crack(), ComplianceVerdict::ActionNeeded);
    // design results arriving rebuild it with the design rows
    app.results.design = DesignResults{};
    const auto& designed = compliance_checklist(app.doc, app.results);
    // The last row is one that comes with the design results, so finding it at the end shows that
    // the list was rebuilt although the project's revision is the same.
    EXPECT_EQ(designed.back().title, "Selimut beton & kondisi lingkungan");
}

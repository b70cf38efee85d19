// Every reader of an outside file refuses by naming the file, the place in it (a line, an entity,
// a record and field path) and the reason, in the screen's language: one row per reader and kind
// of damage, each on a small input, as the user is shown it.
#include "app/frame_update.hpp"
#include "app/menus.hpp"
#include "app/wizard_window.hpp"
#include "io/json.hpp"
#include "io/project_io.hpp"
#include "platform/platform.hpp"

#include "fixtures/app_fixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

using namespace tavik;
using namespace tavik::fixture;

namespace fs = std::filesystem;

namespace {

// Binary mode writes the line ends as given, so the byte counts inside a session store stay right.
// The temporary stream closes at the end of the statement, so the file is complete before a reader
// opens it.
void put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// `text` with its one `from` made `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // Only the first occurrence is changed. If there is none the test fails here, but the text
    // comes back untouched, because replace at npos would throw.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The message window and the notifications: what the user reads.
std::string shown_texts(const App& app) {
    // Message and notices are joined, so a case need not say which of the two its reader uses.
    std::string out;
    if (app.session.message) out += app.session.message->title + "\n" + app.session.message->body + "\n";
    for (const std::string& t : notification_texts(app)) out += t + "\n";
    return out;
}

// The two-storey frame's project text with the first frame's end i written `value`.
std::string project_with_frame_end(Json value) {
    // The value goes into the written tree and not into the Project, so that even a fraction such
    // as 1.5 can stand where the reader expects a whole index.
    Json tree = project_to_value(two_storey()).value();
    tree.object().find("frames")->array()[0].object().insert("i", std::move(value));
    return write_json_compact(tree);
}

// A one-beam IFC file in metres; `placement` is line 8, the beam's axis placement.
std::string ifc_beam(const std::string& unit, const std::string& placement) {
    return "ISO-10303-21;\nDATA;\n"
           "#1=IFCPROJECT('p',$,'P',$,$,$,$,$,#2);\n"
           "#2=IFCUNITASSIGNMENT((#3));\n"
           "#3=" +
           unit +
           ";\n"
           "#4=IFCBEAM('b',$,'B1',$,$,#5,#8,$);\n"
           "#5=IFCLOCALPLACEMENT($,#6);\n" +
           placement +
           "\n"
           "#7=IFCCARTESIANPOINT((0.,0.,0.));\n"
           "#8=IFCPRODUCTDEFINITIONSHAPE($,$,(#9));\n"
           "#9=IFCSHAPEREPRESENTATION($,'Axis','Curve3D',(#10));\n"
           "#10=IFCPOLYLINE((#7,#11));\n"
           "#11=IFCCARTESIANPOINT((6.,0.,0.));\n"
           "ENDSEC;\nEND-ISO-10303-21;\n";
}
// The sound unit and placement. An IFC case swaps out one of them, or edits one reference with
// replaced(), so that a single fault is left to report.
const std::string k_metre = "IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.)";
const std::string k_axis = "#6=IFCAXIS2PLACEMENT3D(#7,$,$);";

}  // namespace

TEST(ReaderRefusals, NameTheFileThePlaceAndTheReason) {
    Sandbox sb;
    const fs::path dir = sb.path();
    // a session store: its entries as the program writes them
    SessionStore good;
    session_set(good, k_key_clean_exit, "1");
    session_set(good, k_key_project, write_project_compact(two_storey()).value());
    session_set(good, k_key_recent, "/p/a.tvq");
    const std::string store = write_session(good);

    // The file's damage acted out in the application; `file` is what names the file.
    struct Case {
        const char* name;
        std::function<void(App&)> act;
        std::string file;
        // Fragments to be found anywhere in the shown text, one pair for the place and one for the
        // reason, each in Indonesian and English. A place such as "#20" is the same in both.
        const char *place_id, *place_en;
        const char *reason_id, *reason_en;
    };
    // Queues the text as a chosen file and processes it at once. Nothing is read from disk: the
    // path under /x only gives the message a name. The action runs once per language, so `text` is
    // copied into the queue and not moved, or the second run would get an empty file.
    const auto queued = [](const char* name, std::string text, FileKind kind) {
        return [name, text = std::move(text), kind](App& a) {
            a.doc.dialog_queue.push_back({name, text, kind, {}, fs::path("/x") / name});
            process_pending_files(a);
        };
    };
    // A recent file is opened by its path alone, so this one has to exist on disk.
    const auto recent = [dir](const char* name, std::string text) {
        return [dir, name, text = std::move(text)](App& a) {
            put(dir / name, text);
            open_recent_file(a.doc, a.session, (dir / name).string());
            process_pending_files(a);
        };
    };
    // Acts out a start with a damaged store. The ASSERT leaves only this lambda, so the checks in
    // the loop below still run. The file named by `kept` is removed, so the run in the other
    // language starts without it.
    const auto started = [dir](std::string text) {
        return [dir, text = std::move(text)](App& a) {
            put(dir / "session.tvs", text);
            const SessionLoad loaded = open_session(dir / "session.tvs", 0);
            ASSERT_TRUE(loaded.fault);
            show_store_fault(a.session, *loaded.fault);
            fs::remove(loaded.fault->kept);
        };
    };
    // The drawing goes straight into the wizard's state, and generating is requested as its button
    // would. With a scale of 1.0 the drawing's numbers count as metres.
    const auto wizard_dxf = [](const char* name, std::string text) {
        return [name, text = std::move(text)](App& a) {
            a.win.wizard.wizard_kind = StructureKind::DxfImport;
            a.win.wizard.wizard.dxf_text = text;
            a.win.wizard.wizard.dxf_scale = 1.0;
            a.win.wizard.wizard_dxf_name = name;
            apply_wizard_requests(a, {.generate = true});
        };
    };
    const std::string far_line = "0\nLINE\n10\n0\n20\n0\n30\n0\n11\n2e7\n21\n0\n31\n0\n0\nEOF\n";
    const Case cases[] = {
        // the project file
        {"project: a record value of the wrong kind",
         queued("gedung.tvq", project_with_frame_end(Json(1.5)), FileKind::Project), "/x/gedung.tvq", "frames[0].i",
         "frames[0].i", "jenis nilai salah: bilangan pecahan `1.5`",
         "invalid type: floating point `1.5`, expected usize"},
        {"project: an index past its list",
         queued("gedung.tvq", project_with_frame_end(Json(std::uint64_t(99))), FileKind::Project), "/x/gedung.tvq",
         "frames[0].i", "frames[0].i", "joint 99 tidak ada", "joint 99 does not exist"},
        {"project: cut short", queued("gedung.tvq", "{\"version\": 3,", FileKind::Project), "/x/gedung.tvq",
         "pada baris 1 kolom 14", "at line 1 column 14", "berkas berakhir", "EOF while parsing"},
        // a recent file: the same reader, named by its path
        {"recent file: a record of the wrong kind", recent("lama.tvq", "{\"version\": 3, \"joints\": 5}"),
         (dir / "lama.tvq").string(), "joints", "joints", "jenis nilai salah: bilangan bulat `5`, seharusnya daftar",
         "invalid type: integer `5`, expected a sequence"},
        // the session store at start, and opened as a file
        {"session store: an entry cut off", started(store.substr(0, store.size() - 30)), (dir / "session.tvs").string(),
         "(baris 5)", "(line 5)", "isi entri \"project\" terpotong", "the value of entry \"project\" is cut off"},
        {"session store: an entry given twice", started(store + "project\n2\n{}\n"), (dir / "session.tvs").string(),
         "(baris 11)", "(line 11)", "entri \"project\" muncul lebih dari sekali",
         "entry \"project\" appears more than once"},
        {"session store: another version", started("tavik-session 2\nclean_exit\n1\n1\n"),
         (dir / "session.tvs").string(), "(baris 1)", "(line 1)", "berkas sesi dari versi Tavik lain",
         "a session store of another Tavik version"},
        {"session store opened as a file: a length that is no number",
         queued("sesi.tvs", "tavik-session 1\nclean_exit\n1\n1\nproject\nx\n{}\n", FileKind::Project), "/x/sesi.tvs",
         "(baris 5)", "(line 5)", "panjang entri \"project\" bukan angka",
         "the length of entry \"project\" is not a number"},
        // IFC
        {"IFC: a statement without =",
         queued("m.ifc", ifc_beam(k_metre, "#6 IFCAXIS2PLACEMENT3D(#7,$,$);"), FileKind::Ifc), "m.ifc", "Baris 8",
         "Line 8", "pernyataan tanpa \"=\"", "a statement without \"=\""},
        {"IFC: a direction that is not there",
         queued("m.ifc", ifc_beam(k_metre, "#6=IFCAXIS2PLACEMENT3D(#7,#20,$);"), FileKind::Ifc), "m.ifc", "#20", "#20",
         "tidak ditemukan pada file IFC ini (dirujuk IFCAXIS2PLACEMENT3D #6, baris 8)",
         "is not found in this IFC file (referred to by IFCAXIS2PLACEMENT3D #6, line 8)"},
        {"IFC: a placement of a kind not read",
         queued("m.ifc", ifc_beam(k_metre, "#6=IFCAXIS2PLACEMENT2D(#7,$);"), FileKind::Ifc), "m.ifc", "(#6, baris 8)",
         "(#6, line 8)", "pada file IFC ini tidak didukung", "of this IFC file is not supported"},
        {"IFC: a placement that is no reference",
         queued("m.ifc", replaced(ifc_beam(k_metre, k_axis), "$,$,#5,#8", "$,$,'x',#8"), FileKind::Ifc), "m.ifc",
         "(dirujuk IFCBEAM #4, baris 6)", "(referred to by IFCBEAM #4, line 6)", "bukan rujukan entitas",
         "is no instance reference"},
        {"IFC: a unit list without a length unit",
         queued("m.ifc", ifc_beam("IFCSIUNIT(*,.MASSUNIT.,.KILO.,.GRAM.)", k_axis), FileKind::Ifc), "m.ifc",
         "IFCUNITASSIGNMENT (#2, baris 4)", "IFCUNITASSIGNMENT (#2, line 4)", "tidak memuat satuan panjang",
         "holds no length unit"},
        {"IFC: a placement chain around itself",
         queued("m.ifc", replaced(ifc_beam(k_metre, k_axis), "IFCLOCALPLACEMENT($,#6)", "IFCLOCALPLACEMENT(#5,#6)"),
                FileKind::Ifc),
         "m.ifc", "IFCLOCALPLACEMENT (#5, baris 7)", "IFCLOCALPLACEMENT (#5, line 7)", "melingkar", "is circular"},
        // ETABS and SAP2000 texts
        {".e2k: a story named twice",
         queued("m.e2k", "UNITS \"KN\" \"M\" \"C\"\nSTORY \"S1\" HEIGHT 4\nSTORY \"S1\" HEIGHT 2\n",
                FileKind::TextModel),
         "m.e2k", "Baris 3", "Line 3", "sudah didefinisikan di baris 2", "is already defined on line 2"},
        {".s2k: a length unit not known",
         queued("m.s2k", "CurrUnits=\"KN, fur, C\"\nJoint=1 XorR=0 Y=0 Z=0\n", FileKind::TextModel), "m.s2k", "Baris 1",
         "Line 1", "satuan panjang \"fur\" tidak didukung", "the length unit \"fur\" is not supported"},
        {".s2k: its only member to a missing joint",
         queued("m.s2k", "CurrUnits=\"KN, m, C\"\nJoint=1 XorR=0 Y=0 Z=0\nFrame=1 JointI=1 JointJ=9\n",
                FileKind::TextModel),
         "m.s2k", "Baris 3", "Line 3", "titik \"9\" tidak ada", "point \"9\" does not exist"},
        // the steel library
        {"steel library: a number out of range",
         queued("lib.json", "{\"profil\": [{\"A\": 1e999}]}", FileKind::SteelLibrary), "lib.json", "pada baris 1 kolom",
         "at line 1 column", "angka di luar rentang", "number out of range"},
        {"steel library: its only profile refused",
         queued("lib.json",
                R"({"profil": [{"nama": "X", "dim": {"h": 100, "b": 50}, "A": 9000, "Ix": 2e6, "Iy": 4e5}]})",
                FileKind::SteelLibrary),
         "lib.json", "profil nomor 1", "profile number 1", "A = 9000 mm² lebih besar dari luas garis luarnya",
         "A = 9000 mm² larger than the area of its outline"},
        {"steel library: no list of profiles", queued("lib.json", "{\"daftar\": []}", FileKind::SteelLibrary),
         "lib.json", "'profil'", "'profil'", "format tidak dikenali", "format not recognised"},
        // the DXF drawing of the structure wizard: what it refuses is the whole drawing's
        {"DXF: every segment beyond the plausible coordinates", wizard_dxf("denah.dxf", far_line), "denah.dxf",
         "yang pertama di baris 2", "the first on line 2", "di luar ±1e7 m", "beyond ±1e7 m"},
    };
    for (const Case& c : cases)
        for (const bool english : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (english ? ", English" : ", Indonesian"));
            // A new application for each row and language, so no message or notice of an earlier
            // refusal can satisfy the searches below.
            App app = app_with(two_storey());
            // The language must be set before the action, because the texts are composed while it
            // runs. It goes back to Indonesian right after, so a failed check cannot leave English
            // on for what follows.
            set_english(english);
            c.act(app);
            set_english(false);
            const std::string shown = shown_texts(app);
            EXPECT_NE(shown.find(c.file), std::string::npos) << shown;
            EXPECT_NE(shown.find(english ? c.place_en : c.place_id), std::string::npos) << shown;
            EXPECT_NE(shown.find(english ? c.reason_en : c.reason_id), std::string::npos) << shown;
            // A refused file must not replace or empty the open project; the number of frames is
            // compared with a newly built one.
            EXPECT_EQ(app.doc.project.frames.size(), two_storey().frames.size());  // the model kept
        }
}

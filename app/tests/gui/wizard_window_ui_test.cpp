// The structure wizard window in a Dear ImGui context without a window: the kind cards, the
// form's rows by kind and language, the lower row and the preview's counts line, read through
// the kit's log of drawn texts.
#include "gui/wizard_window_ui.hpp"
#include "app/app.hpp"

#include "app/wizard_window.hpp"
#include "base/text.hpp"
#include "fixtures/app_fixture.hpp"

#include "gui/app_ui.hpp"
#include "gui/gui_fonts.hpp"
#include "gui/headless_ui.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace tavik;
using namespace tavik::fixture;
using K = StructureKind;

namespace {

const std::string X = "\u00d7";

struct Wizard : HeadlessUi {
    Wizard() : HeadlessUi(ImVec2(1300, 800)), app(app_with(two_storey())) { app.win.wizard.open = true; }
    void frame(std::optional<ImVec2> mouse = {}, bool down = false) {
        requests = {};
        window_frame(
            "wizard", ImVec2(1100, 640), [&] { wizard_dialog(app, requests); }, mouse, down);
    }
    void click(const std::string& text) {
        frame();
        const DrawnText* t = find(text);
        ASSERT_NE(t, nullptr) << text;
        press_at([&](std::optional<ImVec2> at, bool down) { frame(at, down); }, ImVec2(t->x, t->y));
    }
    void select(K kind) {
        app.win.wizard.wizard_kind = kind;
        wizard_defaults(app.win.wizard.wizard, kind);
        app.win.wizard.wizard_preview.reset();
    }
    Sandbox box;
    App app;
    WizardRequests requests;
};

// One frame of the form alone in its grid; what it reported.
struct Form : HeadlessUi {
    Form() : HeadlessUi(ImVec2(1000, 900)) {}
    bool frame(K kind, WizardParams& w, const std::string& dxf = {}, std::vector<std::string> sections = {}) {
        bool changed = false;
        PendingQueue queue;
        const WizardFormInput in{sections, dxf, queue, WizardSizingInputs{}};
        window_frame("form", ImVec2(640, 880), [&] {
            if (ImGui::BeginTable("##grid", 2)) {
                wizard_form(wizard_form_kind(kind), w, changed, in);
                ImGui::EndTable();
            }
        });
        return changed;
    }
};

}  // namespace

TEST(WizardUi, KindCardsFormPreviewAndLowerRow) {
    Wizard ui;
    ui.frame();
    // the cards in list order, the house first
    const DrawnText* house = ui.find("Gedung/rumah tipikal + atap kuda-kuda");
    const DrawnText* beam = ui.find("Balok tunggal");
    const DrawnText* dxf = ui.find("Impor geometri DXF 3D");
    ASSERT_TRUE(house && beam && dxf);
    EXPECT_LT(house->y, beam->y);
    EXPECT_LT(beam->y, dxf->y);
    EXPECT_TRUE(ui.drawn("Grid kolom-balok bertingkat"));
    // the form of the building with its preview
    EXPECT_TRUE(ui.drawn("Bentang arah X (m, pisah ;)"));
    EXPECT_TRUE(ui.drawn("Joint: 60 · Elemen: 133 · area: 24"));
    EXPECT_TRUE(ui.drawn("✔ Buat model"));
    EXPECT_TRUE(ui.drawn("Batal"));
    // placement fields only with add_to_model, their values kept
    EXPECT_FALSE(ui.drawn("Posisi X/Y/Z (m)"));
    ui.app.win.wizard.wizard.origin_x = 4.0;
    ui.app.win.wizard.wizard.add_to_model = true;
    ui.frame();
    EXPECT_TRUE(ui.drawn("Posisi X/Y/Z (m)"));
    EXPECT_TRUE(ui.drawn("0°"));
    EXPECT_EQ(ui.app.win.wizard.wizard.origin_x, 4.0);

    // a click on the house card takes its defaults and shows the building rows
    ui.app.win.wizard.wizard.keep_definitions = false;
    ui.click("Gedung/rumah tipikal + atap kuda-kuda");
    EXPECT_EQ(ui.app.win.wizard.wizard_kind, K::TypicalHouse);
    EXPECT_EQ(ui.app.win.wizard.wizard.spans_x, "4; 4; 4");
    EXPECT_FALSE(ui.app.win.wizard.wizard.keep_definitions);
    ui.frame();
    EXPECT_TRUE(ui.drawn("Bentang arah X (m, pisah ;)"));
    EXPECT_TRUE(ui.drawn("Rangka atap pelana"));

    ui.click("✔ Buat model");
    EXPECT_TRUE(ui.requests.generate);
}

TEST(WizardUi, DxfButtonNamesThePickedFileUntilTheKindChanges) {
    Wizard ui;
    ui.select(K::DxfImport);
    ui.frame();
    EXPECT_TRUE(ui.drawn("Pilih file…"));
    ui.app.win.wizard.wizard_dxf_name = "lantai.dxf";  // as the pending-file hub hands it over
    ui.frame();
    EXPECT_TRUE(ui.drawn("lantai.dxf"));
    EXPECT_FALSE(ui.drawn("Pilih file…"));
    ui.click("Balok tunggal");  // near the top of the scrolled card list
    EXPECT_EQ(ui.app.win.wizard.wizard_kind, K::SingleBeam);
    pick_wizard_kind(ui.app.win.wizard, K::DxfImport);  // its card lies below the list's fold
    ui.frame();
    EXPECT_TRUE(ui.drawn("Pilih file…"));
    EXPECT_FALSE(ui.drawn("lantai.dxf"));
}

TEST(WizardUi, FormRowsByKindAndLanguage) {
    Form ui;
    set_english(true);
    WizardParams truss = wizard_defaults_of(K::PlaneTruss);
    ui.frame(K::PlaneTruss, truss);
    for (const char* t : {"Span (m)", "Panels", "Truss type", "Pratt", "Base support", "Pinned", "Chord", "Web",
                          "Dead point load / joint (kN)", "Lateral wind total/floor (kN)"})
        EXPECT_TRUE(ui.drawn(t)) << t;
    set_english(false);

    // a default section the project lacks is shown as it is
    WizardParams box = wizard_defaults_of(K::BracedBox);
    ui.frame(K::BracedBox, box);
    EXPECT_TRUE(ui.drawn("Penampang bresing"));
    EXPECT_TRUE(ui.drawn("Pipe 114.3" + X + "6"));

    // the roof truss: the manual covering is shown, its own rows, no base support
    WizardParams roof = wizard_defaults_of(K::RoofTruss);
    roof.roof_covering = 10;
    ui.frame(K::RoofTruss, roof);
    EXPECT_TRUE(ui.drawn("Lainnya (isi manual)"));
    EXPECT_TRUE(ui.drawn("Kayu: tiang makelar + skor"));
    EXPECT_TRUE(ui.drawn("Batang tepi (chord)"));
    EXPECT_FALSE(ui.drawn("Tumpuan dasar"));

    // the stair: its landing and the base-support row show the same value
    WizardParams stair = wizard_defaults_of(K::ConcreteStair);
    stair.base_support = 1;
    ui.frame(K::ConcreteStair, stair);
    EXPECT_TRUE(ui.drawn("Bebas"));
    EXPECT_TRUE(ui.drawn("Sendi"));
    EXPECT_TRUE(ui.drawn("Bentuk U"));

    // an English screen: the choices in English
    set_english(true);
    ui.frame(K::ConcreteStair, stair);
    for (const char* en : {"Free", "Pinned", "U-shaped"}) EXPECT_TRUE(ui.drawn(en)) << en;
    EXPECT_FALSE(ui.drawn("Bebas"));
    ui.frame(K::RoofTruss, roof);
    EXPECT_TRUE(ui.drawn("Timber: king post + struts"));
    set_english(false);
}

TEST(WizardUi, BuildingRowsFollowTheirSwitches) {
    Form ui;
    WizardParams w = wizard_defaults_of(K::TypicalHouse);
    EXPECT_TRUE(ui.frame(K::TypicalHouse, w));   // the first frame writes the suggestion
    EXPECT_FALSE(ui.frame(K::TypicalHouse, w));  // then stable
    EXPECT_TRUE(ui.drawn("Ss / S1 (g)"));
    EXPECT_TRUE(ui.drawn("SD tanah sedang"));
    EXPECT_TRUE(ui.drawn("Bata merah ½ batu (PPPURG 2,50 kN/m²)"));
    EXPECT_TRUE(ui.drawn("   Berat dinding (kN/m² bidang)"));
    EXPECT_FALSE(ui.drawn("Penampang kolom"));  // automatic sizes on
    EXPECT_TRUE(ui.drawn(w.column_section + "  ·  " + w.beam_section + "  ·  pelat " +
                         std::to_string(int(w.slab_thickness)) + " mm"));

    w.seismic = false;
    w.ss = 1.1;
    w.wall_load = 1.25;
    w.auto_sizes = false;
    ui.frame(K::TypicalHouse, w);
    EXPECT_FALSE(ui.drawn("Ss / S1 (g)"));
    EXPECT_FALSE(ui.drawn("Kelas situs"));
    EXPECT_EQ(w.ss, 1.1);
    EXPECT_TRUE(ui.drawn("Manual"));
    EXPECT_TRUE(ui.drawn("   Berat dinding (kN/m² bidang)"));
    EXPECT_TRUE(ui.drawn("Penampang kolom"));
    EXPECT_FALSE(ui.drawn("Sesuaikan ukuran dari analisa saat Buat model"));
    w.wall_load = 0.0;
    ui.frame(K::TypicalHouse, w);
    EXPECT_TRUE(ui.drawn("Tidak ada"));
    EXPECT_FALSE(ui.drawn("   Berat dinding (kN/m² bidang)"));
}

namespace {

// The window at its default and its widest size with the program's fonts and theme.
struct FontedWizard : HeadlessUi {
    FontedWizard() : HeadlessUi(ImVec2(1300, 800)), app(app_with(two_storey())) {
        fonts = load_fonts();
        apply_theme(true);
        app.win.wizard.open = true;
    }
    void frame(float width) {
        WizardRequests requests;
        window_frame("wizard", ImVec2(width, 640), [&] { wizard_dialog(app, requests); });
    }
    // The form column's child window of the last frame.
    static const ImGuiWindow* form_window() {
        for (const ImGuiWindow* w : GImGui->Windows)
            if (w->Active && std::strstr(w->Name, "##wiz_form")) return w;
        return nullptr;
    }
    Sandbox box;
    App app;
    FontStatus fonts;
};

}  // namespace

// Every text of the form, for every kind in both languages, at the window's default and widest
// size, ends inside the form column (its scroll bar left out): labels, check boxes, notes and
// the size heading wrap, and boxes too wide for the input column go under their labels.
TEST(WizardUi, FormTextsStayInsideTheFormColumn) {
    FontedWizard ui;
    if (!ui.fonts.text_font) GTEST_SKIP() << "DejaVu Sans is not installed";
    for (const float width : {1100.0f, 1180.0f})
        for (const bool english : {false, true})
            for (const K kind : kind_list_order()) {
                SCOPED_TRACE(std::to_string(int(width)) + (english ? " en " : " id ") + std::string(kind_name(kind)));
                set_english(english);
                pick_wizard_kind(ui.app.win.wizard, kind);
                ui.app.win.wizard.wizard_preview.reset();
                ui.frame(width);
                ui.frame(width);  // the scroll bar is in place from the second frame
                const ImGuiWindow* form = FontedWizard::form_window();
                ASSERT_NE(form, nullptr);
                // the form's texts: from its heading (the kind's name a second time, after its
                // card) to the preview column's first
                const float lo = form->Pos.x, hi = form->InnerRect.Max.x, next = form->Pos.x + form->Size.x;
                const std::string heading(kind_name(kind));
                const auto is_heading = [&](const DrawnText& d) { return d.text == heading; };
                auto t = std::find_if(ui.log.begin(), ui.log.end(), is_heading);
                ASSERT_NE(t, ui.log.end());
                t = std::find_if(t + 1, ui.log.end(), is_heading);
                ASSERT_NE(t, ui.log.end());
                int n_texts = 0;
                for (; t != ui.log.end() && t->left < next; ++t) {
                    ++n_texts;
                    EXPECT_GE(t->left, lo - 0.5f) << t->text;
                    EXPECT_LE(t->right, hi + 0.5f) << t->text;
                }
                EXPECT_GE(n_texts, 4);
            }
    set_english(false);
}

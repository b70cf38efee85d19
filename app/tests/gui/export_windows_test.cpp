// The report, export and maximum-forces window bodies and the report preview's pieces in a
// Dear ImGui context without a window, read through the kit's log of drawn texts.
#include "gui/export_windows_ui.hpp"
#include "gui/gui_fonts.hpp"
#include "gui/panel_kit.hpp"
#include "gui/report_window_ui.hpp"

#include "base/text.hpp"

#include "fixtures/app_fixture.hpp"

#include "gui/headless_ui.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <filesystem>
#include <functional>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// The ImGui context lives as long as this object. Each frame clears the log first, so a pointer
// from find() must be used before the next frame is drawn.
class Headless : public HeadlessUi {
public:
    Headless() : HeadlessUi(ImVec2(1000, 900)) {}
    // One frame of `body` in a window `width` points wide.
    void frame(const std::function<void()>& body, float width = 600) {
        window_frame("window", ImVec2(width, 880), body);
    }
};

}  // namespace

TEST(PreviewPieces, RefreshRowWarnsOnlyWhileTheModelChanged) {
    Headless h;
    const std::string hint = "Model berubah sejak pratinjau dibuat — perbarui.";
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        h.frame([&] { preview_refresh_row(changed); });
        EXPECT_NE(h.find("Perbarui pratinjau"), nullptr);
        const DrawnText* t = h.find(hint);
        // The warning must be in the log exactly when changed is true, so one comparison covers
        // both passes.
        ASSERT_EQ(t != nullptr, changed);
        if (t) {
            EXPECT_EQ(t->rgba, (std::array<std::uint8_t, 4>{214, 137, 16, 255}));
        }
    }
}

TEST(PreviewPieces, NarrowWindowKeepsTheFullPage) {
    Headless h;
    ReportPreview pv;
    DocBlock b;
    b.kind = DocBlockKind::PageBreak;
    pv.blocks = {b};
    float page_width = 0.0f;
    h.frame(
        [&] {
            // The cursor's x before the page is its left edge; the right edge is that of the last
            // item report_page submitted, so no other item may come between that call and the rect
            // query.
            const float x0 = ImGui::GetCursorScreenPos().x;
            report_page(pv, true);
            page_width = ImGui::GetItemRectMax().x - x0;
        },
        400);
    // The window is only 400 points wide, yet the page keeps its 720 and does not shrink to fit.
    EXPECT_FLOAT_EQ(page_width, 720.0f);
    const DrawnText* t = h.find("— halaman baru —");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->size, 10.0f);
}

TEST(MaxForcesBody, NotAnalysedThenTheTable) {
    fixture::Sandbox box;
    Headless h;
    App app = fixture::app_with(fixture::two_storey());
    bool csv = false;
    h.frame([&] { max_forces_dialog(app.doc, app.results, csv); });
    EXPECT_NE(h.find("Belum dianalisa."), nullptr);
    EXPECT_EQ(h.find("Penampang"), nullptr);
    // The same App is drawn before and after this call. The second frame starts a fresh log, so
    // the missing notice below speaks for that frame alone.
    analyse_project(app.doc, app.results, app.ws, app.session);
    ASSERT_TRUE(app.results.analysis.has_value());
    h.frame([&] { max_forces_dialog(app.doc, app.results, csv); });
    EXPECT_NE(h.find("Penampang"), nullptr);
    EXPECT_NE(h.find("M3 (kNm)"), nullptr);
    EXPECT_EQ(h.find("Belum dianalisa."), nullptr);
    // every section of the project has its row, the used ones with their member count
    for (const FrameSection& s : app.doc.project.sections) EXPECT_NE(h.find(s.name), nullptr) << s.name;
}

TEST(ReportBody, LabelsOfTheWindow) {
    Headless h;
    App app;
    ReportFormat format = ReportFormat::Pdf;
    ReportRequests rq;
    h.frame([&] { report_dialog(app.doc, app.win, format, rq); });
    for (const char* label : {"Bagian yang dicetak", "Lengkap", "Ringkas", "Hanya desain", "1 Pendahuluan",
                              "Lampiran D verifikasi", "Satuan cetak:", "Pratinjau…", "Cetak…", "Simpan laporan"})
        EXPECT_NE(h.find(label), nullptr) << label;
    // The frame gets no mouse, so the pointer sits off screen at (-1, -1) with no button down;
    // drawing alone must raise no request.
    EXPECT_FALSE(rq.preview || rq.print || rq.save);
}

TEST(PreviewPieces, ObliqueFacesAtThePreviewSizes) {
    // A bare context, since the Headless constructor would build the font atlas before
    // load_fonts() runs.
    ImGui::CreateContext();
    const FontStatus st = load_fonts();
    // If the text font or either oblique file is absent, the loop expects null at each size, so
    // the test also holds on a machine without them.
    const bool installed =
        st.text_font && std::filesystem::exists(k_italic_font_path) && std::filesystem::exists(k_bold_italic_font_path);
    for (const float size : k_italic_sizes)
        for (const bool bold : {false, true}) {
            SCOPED_TRACE(std::to_string(size) + (bold ? " bold" : ""));
            ImFont* f = italic_font(size, bold);
            EXPECT_EQ(f != nullptr, installed);
            if (f) {
                // Handing back the upright font of the same size and weight would not count as an
                // oblique face.
                EXPECT_NE(f, sized_font(size, bold));
                EXPECT_FLOAT_EQ(f->FontSize, size);
            }
        }
    EXPECT_EQ(italic_font(12.0f, false), nullptr);  // not a preview size
    ImGui::DestroyContext();
}

// The member detailing export of the File menu and the ribbon through a stand-in save dialog:
// the design run first when results are missing, the file written whole or not at all and the
// notified status.
#include "app/detailing_export.hpp"

#include "app/menus.hpp"
#include "app/ribbons.hpp"

#include "fixtures/app_fixture.hpp"
#include "fixtures/drawing_fixture.hpp"
#include "platform/platform.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

using namespace tavik;
using namespace tavik::fixture;
namespace fs = std::filesystem;

TEST(DetailingExport, SavesTheDesignedMembers) {
    Sandbox box;
    DrawnFrame f = two_by_two_frame();
    // The zone names appear in the drawing behind the beam label: the first zone of the beam at
    // frame 18 gives the text "B19 Tumpuan" searched for below, as labels count from one.
    for (BeamDesign& b : f.d.beams) {
        b.zones.resize(3);
        b.zones[0].name = "Tumpuan I", b.zones[1].name = "Lapangan", b.zones[2].name = "Tumpuan J";
    }
    App app = app_with(f.p);
    app.results.design = f.d;
    {
        // nullopt stands for a dialog closed without a path. The dialog is asked once, yet nothing
        // is notified; the inner scope ends this fake before the next one is made.
        FakeSave cancelled(std::nullopt);
        export_detailing(app);
        EXPECT_EQ(cancelled.calls, 1);
        EXPECT_TRUE(app.session.notifications.empty());
    }
    const fs::path dxf = box.path() / "detail.dxf";
    FakeSave save(dxf);
    export_detailing(app);
    EXPECT_EQ(save.name, "Detailing.dxf");
    const std::string text = file_text(dxf);
    EXPECT_TRUE(text.starts_with("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n"));
    EXPECT_TRUE(text.ends_with("0\nEOF\n"));
    EXPECT_NE(text.find("B19 Tumpuan"), std::string::npos);  // the first beam record is frame 18
    EXPECT_EQ(notification_texts(app), (std::vector<std::string>{"Tersimpan: " + dxf.string()}));
}

TEST(DetailingExport, RunsTheDesignFirst) {
    Sandbox box;
    // No results are filled in here, so the analysis and the design found afterwards come from the
    // export call itself.
    App app = app_with(two_storey());
    const fs::path dxf = box.path() / "detail.dxf";
    FakeSave save(dxf);
    export_detailing(app);
    ASSERT_TRUE(app.results.analysis);
    ASSERT_TRUE(app.results.design);
    EXPECT_EQ(save.calls, 1);
    EXPECT_TRUE(file_text(dxf).ends_with("EOF\n"));
}

namespace {

// The step hook is a lambda without captures, so the path it reads and the values it records live
// at namespace scope.
fs::path g_target;
std::vector<WriteStep> g_steps;
std::string g_half_written;  // the target's text while half the new file is written

}  // namespace

TEST(DetailingExport, ReplacesTheOldFileWholeOrNotAtAll) {
    Sandbox box;
    DrawnFrame f = two_by_two_frame();
    App app = app_with(f.p);
    app.results.design = f.d;
    g_target = box.path() / "Detailing.dxf";
    std::ofstream(g_target) << "old drawing";
    g_steps.clear();
    set_write_step_hook([](WriteStep s) {
        g_steps.push_back(s);
        // Reading the target at this step shows that the old drawing stays in place until the
        // rename.
        if (s == WriteStep::HalfWritten) g_half_written = file_text(g_target);
    });
    {
        FakeSave save(g_target);
        export_detailing(app);
    }
    // The hook is set outside this App, so it has to be taken off or it would also record later
    // exports.
    set_write_step_hook(nullptr);
    // a temporary file beside the target, renamed over it once whole
    EXPECT_EQ(g_steps,
              (std::vector{WriteStep::TempCreated, WriteStep::HalfWritten, WriteStep::Synced, WriteStep::Renamed}));
    EXPECT_EQ(g_half_written, "old drawing");
    EXPECT_TRUE(file_text(g_target).ends_with("0\nEOF\n"));
    for (const auto& e : fs::directory_iterator(box.path()))
        EXPECT_FALSE(is_temp_file_name(e.path().filename().native())) << e.path();

    // a folder that is not there: nothing written, the save dialog's failure notified
    const fs::path missing = box.path() / "missing" / "Detailing.dxf";
    // Drops the message of the first export, leaving the failure as the one text counted below.
    app.session.notifications.clear();
    FakeSave save(missing);
    export_detailing(app);
    EXPECT_FALSE(fs::exists(missing));
    const auto texts = notification_texts(app);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].starts_with("Gagal menyimpan: ")) << texts[0];
    EXPECT_TRUE(file_text(g_target).ends_with("0\nEOF\n"));
}

TEST(DetailingExport, FromTheFileMenuAndTheRibbon) {
    Sandbox box;
    DrawnFrame f = two_by_two_frame();
    const fs::path dxf = box.path() / "detail.dxf";
    // Each call gets a fresh App and FakeSave; the name proposed to the dialog tells whether the
    // entry led to the detailing export.
    const auto saved_by = [&](const std::function<void(App&)>& run) {
        App app = app_with(f.p);
        app.results.design = f.d;
        FakeSave save(dxf);
        run(app);
        return save.name;
    };
    const auto menu = std::find_if(file_menu_entries().begin(), file_menu_entries().end(), [](const MenuEntry& e) {
        return std::string_view(e.label_en) == "Export element detailing (DXF)";
    });
    ASSERT_NE(menu, file_menu_entries().end());
    EXPECT_EQ(saved_by([&](App& a) { run_menu_entry(a, *menu); }), "Detailing.dxf");
    const Command* button = nullptr;
    for (const WorkflowTab t : k_workflow_tabs)
        for (const RibbonGroup& g : ribbon_groups(t))
            for (const Command& c : g.commands)
                if (std::string_view(c.label_en) == "Detail DXF") button = &c;
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(saved_by([&](App& a) { run_command(a, *button); }), "Detailing.dxf");
}

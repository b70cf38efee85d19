// The report's pages for the preview: one picture entry per block, charts rasterised at 1.6 times
// their SVG size, pictures copied byte for byte, and nothing for other blocks or broken charts.
#include "report/report_pages.hpp"

#include "document/png_size.hpp"
#include "io/png.hpp"

#include "fixtures/project_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace tavik {
namespace {

DocBlock block(DocBlockKind kind, std::string text = {}) {
    DocBlock b;
    b.kind = kind;
    b.text = std::move(text);
    return b;
}

TEST(ReportPages, OnePictureEntryPerBlock) {
    // Three by two pixels of four RGBA bytes each, 24 bytes in all, every one 255.
    const std::vector<std::uint8_t> px(3 * 2 * 4, 255);
    DocBlock picture = block(DocBlockKind::Picture, "Gambar 1");
    picture.png = encode_png_rgba(3, 2, px);
    struct Row {
        const char* what;
        DocBlock block;
        std::uint32_t px_w, px_h;  // 0: no picture
    };
    // The order matters: the check after the loop reads the picture row by its fixed index 4.
    const Row rows[] = {
        {"paragraph", block(DocBlockKind::Paragraph, "teks"), 0, 0},
        // 100 × 50 user units at 1.6: 160 × 80 pixels; 10.1 × 10 rounds up to 17 × 16
        {"chart", block(DocBlockKind::Chart, "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50'/>"), 160,
         80},
        {"chart of fractional size",
         block(DocBlockKind::Chart, "<svg xmlns='http://www.w3.org/2000/svg' width='10.1' height='10'/>"), 17, 16},
        {"chart that does not parse", block(DocBlockKind::Chart, "<svg"), 0, 0},
        {"picture", picture, 3, 2},
        {"table", block(DocBlockKind::Table), 0, 0},
        {"page break", block(DocBlockKind::PageBreak), 0, 0},
    };
    std::vector<DocBlock> blocks;
    for (const Row& r : rows) blocks.push_back(r.block);
    const std::vector<std::string> pngs = block_pictures(blocks);
    // The loop reads pngs with the index of rows, so a size mismatch has to stop the test here.
    ASSERT_EQ(pngs.size(), blocks.size());
    for (std::size_t k = 0; k < std::size(rows); ++k) {
        SCOPED_TRACE(rows[k].what);
        if (rows[k].px_w == 0) {
            EXPECT_TRUE(pngs[k].empty());
            continue;
        }
        const auto size = png_size(pngs[k]);
        ASSERT_TRUE(size);
        EXPECT_EQ(size->width, rows[k].px_w);
        EXPECT_EQ(size->height, rows[k].px_h);
    }
    // A matching size alone would also pass for a re-encoded picture; comparing with picture.png
    // rules that out.
    EXPECT_EQ(pngs[4], picture.png);  // the stored bytes themselves
}

TEST(ReportPages, WholeReportOfATwoStoreyFrame) {
    Project p;
    p.info.name = "Gedung Uji";
    // The section below names its material by index 0, which is this entry.
    p.materials.push_back({"K25", MaterialKind::Concrete, 1.0, 0.2, 23.0, 25000.0, 0.0, false});
    p.sections.push_back(fixture::rect_section("K40", 0, 400, 400));
    // Two joints per level give the indices 0 and 1 at z = 0, 2 and 3 at z = 4, and 4 and 5 at z =
    // 8. Only the pair at z = 0 gets true as its last argument.
    for (const double z : {0.0, 4.0, 8.0}) {
        fixture::joint(p, 0, 0, z, z == 0.0);
        fixture::joint(p, 6, 0, z, z == 0.0);
    }
    // The pairs are joint indices from the loop above: the first four join a level to the next one
    // up, such as 0 to 2, and the last two span the 6 between the joints of one level. Changing
    // the order in which joints are added would change the frame.
    for (const auto& [i, j] :
         std::vector<std::pair<std::size_t, std::size_t>>{{0, 2}, {1, 3}, {2, 4}, {3, 5}, {2, 3}, {4, 5}})
        fixture::frame(p, i, j, 0);
    const AnalysisOutput analysis;
    // The analysis is default-constructed and the design pointer is null, so the report has to be
    // written without results from either.
    const ReportPages pages = report_pages({p, &analysis, nullptr, {}, DisplayUnits::SI});
    ASSERT_FALSE(pages.blocks.empty());
    ASSERT_EQ(pages.pngs.size(), pages.blocks.size());
    std::size_t charts = 0;
    for (std::size_t k = 0; k < pages.blocks.size(); ++k) {
        const DocBlock& b = pages.blocks[k];
        if (b.kind != DocBlockKind::Chart && b.kind != DocBlockKind::Picture) {
            // Blocks of other kinds still hold an empty entry, which keeps pngs[k] belonging to
            // blocks[k].
            EXPECT_TRUE(pages.pngs[k].empty()) << k;
            continue;
        }
        ++charts;
        EXPECT_TRUE(png_to_texture(pages.pngs[k])) << "block " << k << " has no decodable picture";
    }
    // Without this count the loop would pass on a report that has no charts or pictures at all.
    EXPECT_GT(charts, 0u);  // the model's view in its modelling chapter at least
}

}  // namespace
}  // namespace tavik

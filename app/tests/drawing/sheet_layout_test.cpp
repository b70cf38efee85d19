// Whole drawing sets walked sheet by sheet with the layout check: the sample building's and the
// five-storey frame's sets on A1, A2 and A3 have no text over another text, no text crossed by a
// frame or title-block line and no detail over another.
#include "drawing/drawings.hpp"
#include "drawing/layout_check.hpp"
#include "project/types.hpp"

#include "fixtures/five_storey_frame.hpp"
#include "fixtures/sample_fixture.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace tavik {
namespace {

std::string describe(const DrawingSet& set, const LayoutClash& c) {
    std::ostringstream o;
    const Prim& a = set.prims[c.a];
    const Prim& b = set.prims[c.b];
    o << set.sheets[c.sheet].title << ": [" << set.layers[a.layer] << "] \"" << a.text << "\" at " << a.x << "," << a.y
      << " h " << a.height << (c.kind == ClashKind::TextOverText ? " over [" : " crossed by [") << set.layers[b.layer]
      << "] ";
    if (b.kind == PrimKind::Text) o << "\"" << b.text << "\" at " << b.x << "," << b.y << " h " << b.height;
    else o << b.x1 << "," << b.y1 << " - " << b.x2 << "," << b.y2;
    return o.str();
}

// Every paper, A1, A2 and A3: the clashes found, each described.
void walk(const Project& base, const AnalysisOutput& o, const DesignResults& d) {
    const PdfFonts fonts = load_pdf_fonts();
    for (const std::uint8_t paper : {std::uint8_t(0), std::uint8_t(2), std::uint8_t(1)}) {
        SCOPED_TRACE(std::string(paper_text(paper)));
        Project p = base;
        p.info.paper = paper;
        const DrawingSet set = build_drawing_set(DrawingInput{p, &o, &d, {}}, DrawingOutput::PreviewOnly).preview;
        ASSERT_GT(set.sheets.size(), 20u);
        const auto clashes = check_sheet_layout(set, fonts);
        std::string shown;
        for (std::size_t k = 0; k < clashes.size() && k < 20; ++k) shown += describe(set, clashes[k]) + "\n";
        EXPECT_EQ(clashes.size(), 0u) << shown;
    }
}

TEST(SheetLayout, SampleSetsHaveNoClashes) {
    const auto& [p, o, d, error] = fixture::designed_sample();
    ASSERT_EQ(error, "");
    walk(p, o, d);
}

TEST(SheetLayout, FiveStoreyFrameSetsHaveNoClashes) {
    const auto f = fixture::five_storey_frame();
    ASSERT_EQ(f.error, "");
    walk(f.p, f.o, f.d);
}

}  // namespace
}  // namespace tavik

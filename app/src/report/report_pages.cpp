/*
 * Turns the report input into preview pages by writing the HTML, parsing it into blocks and giving
 * each block a PNG slot.
 */
#include "report/report_pages.hpp"

#include "document/svg_raster.hpp"
#include "report/html_reader.hpp"
#include "report/report_html.hpp"

#include <optional>

namespace tavik {

std::vector<std::string> block_pictures(const std::vector<DocBlock>& blocks) {
    // Sized up front so that picture k belongs to block k; text blocks keep an empty string.
    std::vector<std::string> out(blocks.size());
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        const DocBlock& b = blocks[k];
        if (b.kind == DocBlockKind::Picture) {
            out[k] = b.png;
        } else if (b.kind == DocBlockKind::Chart) {
            // A chart that fails to render leaves its slot empty.
            if (std::optional<SvgRaster> r = rasterize_svg(b.text, k_preview_raster_scale)) out[k] = std::move(r->png);
        }
    }
    return out;
}

ReportPages report_pages(const ReportInput& in) {
    ReportPages pages;
    pages.blocks = parse_report_html(write_report_html(in));  // the text goes at the end of this line
    pages.pngs = block_pictures(pages.blocks);
    return pages;
}

}  // namespace tavik

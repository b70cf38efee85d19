// The report as the preview shows it: the HTML written and read back into blocks, with the PNG of
// every picture (charts rasterised once here, pictures copied). The HTML text lives only inside
// the call; decoding and the toolkit's textures are the caller's.
#pragma once

#include "report/document.hpp"
#include "report/report_input.hpp"

#include <string>
#include <vector>

namespace tavik {

inline constexpr float k_preview_raster_scale = 1.6f;  // the preview's charts, times their SVG size

struct ReportPages {
    std::vector<DocBlock> blocks;
    std::vector<std::string> pngs;  // one per block: empty without a picture or for a chart that does not render
};

// One PNG per block: a chart rasterised at k_preview_raster_scale, a picture's own bytes.
std::vector<std::string> block_pictures(const std::vector<DocBlock>& blocks);
// `write_report_html`, `parse_report_html`, then the blocks' pictures.
ReportPages report_pages(const ReportInput& in);

}  // namespace tavik

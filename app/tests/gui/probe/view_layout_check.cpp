// Checks a screenshot of the window against the pane layout of N panes: each pane's canvas
// shows the flat dark background near its lower-left corner and the sample model's members
// (shaded solids in the member colour),
// and the active-pane outline is drawn exactly when more than one pane is shown.
// Usage: view_layout_check SCREENSHOT.png N. Exit status 0 when every check holds.
#include "io/png.hpp"
#include "view/central.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

using namespace tavik;

namespace {

struct Image {
    RgbaImage img;
    paint::Rgba at(int x, int y) const {
        const std::size_t k = (std::size_t(y) * std::size_t(img.width) + std::size_t(x)) * 4;
        return {img.pixels[k], img.pixels[k + 1], img.pixels[k + 2], img.pixels[k + 3]};
    }
    int count(ScreenRect r, paint::Rgba c, int tol) const {
        int n = 0;
        for (int y = std::max(0, int(r.y0)); y < std::min(img.height, int(r.y1)); ++y)
            for (int x = std::max(0, int(r.x0)); x < std::min(img.width, int(r.x1)); ++x) {
                const paint::Rgba p = at(x, y);
                if (std::abs(p.r - c.r) <= tol && std::abs(p.g - c.g) <= tol && std::abs(p.b - c.b) <= tol) ++n;
            }
        return n;
    }
    // Pixels of colour c lit by a factor of 0.4 to 1 (the shaded faces of the solid view), each
    // channel within tol of the lit colour.
    int count_lit(ScreenRect r, paint::Rgba c, int tol) const {
        int n = 0;
        for (int y = std::max(0, int(r.y0)); y < std::min(img.height, int(r.y1)); ++y)
            for (int x = std::max(0, int(r.x0)); x < std::min(img.width, int(r.x1)); ++x) {
                const paint::Rgba p = at(x, y);
                const double k = double(p.b) / double(c.b);
                if (k < 0.4 || k > 1.02) continue;
                if (std::abs(p.r - k * c.r) <= tol && std::abs(p.g - k * c.g) <= tol) ++n;
            }
        return n;
    }
};

constexpr paint::Rgba k_background{11, 14, 19, 255};  // dark theme pane
constexpr paint::Rgba k_member{98, 160, 230, 255};    // dark theme default member colour
constexpr float k_top = 44 + 36 + 72, k_status = 22;  // bars above and below the central area

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    std::ifstream f(argv[1], std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    const auto img = png_to_texture(ss.str());
    if (!img) {
        std::printf("FAIL: %s is not a PNG\n", argv[1]);
        return 1;
    }
    const Image im{*img};
    const std::uint32_t n = std::uint32_t(std::atoi(argv[2]));
    // the panes start at the first background or outline pixel of a row through the central area
    const int row = int(k_top) + 400;
    int left = -1;
    for (int x = 0; x < im.img.width; ++x)
        if (im.at(x, row) == k_background || im.at(x, row) == k_active_outline) {
            left = x;
            break;
        }
    if (left < 42) {
        std::printf("FAIL: no pane background on row %d\n", row);
        return 1;
    }
    const ScreenRect region{float(left - 42), k_top, float(im.img.width), float(im.img.height) - k_status};
    const CentralLayout lay = central_layout(region, WorkflowTab::Model, Tool::Select, n, 0);
    int failures = 0;
    for (std::size_t j = 0; j < lay.n_panes; ++j) {
        const ScreenRect& c = lay.panes[j].canvas;
        const paint::Rgba corner = im.at(int(c.x0) + 4, int(c.y1) - 4);
        if (!(corner == k_background)) {
            std::printf("FAIL: pane %zu: (%d, %d) is %d %d %d, not the background\n", j, int(c.x0) + 4, int(c.y1) - 4,
                        corner.r, corner.g, corner.b);
            ++failures;
        }
        // members start as shaded solids (the solid view is on at start)
        const int members = im.count_lit(c, k_member, 8);
        if (members < 50) {
            std::printf("FAIL: pane %zu shows %d member pixels\n", j, members);
            ++failures;
        }
    }
    const ScreenRect whole{0, 0, float(im.img.width), float(im.img.height)};
    const int outline = im.count(whole, k_active_outline, 0);
    const ScreenRect& p0 = lay.panes[0].pane;
    const int perimeter = int(2 * (p0.width() + p0.height()));
    if (n > 1 ? outline < perimeter * 9 / 10 : outline != 0) {
        std::printf("FAIL: %d outline pixels for %u panes (pane 0 perimeter %d)\n", outline, n, perimeter);
        ++failures;
    }
    if (n > 1 && !(im.at(int(p0.x0), int((p0.y0 + p0.y1) / 2)) == k_active_outline)) {
        std::printf("FAIL: no outline on the left edge of pane 0\n");
        ++failures;
    }
    if (failures == 0) std::printf("ok: %u pane(s) from x = %d, outline pixels %d\n", n, left, outline);
    return failures == 0 ? 0 : 1;
}

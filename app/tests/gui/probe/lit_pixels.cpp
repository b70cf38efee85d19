// Counts the pixels of a screenshot that show an RGB colour lit by a factor of 0.4 to 1 (the
// shaded faces of the solid view), each channel within 8 of the lit colour; with X0 Y0 only the
// pixels right of X0 and below Y0 (the model panes, without the side panel and the chrome).
// Usage: lit_pixels SCREENSHOT.png R G B [X0 Y0]. Prints the count; exit status 2 on bad arguments.
#include "io/png.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 5 && argc != 7) return 2;
    std::ifstream f(argv[1], std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    const auto img = tavik::png_to_texture(ss.str());
    if (!img) {
        std::printf("not a PNG: %s\n", argv[1]);
        return 2;
    }
    const double c[3] = {std::atof(argv[2]), std::atof(argv[3]), std::atof(argv[4])};
    if (!(c[2] > 0.0)) return 2;
    const long x0 = argc == 7 ? std::atol(argv[5]) : 0, y0 = argc == 7 ? std::atol(argv[6]) : 0;
    long n = 0;
    for (std::size_t k = 0; k + 3 < img->pixels.size(); k += 4) {
        const long px = long(k / 4) % long(img->width), py = long(k / 4) / long(img->width);
        if (px < x0 || py < y0) continue;
        const double lit = img->pixels[k + 2] / c[2];
        if (lit < 0.4 || lit > 1.02) continue;
        if (std::fabs(img->pixels[k] - lit * c[0]) <= 8 && std::fabs(img->pixels[k + 1] - lit * c[1]) <= 8) ++n;
    }
    std::printf("%ld\n", n);
    return 0;
}

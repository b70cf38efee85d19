#include "document/svg_raster.hpp"

#include "document/builtin_fonts.hpp"
#include "platform/platform.hpp"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// fontconfig keeps the values of its font patterns as encoded offsets, which the leak checker
// cannot follow: the fonts of the current configuration would count as leaked.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace tavik {

namespace {

constexpr double k_max_side = 32767.0;  // cairo's image surfaces go no larger

// Only the built-in fonts; every family the set lacks ends at DejaVu Sans.
constexpr const char* k_font_rules = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <alias binding="same"><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias binding="same"><family>serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias binding="same"><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
  <match target="pattern">
    <edit name="family" mode="append_last" binding="weak"><string>DejaVu Sans</string></edit>
  </match>
</fontconfig>
)";

// fontconfig and the renderer read fonts from files: the built-in bytes are copied into the
// private temporary folder (kept when already there and equal).
std::optional<std::filesystem::path> font_file(BuiltinFont font, const char* name) {
    const std::string_view bytes = builtin_font_bytes(font);
    auto dir = private_temp_dir();
    if (!dir) return std::nullopt;
    const std::filesystem::path path = *dir / name;
    if (auto old = read_file(path); old && *old == bytes) return path;
    auto written = write_private_temp(name, bytes);
    if (!written) return std::nullopt;
    return *written;
}

// The renderer's font map takes fontconfig's current configuration, so the private one is
// made current before the first picture. When it cannot be built the default stays.
void use_builtin_fonts() {
    const auto sans = font_file(BuiltinFont::Sans, "tavik-DejaVuSans.ttf");
    const auto mono = font_file(BuiltinFont::Mono, "tavik-DejaVuSansMono.ttf");
    if (!sans || !mono) return;
    FcConfig* config = FcConfigCreate();
    if (!config) return;
    const bool ok = FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(k_font_rules), FcTrue) &&
                    FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(sans->c_str())) &&
                    FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(mono->c_str())) &&
                    FcConfigSetCurrent(config);
    FcConfigDestroy(config);  // the current configuration holds its own reference
    (void)ok;
}

void append_be32(std::string& out, std::uint32_t v) {
    for (const int shift : {24, 16, 8, 0}) out += char(v >> shift & 0xFF);
}

void append_chunk(std::string& out, const char* type, std::string_view data) {
    append_be32(out, std::uint32_t(data.size()));
    const std::size_t start = out.size();
    out.append(type, 4);
    out += data;
    const auto* bytes = reinterpret_cast<const Bytef*>(out.data() + start);
    append_be32(out, std::uint32_t(crc32(crc32(0L, Z_NULL, 0), bytes, uInt(out.size() - start))));
}

// The image surface as an 8-bit PNG, RGB when every pixel is opaque (as a picture on its white
// ground is) and RGBA otherwise; none when zlib fails. Each row is filtered by the row above and
// deflated as runs, row by row: a chart is mostly flat colour, which this packs about as tight as
// libpng's adaptive filters with zlib's default level, in a fraction of their time.
std::optional<std::string> encode_png(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (!data || w <= 0 || h <= 0) return std::nullopt;
    const auto row_of = [&](int y) {
        return reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
    };
    bool opaque = true;
    for (int y = 0; y < h && opaque; ++y)
        opaque = std::all_of(row_of(y), row_of(y) + w, [](std::uint32_t v) { return v >> 24 == 255; });
    const std::size_t channels = opaque ? 3 : 4;
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return std::nullopt;
    std::string packed;
    std::vector<unsigned char> pixels(channels * std::size_t(w)), above(pixels.size(), 0), line(1 + pixels.size());
    unsigned char chunk[1 << 16];
    bool ok = true;
    for (int y = 0; y < h && ok; ++y) {
        const std::uint32_t* px = row_of(y);
        for (int x = 0; x < w; ++x) {
            // premultiplied native ARGB to straight RGB(A)
            const std::uint32_t v = px[x];
            const unsigned a = v >> 24;
            unsigned char* out = &pixels[channels * std::size_t(x)];
            for (int c = 0; c < 3; ++c) {
                const unsigned p = v >> (16 - 8 * c) & 0xFF;
                out[c] = a == 0     ? 0
                         : a == 255 ? static_cast<unsigned char>(p)
                                    : static_cast<unsigned char>(std::min(255u, (p * 255 + a / 2) / a));
            }
            if (!opaque) out[3] = static_cast<unsigned char>(a);
        }
        line[0] = 2;  // the Up filter
        for (std::size_t k = 0; k < pixels.size(); ++k) line[1 + k] = static_cast<unsigned char>(pixels[k] - above[k]);
        std::swap(pixels, above);
        z.next_in = line.data();
        z.avail_in = uInt(line.size());
        const int flush = y + 1 == h ? Z_FINISH : Z_NO_FLUSH;
        int status = Z_OK;
        do {
            z.next_out = chunk;
            z.avail_out = sizeof chunk;
            status = deflate(&z, flush);
            packed.append(reinterpret_cast<const char*>(chunk), sizeof chunk - z.avail_out);
        } while (status == Z_OK && (flush == Z_FINISH || z.avail_in > 0 || z.avail_out == 0));
        ok = flush == Z_FINISH ? status == Z_STREAM_END : status == Z_OK || status == Z_BUF_ERROR;
    }
    deflateEnd(&z);
    if (!ok) return std::nullopt;
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    append_be32(header, std::uint32_t(w));
    append_be32(header, std::uint32_t(h));
    header += char(8);               // bits per channel
    header += char(opaque ? 2 : 6);  // RGB or RGBA
    header += std::string(3, '\0');  // deflate, per-row filters, no interlace
    append_chunk(png, "IHDR", header);
    append_chunk(png, "IDAT", packed);
    append_chunk(png, "IEND", "");
    return png;
}

// The raster side: ceil(size × scale) in single precision, negatives 0, at least 1.
double raster_side(double size, float scale) {
    const double s = std::ceil(double(float(size) * scale));
    if (std::isnan(s) || s < 1.0) return 1.0;
    return s;
}

struct SvgSize {
    double width = 0.0, height = 0.0;
};

std::optional<SvgSize> svg_size(RsvgHandle* h) {
    SvgSize s;
    if (rsvg_handle_get_intrinsic_size_in_pixels(h, &s.width, &s.height)) return s;
    gboolean has_w = FALSE, has_h = FALSE, has_vb = FALSE;
    RsvgLength w{}, hh{};
    RsvgRectangle vb{};
    rsvg_handle_get_intrinsic_dimensions(h, &has_w, &w, &has_h, &hh, &has_vb, &vb);
    if (!has_vb) return std::nullopt;
    return SvgSize{vb.width, vb.height};
}

}  // namespace

std::optional<ParsedSvg> parse_svg(std::string_view svg) {
    static std::once_flag fonts_once;
    std::call_once(fonts_once, use_builtin_fonts);

    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
    if (error) g_error_free(error);
    if (!handle) return std::nullopt;
    std::shared_ptr<void> owned(handle, [](void* h) { g_object_unref(h); });
    rsvg_handle_set_dpi(handle, 96.0);
    const std::optional<SvgSize> size = svg_size(handle);
    if (!size) return std::nullopt;
    return ParsedSvg{std::move(owned), size->width, size->height};
}

bool render_svg(const ParsedSvg& svg, cairo_t* cr, double x, double y, double w, double h) {
    if (!svg.handle || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h) || !(w > 0.0) ||
        !(h > 0.0) || !(svg.width > 0.0) || !(svg.height > 0.0))
        return false;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / svg.width, h / svg.height);
    const RsvgRectangle viewport{0.0, 0.0, svg.width, svg.height};
    GError* error = nullptr;
    const bool drawn = rsvg_handle_render_document(static_cast<RsvgHandle*>(svg.handle.get()), cr, &viewport, &error);
    if (error) g_error_free(error);
    cairo_restore(cr);
    return drawn;
}

std::optional<SvgRaster> rasterize_svg(std::string_view svg, float scale) {
    const std::optional<ParsedSvg> parsed = parse_svg(svg);
    if (!parsed) return std::nullopt;
    return rasterize_svg(*parsed, scale);
}

std::optional<SvgRaster> rasterize_svg(const ParsedSvg& svg, float scale) {
    const double w = raster_side(svg.width, scale), h = raster_side(svg.height, scale);
    if (w > k_max_side || h > k_max_side) return std::nullopt;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(w), int(h));
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
    cairo_paint(cr);
    if (std::isfinite(scale) && scale > 0.0f) render_svg(svg, cr, 0.0, 0.0, svg.width * scale, svg.height * scale);
    cairo_destroy(cr);
    std::optional<std::string> png =
        cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS ? encode_png(surface) : std::nullopt;
    cairo_surface_destroy(surface);
    if (!png) return std::nullopt;
    return SvgRaster{std::move(*png), float(svg.width), float(svg.height)};
}

}  // namespace tavik

#include "document/svg_raster.hpp"

#include "platform/platform.hpp"
#include "document/builtin_fonts.hpp"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <mutex>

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

cairo_status_t append_png(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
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
    SvgRaster out{{}, float(svg.width), float(svg.height)};
    const bool encoded = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
                         cairo_surface_write_to_png_stream(surface, append_png, &out.png) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!encoded) return std::nullopt;
    return out;
}

}  // namespace tavik

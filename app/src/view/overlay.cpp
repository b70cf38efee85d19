/*
 * Lays texts and markers over a finished pane: yellow rings with a value at the critical
 * responses, the name of the cutting plane and a caption for the shown result. The marker path
 * first filters by result view, then asks critical_items for the list, which is recomputed only
 * when a hash of its inputs differs from the key stored in the scene. That is why the marker
 * functions take a mutable scene, while paint_overlay only reads it. The scene's result fields and
 * projected joints must be filled in before either painter runs.
 */
#include "view/overlay.hpp"

#include "base/format.hpp"
#include "base/text.hpp"
#include "project/levels.hpp"
#include "view/result_paint.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tavik {

namespace {

constexpr paint::Rgba k_marker_yellow{255, 210, 0, 255};

struct KindUnit {
    CriticalKind kind;
    QuantityKind unit;
};
// The rows are looked up by the numeric value of the kind in critical_marker_text, so their order
// must follow the enum; a new kind needs its row at the same position.
constexpr KindUnit k_kind_units[k_critical_kinds] = {
    {CriticalKind::MomentPos, QuantityKind::Moment},  {CriticalKind::MomentNeg, QuantityKind::Moment},
    {CriticalKind::Compression, QuantityKind::Force}, {CriticalKind::Tension, QuantityKind::Force},
    {CriticalKind::Shear, QuantityKind::Force},       {CriticalKind::SpanDeflection, QuantityKind::LengthMm},
    {CriticalKind::JointUz, QuantityKind::LengthMm},
};

// FNV-1a over raw bytes.
void mix(std::uint64_t& h, const void* data, std::size_t n) {
    // The hash goes on from the value already in h, so successive calls chain into one key and the
    // order of the calls is part of the result.
    const auto* b = static_cast<const unsigned char*>(data);
    for (std::size_t k = 0; k < n; ++k) {
        h ^= b[k];
        h *= 1099511628211ull;
    }
}

paint::Pt operator+(paint::Pt a, paint::Pt b) { return {a.x + b.x, a.y + b.y}; }

}  // namespace

bool critical_kind_shown(ResultView v, CriticalKind k) {
    switch (v) {
        case ResultView::Deformation:
            return k == CriticalKind::SpanDeflection || k == CriticalKind::JointUz;
        case ResultView::N:
            return k == CriticalKind::Compression || k == CriticalKind::Tension;
        case ResultView::V2:
        case ResultView::V3:
            return k == CriticalKind::Shear;
        case ResultView::M2:
        case ResultView::M3:
            return k == CriticalKind::MomentPos || k == CriticalKind::MomentNeg;
        // Views without markers end here, which lets paint_critical_markers return before it
        // computes a list.
        default:
            return false;
    }
}

std::string critical_marker_text(const CriticalItem& item) {
    const auto i = std::size_t(item.kind);
    // A kind beyond the table falls back to the force unit rather than reading past the end.
    const QuantityKind q = i < k_critical_kinds ? k_kind_units[i].unit : QuantityKind::Force;
    const auto [factor, unit] = format_quantity(q);
    std::string s = std::string(critical_label(item.kind)) + " " + format_number(item.value * factor) + " " + unit;
    if (!item.note.empty()) s += " (" + item.note + ")";
    return s;
}

std::optional<std::string> plane_label(const Project& p, ViewKind kind, std::optional<double> plane,
                                       std::span<const double> plane_coords) {
    if (kind == ViewKind::ThreeD || !plane) return std::nullopt;
    // The match is by exact equality, so the plane has to be a value taken from plane_coords; a
    // value that is not found leaves index 0 for the grid label. The index serves only the two
    // elevations, since a plan is named by its height.
    const auto it = std::find(plane_coords.begin(), plane_coords.end(), *plane);
    const std::size_t index = it == plane_coords.end() ? 0 : std::size_t(it - plane_coords.begin());
    const std::string c = fixed(*plane, 3);
    switch (kind) {
        case ViewKind::PlanXY:
            return "Z = " + c + " · " + level_name_at(p, *plane);
        case ViewKind::ElevXZ:
            return "Y = " + c + " · " + grid_label_y(p, index);
        case ViewKind::ElevYZ:
            return "X = " + c + " · " + grid_label_x(p, index);
        default:
            return std::nullopt;
    }
}

std::optional<std::string> result_caption(const ModelViewInput& in, const PaneScene& scene) {
    // Modes are stored from 0 and shown from 1, so index 1 reads as mode 2. When the mode view has
    // no period for the index, the caption falls through to the set name and view name.
    if (!scene.results_shown || !scene.result_set) return std::nullopt;
    if (in.results.view == ResultView::Mode && in.analysis && in.analysis->analysis_results.modal &&
        in.results.mode < in.analysis->analysis_results.modal->periods.size())
        return in_lang(in.lang, "Ragam", "Mode") + std::string(" ") + std::to_string(in.results.mode + 1) +
               " · T = " + fixed(in.analysis->analysis_results.modal->periods[in.results.mode], 4) + " s";
    return scene.result_set->name + " · " + result_view_name(in.results.view);
}

const std::vector<CriticalItem>& critical_items(const ModelViewInput& in, PaneScene& scene) {
    const auto& r = in.analysis->analysis_results;
    // This subtraction needs result_set to point into the sets of this same analysis, and
    // in.analysis must not be null; callers have to check both first.
    const std::size_t index = std::size_t(scene.result_set - r.sets.data());
    std::uint64_t h = 14695981039346656037ull;
    // This hashes the bytes of the pointer, not the analysis behind it. The displacements and
    // member forces mixed in below catch new numbers that arrive at the same address.
    mix(h, &in.analysis, sizeof in.analysis);
    mix(h, &index, sizeof index);
    mix(h, scene.member_mask.data(), scene.member_mask.size());
    const auto& d = fea::upper(*scene.result_set).displacements;
    mix(h, d.data(), d.size() * sizeof(fea::Six));
    const auto& f = fea::upper(*scene.result_set).member_forces;
    // Each member's stations are a separate block of memory, so they are hashed member by member.
    for (const auto& m : f) mix(h, m.data(), m.size() * sizeof(fea::Six));
    // Moving 0 to 1 keeps zero out of the computed keys, so a stored key of 0 can never match and
    // forces a computation.
    if (h == 0) h = 1;
    if (h != scene.critical_key) {
        std::vector<bool> enabled(scene.member_mask.size());
        for (std::size_t k = 0; k < enabled.size(); ++k) enabled[k] = scene.member_mask[k] != 0;
        scene.critical = find_critical_members(in.analysis->model, r, index, enabled);
        scene.critical_key = h;
    }
    // The reference points into the scene and its contents change at the next recomputation, so it
    // should not be held across frames.
    return scene.critical;
}

void paint_critical_markers(const ModelViewInput& in, PaneScene& scene, paint::Painter& out) {
    const ResultView v = in.results.view;
    if (!in.results.highlight_critical || !scene.results_shown || !scene.result_set || v == ResultView::Mode) return;
    // Tested before critical_items is called, so a view that marks nothing costs neither the hash
    // nor the search.
    if (!std::any_of(std::begin(k_kind_units), std::end(k_kind_units),
                     [&](const KindUnit& k) { return critical_kind_shown(v, k.kind); }))
        return;
    const Project& p = in.project;
    for (const CriticalItem& item : critical_items(in, scene)) {
        if (!critical_kind_shown(v, item.kind)) continue;
        std::optional<paint::Pt> at;
        if (item.frame) {
            const std::size_t f = *item.frame;
            if (f >= p.frames.size()) continue;
            const PFrame& fr = p.frames[f];
            if (fr.i >= scene.joints.size() || fr.j >= scene.joints.size() || !scene.joints[fr.i] ||
                !scene.joints[fr.j])
                continue;
            const double L = norm(p.joints[fr.j].pos - p.joints[fr.i].pos);
            // The position is a fraction from end i, interpolated between the projected ends: x =
            // 1.5 on a length of 6 gives t = 0.25. A member without length puts the marker at end
            // i.
            const float t = L > 0.0 ? float(item.x / L) : 0.0f;
            const paint::Pt a = *scene.joints[fr.i], b = *scene.joints[fr.j];
            at = paint::Pt{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        } else if (item.joint && *item.joint < scene.joints.size()) {
            at = scene.joints[*item.joint];
        }
        if (!at) continue;
        paint::circle(out, *at, 8.0f, std::nullopt, paint::Stroke{2.0f, k_marker_yellow});
        const std::string text = critical_marker_text(item);
        // The text is measured before anything is drawn because its background has to be painted
        // first, 2 points larger on each side.
        const paint::Pt size = paint::text_size(out, text, scene.text_size);
        const paint::Pt tl = *at + paint::Pt{10.0f, -22.0f};
        paint::rect(out, {tl.x - 2.0f, tl.y - 2.0f}, {tl.x + size.x + 2.0f, tl.y + size.y + 2.0f}, 3.0f,
                    k_marker_yellow, std::nullopt);
        paint::text(out, tl, paint::Anchor::LeftTop, text, scene.text_size, {0, 0, 0, 255});
    }
}

void paint_overlay(const ModelViewInput& in, const PaneScene& scene, paint::Painter& out) {
    const ScreenRect& r = scene.rect;
    if (const auto label = plane_label(in.project, scene.kind, scene.plane, scene.plane_coords)) {
        // Colour channels drop to 0.8 with rounding, 200 becoming 160, and the alpha of 204 is 0.8
        // of 255.
        const auto dim = [](std::uint8_t c) { return std::uint8_t(std::min(255.0, std::trunc(c * 0.8 + 0.5))); };
        const paint::Rgba c{dim(scene.text_colour.r), dim(scene.text_colour.g), dim(scene.text_colour.b), 204};
        paint::text(out, {r.x1 - 8.0f, r.y0 + 6.0f}, paint::Anchor::RightTop, *label, 11.0f, c);
    }
    if (const auto caption = result_caption(in, scene))
        paint::text(out, {r.x0 + 70.0f, r.y1 - 10.0f}, paint::Anchor::LeftBottom, *caption, 12.0f, scene.text_colour);
}

}  // namespace tavik

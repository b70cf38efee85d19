// The geometry step of the DXF kind: a member for every segment of the drawing, scaled to metres,
// ends shared within 1e-4 m, supports under the lowest joints.
#include "base/job_context.hpp"
#include "checks/plausibility.hpp"
#include "wizard/dxf.hpp"
#include "wizard/wizard.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tavik {

namespace {

bool plausible_point(const Vec3& v) {
    return plausible(Quantity::Coordinate, v.x) && plausible(Quantity::Coordinate, v.y) &&
           plausible(Quantity::Coordinate, v.z);
}

// ", the first on line N": where the first of those left out for one reason stands.
std::string first_at(std::size_t line) {
    if (line == 0) return {};
    return job_text(", yang pertama di baris ", ", the first on line ") + std::to_string(line);
}

// "; N segmen dilewati (…), the first on line L" for each reason the reader left something out;
// empty when nothing.
std::string dxf_left_out_text(const DxfReading& r) {
    std::string out;
    if (r.n_not_finite > 0)
        out += "; " + std::to_string(r.n_not_finite) +
               job_text(" segmen dilewati (koordinat tidak berhingga: NaN atau ∞)",
                        " segments left out (coordinates not finite: NaN or ∞)") +
               first_at(r.first_not_finite);
    if (r.n_zero_length > 0)
        out += "; " + std::to_string(r.n_zero_length) +
               job_text(" segmen dilewati (panjang nol)", " segments left out (zero length)") +
               first_at(r.first_zero_length);
    if (r.n_too_deep > 0)
        out += "; " + std::to_string(r.n_too_deep) +
               job_text(" sisipan blok tidak ditempatkan (bersarang lebih dari 16 tingkat)",
                        " block inserts not placed (nested deeper than 16 levels)") +
               first_at(r.first_too_deep);
    return out;
}

}  // namespace

fea::Status<> build_dxf_import(GeneratorContext& ctx) {
    Project& p = ctx.project;
    const DxfReading reading = read_dxf(ctx.params.dxf_text);
    const std::vector<DxfSegment>& segments = reading.segments;
    const std::string dropped = dxf_left_out_text(reading);
    if (segments.empty()) {
        std::string why = reading.blocks_cut ? job_text(k_dxf_blocks_cut_empty, k_dxf_blocks_cut_empty_en)
                                             : job_text(k_dxf_no_geometry, k_dxf_no_geometry_en);
        const bool period = why.ends_with('.');
        if (period) why.pop_back();
        return fea::fail(why + dropped + (period ? "." : ""));
    }

    // members in reading order, ends shared within 1e-4 m after scaling to metres; a segment with
    // an end beyond the plausible coordinates is left out and counted
    const double s = ctx.params.dxf_scale;
    std::size_t far = 0, made = 0, merged = 0;
    std::size_t first_far = 0, first_merged = 0;  // their lines
    for (const DxfSegment& seg : segments) {
        const Vec3 a{seg.a.x * s, seg.a.y * s, seg.a.z * s}, b{seg.b.x * s, seg.b.y * s, seg.b.z * s};
        if (!plausible_point(a) || !plausible_point(b)) {
            if (far++ == 0) first_far = seg.line;
            continue;
        }
        const std::size_t i = wizard_joint(ctx, a.x, a.y, a.z);
        const std::size_t j = wizard_joint(ctx, b.x, b.y, b.z);
        if (i != j) {
            wizard_member(ctx, i, j, ctx.beam_sec, false);
            ++made;
        } else if (merged++ == 0) {
            first_merged = seg.line;
        }
    }
    if (made == 0 && far > 0)
        return fea::fail(std::string(job_text(k_dxf_no_geometry, k_dxf_no_geometry_en)) + ": " + std::to_string(far) +
                         job_text(" segmen berkoordinat di luar ±1e7 m setelah skala satuan",
                                  " segments with coordinates beyond ±1e7 m after the unit scale") +
                         first_at(first_far));

    // supports at the lowest elevation
    double zmin = std::numeric_limits<double>::infinity();
    for (const PJoint& j : p.joints)
        if (j.pos.z < zmin) zmin = j.pos.z;
    for (PJoint& j : p.joints)
        if (std::abs(j.pos.z - zmin) < 1e-6) j.restraint = ctx.base_restraint;

    ctx.summary = std::to_string(p.joints.size()) + job_text(" joint, ", " joints, ") +
                  std::to_string(p.frames.size()) + job_text(" elemen diimpor", " elements imported");
    // the limit counts the inserts placed with their segments: say what was placed and what was not
    if (reading.blocks_cut)
        ctx.summary += job_text("; blok dipotong: ", "; blocks cut: ") + std::to_string(reading.block_segments) +
                       job_text(" segmen dari blok ditempatkan, sisipan selebihnya tidak ditempatkan (batas ",
                                " segments of blocks placed, the other inserts not placed (limit ") +
                       std::to_string(k_dxf_max_placed) +
                       job_text(" sisipan dan segmen blok)", " inserts and block segments)");
    if (far > 0)
        ctx.summary +=
            "; " + std::to_string(far) +
            job_text(" segmen dilewati (koordinat di luar ±1e7 m)", " segments left out (coordinates beyond ±1e7 m)") +
            first_at(first_far);
    ctx.summary += dropped;
    if (merged > 0)
        ctx.summary += "; " + std::to_string(merged) +
                       job_text(" segmen dilewati (kedua ujung berimpit dalam 0,1 mm)",
                                " segments left out (both ends within 0.1 mm)") +
                       first_at(first_merged);
    return fea::ok_status();
}

}  // namespace tavik

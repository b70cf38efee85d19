// The geometry step of the DXF kind: a member for every segment of the drawing, scaled to metres,
// ends shared within 1e-4 m, supports under the lowest joints.
#include "wizard/dxf.hpp"
#include "wizard/wizard.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tavik {

namespace {

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

fea::Status<> build_dxf_import(GeneratorContext& ctx) {
    Project& p = ctx.project;
    const DxfReading reading = read_dxf(ctx.params.dxf_text);
    const std::vector<DxfSegment>& segments = reading.segments;
    if (segments.empty()) return fea::fail(k_dxf_no_geometry);

    // members in reading order, ends shared within 1e-4 m after scaling to metres
    const double s = ctx.params.dxf_scale;
    for (const DxfSegment& seg : segments) {
        const Vec3 a{seg.a.x * s, seg.a.y * s, seg.a.z * s}, b{seg.b.x * s, seg.b.y * s, seg.b.z * s};
        if (!finite(a) || !finite(b)) continue;
        const std::size_t i = wizard_joint(ctx, a.x, a.y, a.z);
        const std::size_t j = wizard_joint(ctx, b.x, b.y, b.z);
        if (i != j) wizard_member(ctx, i, j, ctx.beam_sec, false);
    }

    // supports at the lowest elevation
    double zmin = std::numeric_limits<double>::infinity();
    for (const PJoint& j : p.joints)
        if (j.pos.z < zmin) zmin = j.pos.z;
    for (PJoint& j : p.joints)
        if (std::abs(j.pos.z - zmin) < 1e-6) j.restraint = ctx.base_restraint;

    ctx.summary = std::to_string(p.joints.size()) + " joint, " + std::to_string(p.frames.size()) + " elemen diimpor";
    // the limit counts the inserts placed with their segments: say what was placed and what was not
    if (reading.blocks_cut)
        ctx.summary += "; blok dipotong: " + std::to_string(reading.block_segments) +
                       " segmen dari blok ditempatkan, sisipan selebihnya tidak ditempatkan (batas " +
                       std::to_string(k_dxf_max_placed) + " sisipan dan segmen blok)";
    return fea::ok_status();
}

}  // namespace tavik

/*
 * Builds material records and section properties, and answers small queries on terms and joints.
 * Each shape helper cuts its outline into rectangles in mm, works out its own torsion constant and
 * shear areas, and hands all three to one composite routine, which integrates the rest and
 * converts to m. Material constructors scale MPa to kPa. The functions share no mutable state, so
 * call order is free.
 */
#include "model.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fea {

std::string to_string(const TermSource& t) {
    // The preset also covers a kind outside the enum, which prints as Case.
    const char* kind = "Case";
    switch (t.kind) {
        case TermSource::Kind::Case:
            kind = "Case";
            break;
        case TermSource::Kind::Combo:
            kind = "Combo";
            break;
        case TermSource::Kind::Spectral:
            kind = "Spectral";
            break;
    }
    return std::string(kind) + "(" + std::to_string(t.index) + ")";
}

double steel_fu(double fy) {
    for (const auto& g : STEEL_GRADES)
        if (std::abs(g.fy - fy) < 0.5) return g.fu;
    return 1.4 * fy;
}

Material steel_material(std::string name, double fy) {
    Material m;
    m.name = std::move(name);
    m.kind = MaterialKind::Steel;
    m.e = 2e8;
    m.nu = 0.3;
    m.unit_weight = 77.0;
    m.strength = fy * 1000.0;
    // The lookup compares in MPa, so fy goes in unscaled and only the result is converted to kPa.
    m.fu = steel_fu(fy) * 1000.0;
    m.manual = false;
    return m;
}

Material concrete_material(std::string name, double fc) {
    Material m;
    m.name = std::move(name);
    m.kind = MaterialKind::Concrete;
    // The root needs fc in MPa: 25 gives 4700 · 5 = 23500 MPa, stored as 2.35e7 kPa.
    m.e = 4700.0 * std::sqrt(fc) * 1000.0;  // SNI 2847 §19.2.2.1, Ec = 4700 √fc'
    m.nu = 0.2;
    m.unit_weight = 24.0;
    m.strength = fc * 1000.0;
    m.fu = 0.0;
    m.manual = false;
    return m;
}

Material timber_material(std::string name, double e, double strength, double unit_weight) {
    Material m;
    m.name = std::move(name);
    m.kind = MaterialKind::Timber;
    m.e = e * 1000.0;
    m.nu = 0.3;
    m.unit_weight = unit_weight;
    m.strength = strength * 1000.0;
    m.fu = 0.0;
    m.manual = true;
    return m;
}

// The first pass finds the centroid, the second sums inertias about it by the parallel-axis
// theorem, so callers may place the origin anywhere. Areas simply add up: overlapping rectangles
// would count twice. j, as2 and as3 are only converted.
SectionProps composite_section_props(std::span<const SectionRect> rects, double j, double as2, double as3) {
    double a = 0.0, s2 = 0.0, s3 = 0.0;
    for (const auto& r : rects) {
        const double ai = r.d2 * r.d3;
        a += ai;
        s2 += ai * r.c2;
        s3 += ai * r.c3;
    }
    const double cb2 = s2 / a;
    const double cb3 = s3 / a;

    double i33 = 0.0, i22 = 0.0;
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Infinite starts let the first rectangle set all four extents.
    double max2 = -inf, min2 = inf, max3 = -inf, min3 = inf;
    for (const auto& r : rects) {
        const double ai = r.d2 * r.d3;
        i33 += ai * (r.c2 - cb2) * (r.c2 - cb2) + r.d3 * r.d2 * r.d2 * r.d2 / 12.0;
        i22 += ai * (r.c3 - cb3) * (r.c3 - cb3) + r.d2 * r.d3 * r.d3 * r.d3 / 12.0;
        // comparisons with NaN are false, so a NaN never replaces a finite extent
        if (r.c2 + r.d2 / 2 > max2) max2 = r.c2 + r.d2 / 2;
        if (r.c2 - r.d2 / 2 < min2) min2 = r.c2 - r.d2 / 2;
        if (r.c3 + r.d3 / 2 > max3) max3 = r.c3 + r.d3 / 2;
        if (r.c3 - r.d3 / 2 < min3) min3 = r.c3 - r.d3 / 2;
    }
    // The farther edge governs, giving the smaller modulus when the centroid is off centre, as in
    // a tee.
    const double s33 = i33 / std::max(max2 - cb2, cb2 - min2);
    const double s22 = i22 / std::max(max3 - cb3, cb3 - min3);

    constexpr double mm4 = 1.0000000000000002e-12;  // 0.001⁴ as rounded in double precision
    SectionProps p;
    p.a = a * 0.001 * 0.001;
    p.i33 = i33 * mm4;
    p.i22 = i22 * mm4;
    p.j = j * mm4;
    p.as2 = as2 * 0.001 * 0.001;
    p.as3 = as3 * 0.001 * 0.001;
    p.s33 = s33 * 1e-9;
    p.s22 = s22 * 1e-9;
    p.depth = (max2 - min2) * 0.001;
    p.width = (max3 - min3) * 0.001;
    return p;
}

SectionProps rect_props(double b, double h) {
    // h runs along axis 2 and b along axis 3: b = 300, h = 500 gives i33 = 3.125e9 mm⁴ and s33 =
    // 1.25e7 mm³, stored as 0.0125 m³.
    const SectionRect r[] = {{0.0, 0.0, h, b}};
    // Sorting the sides makes j the same for b × h and h × b; a square of side s gets about 0.141
    // s⁴.
    const double mn = std::min(b, h), mx = std::max(b, h);
    const double j =
        mn * mn * mn * mx * (1.0 / 3.0 - 0.21 * (mn / mx) * (1.0 - std::pow(mn, 4) / (12.0 * std::pow(mx, 4))));
    return composite_section_props(r, j, 5.0 / 6.0 * b * h, 5.0 / 6.0 * b * h);
}

SectionProps i_shape_props(double h, double bf, double tw, double tf) {
    const SectionRect r[] = {
        {(h - tf) / 2, 0.0, tf, bf},
        {-(h - tf) / 2, 0.0, tf, bf},
        {0.0, 0.0, h - 2 * tf, tw},
    };
    const double j = (tw * tw * tw * (h - tf) + tf * tf * tf * 2 * bf) / 3.0;
    // 5/3 is 5/6 for each of the two flanges.
    return composite_section_props(r, j, h * tw, 5.0 / 3.0 * bf * tf);
}

SectionProps channel_props(double h, double b, double tw, double tf) {
    // Axis 3 starts at the back of the web; flanges begin at tw, so the corners belong to the web
    // alone.
    const SectionRect r[] = {
        {0.0, tw / 2, h, tw},
        {(h - tf) / 2, tw + (b - tw) / 2, tf, b - tw},
        {-(h - tf) / 2, tw + (b - tw) / 2, tf, b - tw},
    };
    const double j = (tw * tw * tw * (h - 2 * tf) + tf * tf * tf * 2 * b) / 3.0;
    return composite_section_props(r, j, h * tw, 5.0 / 3.0 * b * tf);
}

SectionProps tee_props(double h, double b, double tw, double tf) {
    // Axis 2 starts at the foot of the stem, which stops under the flange at h − tf.
    const SectionRect r[] = {
        {h - tf / 2, 0.0, tf, b},
        {(h - tf) / 2, 0.0, h - tf, tw},
    };
    const double j = (tw * tw * tw * (h - tf / 2) + tf * tf * tf * b) / 3.0;
    return composite_section_props(r, j, h * tw, 5.0 / 6.0 * b * tf);
}

SectionProps angle_props(double h, double b, double t) {
    // The second leg starts at t to leave the corner to the first. Inertias are about axes
    // parallel to the legs, not the principal axes.
    const SectionRect r[] = {
        {h / 2, t / 2, h, t},
        {t / 2, t + (b - t) / 2, t, b - t},
    };
    const double j = t * t * t * ((h - t / 2) + (b - t / 2)) / 3.0;
    return composite_section_props(r, j, h * t, b * t);
}

SectionProps box_props(double h, double b, double t) {
    // The side walls are shortened by 2t because the top and bottom plates cover the corners.
    const SectionRect r[] = {
        {(h - t) / 2, 0.0, t, b},
        {-(h - t) / 2, 0.0, t, b},
        {0.0, (b - t) / 2, h - 2 * t, t},
        {0.0, -(b - t) / 2, h - 2 * t, t},
    };
    // Bredt thin-walled closed section over the wall centre lines
    const double j = 2 * t * (h - t) * (h - t) * (b - t) * (b - t) / ((b - t) + (h - t));
    return composite_section_props(r, j, 2 * h * t, 2 * b * t);
}

bool is_supported(const FeJoint& j) {
    // One held or sprung component of the six is enough, rotations included.
    return std::any_of(j.restraint.begin(), j.restraint.end(), [](bool r) { return r; }) ||
           std::any_of(j.spring.begin(), j.spring.end(), [](double k) { return k != 0.0; });
}

}  // namespace fea

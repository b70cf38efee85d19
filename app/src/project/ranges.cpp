/*
 * Holds the accepted range of each input quantity in one table and tests values against it. The
 * table is indexed directly by the Quantity value, so its order is part of its meaning, and two
 * compile-time checks guard the length and the order. plausible_range gives access to a row, with
 * its label, unit and reason, and plausible applies the bounds of that row. Nothing here converts
 * units: a value must arrive in the unit its row names.
 */
#include "project/ranges.hpp"

#include <cmath>
#include <iterator>

namespace tavik {

namespace {

// In Quantity order.
constexpr PlausibleRange k_ranges[] = {
    {Quantity::Coordinate, "koordinat", "m", -1e7, false, 1e7,
     "map grid coordinates (UTM northings) stay below 1e7 m; beyond it a millimetre nears the precision of a "
     "coordinate and member lengths lose their digits"},
    {Quantity::SectionDimension, "dimensi", "mm", 0.0, true, 1e4,
     "a member deeper than 10 m is a metre typed for a millimetre; a section needs every dimension"},
    {Quantity::SectionOutline, "garis luar", "mm", 0.0, false, 1e4, "as a dimension; 0 draws no outline"},
    {Quantity::SectionArea, "luas", "cm²", 1e-4, false, 1e6,
     "100 m² of cross-section is no member; below 0.01 mm², less than a thin wire, the axial stiffness is lost "
     "among the others"},
    {Quantity::SectionInertia, "momen inersia", "cm⁴", 1e-7, false, 1e12,
     "the second moment of a 10 m square is about 1e11 cm⁴ and that of a 1 mm wire 5e-6 cm⁴; 0.001 mm⁴ is the "
     "torsion constant a library profile without one takes; a member needs stiffness about both axes and in "
     "torsion"},
    {Quantity::Thickness, "tebal", "mm", 0.0, true, 1e4,
     "a slab or wall weighs and stiffens by its thickness; 10 m is a metre typed for a millimetre"},
    {Quantity::Strength, "kekuatan", "kPa", 0.0, true, 1e7,
     "fc', fy and timber strengths lie within 1 to 2000 MPa; 10 000 MPa is five times the strongest wire"},
    {Quantity::Modulus, "E", "kPa", 1e5, false, 1e9,
     "from soft timber and masonry (100 MPa) to five times steel (1000 GPa); outside it the stiffness matrix "
     "loses its digits"},
    {Quantity::Poisson, "nu", "", 0.0, false, 0.5, "isotropic building materials; 0.5 is incompressible"},
    {Quantity::UnitWeight, "berat jenis", "kN/m³", 0.0, true, 200.0,
     "steel weighs 77 kN/m³ and lead 111; a material without weight would give loads without mass"},
    {Quantity::Spring, "pegas", "kN/m, kN·m/rad", 0.0, false, 1e12,
     "a stiffer spring acts as a support and only spoils the conditioning"},
    {Quantity::JointForce, "gaya", "kN", -1e7, false, 1e7,
     "a million tonnes on one joint is more than a tall building weighs"},
    {Quantity::JointMoment, "momen", "kN·m", -1e8, false, 1e8, "the joint force bound times a 10 m arm"},
    {Quantity::LineLoad, "beban merata", "kN/m", -1e6, false, 1e6, "a thousand times a heavy wall line load"},
    {Quantity::PointLoad, "beban terpusat", "kN", -1e7, false, 1e7, "as a joint force"},
    {Quantity::AreaLoad, "beban area", "kN/m²", -1e4, false, 1e4,
     "200 times the heaviest floor load; larger sums to infinite totals"},
    {Quantity::SelfWeight, "faktor berat sendiri", "", 0.0, false, 10.0, "as the load-case editor allows"},
    {Quantity::Angle, "sudut", "°", -3600.0, false, 3600.0, "ten turns; a member turns once at most"},
    {Quantity::SpectralSs, "Ss", "g", 0.0, true, 4.0,
     "the mapped MCER accelerations of Indonesia stay below 3 g; 0 leaves no seismic load"},
    {Quantity::SpectralS1, "S1", "g", 0.0, true, 2.0,
     "the mapped 1-second accelerations stay below 1.5 g; 0 or less leaves the long-period branch without load"},
    {Quantity::LongPeriod, "TL", "s", 1.0, false, 20.0,
     "the long-period maps give 6 to 20 s; a shorter TL cuts the spectrum and the base shear of tall buildings"},
    {Quantity::Importance, "Ie", "", 1.0, false, 1.5, "risk categories I to IV give 1.0 to 1.5"},
    {Quantity::ResponseR, "R", "", 1.0, false, 8.0,
     "the systems of the seismic table run from 1 to 8; a larger R divides the loads away"},
    {Quantity::Overstrength, "Ω0", "", 1.0, false, 3.0, "the systems of the seismic table run from 1 to 3"},
    {Quantity::DeflectionCd, "Cd", "", 1.0, false, 6.5,
     "the systems of the seismic table run from 1 to 6.5; Cd 0 makes every drift 0"},
    {Quantity::PeriodCt, "Ct", "", 0.0, true, 0.1, "the period table gives 0.0466 to 0.0731"},
    {Quantity::PeriodX, "x", "", 0.5, false, 1.0, "the period table gives 0.75 to 0.9"},
    {Quantity::Redundancy, "ρ", "", 1.0, false, 1.3, "the redundancy factor is 1.0 or 1.3"},
    {Quantity::SoilThickness, "tebal lapisan", "m", 0.0, true, 100.0,
     "the site class reads the top 30 m; a layer needs a thickness"},
    {Quantity::BlowCount, "N-SPT", "", 0.0, false, 300.0,
     "blow counts are not negative and a test stops at refusal long before 300"},
    {Quantity::LiveMassShare, "porsi beban hidup", "", 0.0, false, 1.0, "a share of the live load: none to all of it"},
    {Quantity::WindSpeed, "kecepatan angin", "m/s", 0.0, true, 100.0,
     "the basic wind speeds of the maps lie below 80 m/s; a negative speed gives the loads of the positive one"},
    {Quantity::WindKd, "Kd", "", 0.0, true, 1.0, "directionality factors lie between 0.85 and 1.0"},
    {Quantity::WindKzt, "Kzt", "", 1.0, false, 5.0, "(1 + K1 K2 K3)² is 1 on flat ground and below 5 on any hill"},
    {Quantity::WindKe, "Ke", "", 0.5, false, 1.0, "1 at sea level, 0.55 at 5000 m"},
    {Quantity::GustFactor, "G", "", 0.5, false, 2.0, "0.85 for rigid structures, a little above 1 for flexible ones"},
    {Quantity::ForceCoefficient, "Cf", "", 0.0, true, 4.0,
     "force coefficients of open frames and lattices lie below 4"},
    {Quantity::MassFactor, "faktor sumber massa", "", 0.0, false, 10.0,
     "a negative factor takes mass away; 0 to a few times the case"},
    {Quantity::ModeCount, "jumlah ragam", "", 0.0, false, 1000.0,
     "90 % of the mass is reached long before 1000 modes, each of which costs a solve"},
    {Quantity::CrackFactor, "faktor retak", "× Ig", 0.0, true, 1.0,
     "a cracked member keeps part of its gross stiffness, never more than all of it"},
    {Quantity::RebarStrength, "fy tulangan", "MPa", 200.0, false, 700.0,
     "reinforcing bars are made from 240 to 550 MPa and the design equations stop at 550 to 690"},
    {Quantity::BarDiameter, "diameter tulangan", "mm", 4.0, false, 60.0, "bars are made from 6 to 57 mm"},
};
// A quantity counted in k_n_quantities but given no row stops the build here. The order check
// below cannot notice that, because it walks only the rows that exist and a table short at its end
// is still in order.
static_assert(std::size(k_ranges) == k_n_quantities);
// Compares each row's own quantity with its position. If the Thickness and Strength rows changed
// places, position 5 would hold Strength, whose value is 6, and the result would be false. A
// repeated row fails in the same way, since one quantity cannot equal two positions.
constexpr bool in_quantity_order() {
    for (std::size_t k = 0; k < std::size(k_ranges); ++k)
        if (std::size_t(k_ranges[k].quantity) != k) return false;
    return true;
}
// Evaluated while compiling, so a misplaced row never reaches a running program, where a value
// would be judged by the limits of another quantity without any message.
static_assert(in_quantity_order());

}  // namespace

// The cast is used as the position with no bounds check, so `q` must be one of the table's
// quantities and not a number cast from elsewhere. The reference leads into a constant table that
// lasts as long as the program, so callers may keep it.
const PlausibleRange& plausible_range(Quantity q) { return k_ranges[std::size_t(q)]; }

// Says only yes or no; a caller that wants to tell the user the limits or the reason takes the row
// from plausible_range. Units differ between similar rows: Strength is in kPa and RebarStrength in
// MPa, so 420 MPa is passed as 420 000 to the first and as 420 to the second, which refuses 420
// 000.
bool plausible(Quantity q, double v) {
    const PlausibleRange& r = plausible_range(q);
    // Refuses NaN and both infinities whatever the row says, so the rule would still hold if a row
    // were given an infinite bound.
    if (!std::isfinite(v)) return false;
    // The upper bound belongs to the range; the lower one does only when `lo_open` is false.
    // Thickness has an open 0, so 0 mm fails, 0.1 mm passes and 10 000 mm still passes.
    // SectionOutline has the same numbers with a closed 0, so there 0 mm is accepted.
    return (r.lo_open ? v > r.lo : v >= r.lo) && v <= r.hi;
}

}  // namespace tavik

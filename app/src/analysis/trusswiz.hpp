// trusswiz: builds one plane roof truss into a project (king-post, queen-post, W and half
// trusses in the XZ plane, left support at the origin), its material and sections, the pin and
// roller supports, and its roof loads (dead, roof live, rain, wind suction, worker load) with the
// worker-load combination. Units: kN, m, kN/m²; section sizes in mm.
#pragma once

#include "project/types.hpp"
#include "result.hpp"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

enum class TrussForm : std::uint8_t { KingPost, QueenPost, WebW, HalfTruss };
enum class TrussMaterial : std::uint8_t { Timber, ColdFormed, HotRolled };

// One row per material, in `TrussMaterial` order: its name and the chord and web sections a truss
// of it is built of when no others are named.
struct TrussSections {
    TrussMaterial material;
    const char* name;   // "Kayu"
    const char* chord;  // top and bottom chords
    const char* web;    // web members
};
inline constexpr TrussSections k_truss_sections[] = {
    {TrussMaterial::Timber, "Kayu", "Kayu 8/12", "Kayu 6/12"},
    {TrussMaterial::ColdFormed, "Baja ringan (canai dingin)", "C75.75 (baja ringan)", "C75.75 (baja ringan)"},
    {TrussMaterial::HotRolled, "Baja profil", "WF 150\u00d775\u00d75\u00d77", "L 50\u00d750\u00d75"},
};
static_assert(std::size(k_truss_sections) == 3 && k_truss_sections[0].material == TrussMaterial::Timber &&
                  k_truss_sections[1].material == TrussMaterial::ColdFormed &&
                  k_truss_sections[2].material == TrussMaterial::HotRolled,
              "one row per truss material, in enum order");
// The row of a material; an unknown value reads as timber.
const TrussSections& truss_sections(TrussMaterial m);

// The generator's input, built by the caller.
struct TrussParams {
    std::string chord;            // section name of the top and bottom chords and the straining beam
    std::string web;              // section name of the web members
    std::uint32_t form = 0;       // a TrussForm value; an unknown value builds a king-post truss
    std::uint32_t material = 0;   // a TrussMaterial value; an unknown value means timber
    double span = 8.0;            // m, between the supports
    double slope_deg = 30.0;      // degrees
    double overhang = 0.0;        // m, horizontal eave overhang beyond each support
    double spacing = 3.0;         // m, distance between trusses (loaded width)
    std::uint32_t panels = 2;     // panels per half span
    double purlin_spacing = 0.0;  // m along the slope; 0 = battens, uniform load on the top chord
    double cover_q = 0.0;         // kN/m² of roof surface, covering
    double purlin_q = 0.0;        // kN/m² of roof surface, purlins or battens
    double ceiling_q = 0.0;       // kN/m², ceiling and hangers
    double support_height = 0.0;  // m above ground, for wind
    bool rain = false;            // add the rain case and its loads
    bool wind = false;            // add the wind case and its loads
};

// "Kayu: tiang makelar + skor", … : the name shown in the wizard and in the summary.
std::string_view truss_form_name(TrussForm f);
// "Kayu", "Baja ringan (canai dingin)", "Baja profil".
std::string_view truss_material_name(TrussMaterial m);

inline constexpr std::string_view k_worker_case = "La (pekerja)";
inline constexpr std::string_view k_worker_combo = "1.2D+1.6La (pekerja)";

// The shape a truss section name describes: "Kayu b/h" (cm) a timber rectangle, "C75…" the
// cold-formed channel, a steel library name its profile, "L …" an angle, else a small I shape.
Shape truss_section_shape(std::string_view name);

// Finds (and updates shape, material and role) or adds the section named `name`; its index.
std::size_t truss_section(Project& p, std::string_view name, std::size_t material, Role role);

// Adds the truss, its supports and loads; the summary text. Every input is clamped to a usable
// value, so this always succeeds. `dead_case` and `sdl_case` must be valid case indices.
fea::Result<std::string> generate_roof_truss(Project& p, const TrussParams& params, std::size_t dead_case,
                                             std::size_t sdl_case);

// The load step of the generator: roof cases, member and joint loads, the worker combination;
// the summary text. `span` is the normalised span, `slope_geom_deg` the clamped slope,
// `top_joints` the top-chord joints without the overhang tips, the frame lists those created.
std::string add_truss_loads(Project& p, const TrussParams& params, double span, double slope_geom_deg,
                            std::size_t dead_case, std::size_t sdl_case, const std::vector<std::size_t>& top_joints,
                            const std::vector<std::size_t>& top_frames, const std::vector<std::size_t>& bottom_frames);

}  // namespace tavik

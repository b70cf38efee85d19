// Imports of outside files: the IFC model, the ETABS / SAP2000 text model and the JSON
// steel-profile library. Each reader takes the file's text (decoded as UTF-8) and returns a new
// project or rows, or the message text shown to the user (in its job's language, Indonesian with no
// job); none reads or changes anything else.
// Work is bounded by the size of the text; a file the reader cannot place correctly (a unit or
// placement it does not handle, stories it cannot resolve) is refused, never imported wrongly.
#pragma once

#include "base/text.hpp"
#include "project/model_lookup.hpp"
#include "project/types.hpp"
#include "result.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tavik {

// ---------------------------------------------------------------- the imported model builder

// A fresh project for an import: the default settings and library, no joints or members.
Project new_import_project();
// The first section named exactly `name`, or a new default rectangle (300 × 400 mm, material 0)
// of that name; a project without materials gets the default library first.
std::size_t find_or_add_section(Project& p, std::string_view name);
// The same through `names`, the first index of each section name, kept as sections are added;
// an empty map is filled from `p` first.
std::size_t find_or_add_section(Project& p, std::unordered_map<std::string, std::size_t>& names, std::string_view name);
// The joints of both ends (shared below 1e-4 m) and a member between them, unless the ends are
// one joint or a member already joins them; true when a member was added. `look` is built on `p`.
bool add_imported_member(Project& p, ModelLookup& look, const Vec3& a, const Vec3& b, std::size_t section);

// A model read from an outside file: the new project, the members placed and every item left
// out, each with its line or entity and the reason.
struct ModelImport {
    Project project;
    std::size_t members = 0;
    std::vector<std::string> left_out;  // "Baris 12: titik \"P9\" tidak ada"
};
// Why a member between the points (in metres) cannot be placed: an end that is not finite or
// outside the plausible coordinates, or ends closer than the joint tolerance; none when it can.
std::optional<std::string> imported_member_fault(const Vec3& a, const Vec3& b);
inline constexpr const char* k_member_repeated = "batang yang sama (ujung yang sama) sudah diimpor";
inline constexpr const char* k_member_repeated_en = "the same member (the same ends) is already imported";
// The failure text when items were read but none could be placed: the count and the first reasons.
std::string nothing_imported_text(const std::vector<std::string>& left_out);
// "N batang diimpor", with ", M dilewati:" and the first reasons, one a line, when any was left out;
// in `lang` (the reasons as the reader gave them, in its job's language).
std::string model_import_summary(const ModelImport& m, Lang lang = Lang::Id);
// The project of an import, or its failure.
fea::Result<Project> project_of_import(fea::Result<ModelImport> m);

// ---------------------------------------------------------------- numbers

// A decimal number of the importers' grammar read whole: optional sign, digits with an optional
// point and fraction or a point and digits, optional exponent; also inf, infinity and nan in any
// case. No locale, no hexadecimal. Out of range gives ±inf or ±0.
std::optional<double> read_import_number(std::string_view text);

// ---------------------------------------------------------------- IFC

// Instance numbers after each "#" in text order (repeats kept; no digit or above 64 bits: none).
std::vector<std::uint64_t> ifc_refs(std::string_view args);
// The numbers among the pieces cut at white space, "(", ")" and ",", in text order.
std::vector<double> ifc_numbers(std::string_view args);
// The beams, columns and members of an IFC file with an axis polyline, in metres with the file's
// length unit and each member's placement applied. Statements end at each ";" outside strings, in
// any line layout, and comments "/* … */" are passed over. A statement whose STEP text does not
// parse, or an instance number out of range or given twice, refuses the file with its line; so
// does a file without its length unit, with one that cannot be resolved, or with two. Every member
// that cannot be placed is left out with its number and reason.
fea::Result<ModelImport> import_ifc_model(std::string_view text);
fea::Result<Project> read_ifc_model(std::string_view text);

inline constexpr const char* k_ifc_no_entities = "Bukan file IFC yang valid (tidak ada entitas).";
inline constexpr const char* k_ifc_no_entities_en = "Not a valid IFC file (no entities).";
inline constexpr const char* k_ifc_no_length_unit =
    "File IFC ini tidak menyatakan satuan panjang (IFCUNITASSIGNMENT dengan LENGTHUNIT); satuan tidak ditebak, "
    "file tidak diimpor.";
inline constexpr const char* k_ifc_no_length_unit_en =
    "This IFC file declares no length unit (IFCUNITASSIGNMENT with a LENGTHUNIT); the unit is not guessed, the "
    "file is not imported.";
inline constexpr const char* k_ifc_no_members =
    "Tidak ada balok/kolom dengan representasi sumbu (Axis) pada file IFC ini.";
inline constexpr const char* k_ifc_no_members_en =
    "This IFC file has no beam/column with an axis representation (Axis).";

// ---------------------------------------------------------------- ETABS / SAP2000 text models

// One line's tokens: cut at white space and "=" outside double quotes; quotes never kept.
std::vector<std::string> tokenize_model_line(std::string_view line);
// The number after the first token equal to `keyword` (ASCII case ignored); none when that
// token is the last or the next one is no number.
std::optional<double> find_keyword_ci(const std::vector<std::string>& tokens, std::string_view keyword);
// The frame members of an ETABS .e2k or SAP2000 .s2k text, all on the section "IMPOR". An
// unclosed quote, a point label given twice with other coordinates, a story named twice, a story
// height that is not positive, a story whose elevation cannot be found, a story assignment naming
// no story, no length unit (UNITS, CurrUnits), one not known, or a second one that differs refuses
// the file with its line; a member whose points, line or story span are missing, a line of a type
// other than beam, column or brace, or a member that cannot be placed, is left out with its line
// and reason.
fea::Result<ModelImport> import_text_model(std::string_view text);
fea::Result<Project> read_text_model(std::string_view text);

inline constexpr const char* k_text_model_no_unit =
    "File ini tidak menyatakan satuan panjang (ETABS: baris UNITS, SAP2000: CurrUnits pada \"PROGRAM CONTROL\"); "
    "satuan tidak ditebak, file tidak diimpor.";
inline constexpr const char* k_text_model_no_unit_en =
    "This file declares no length unit (ETABS: a UNITS line, SAP2000: CurrUnits in \"PROGRAM CONTROL\"); the unit "
    "is not guessed, the file is not imported.";
inline constexpr const char* k_text_model_no_members =
    "Tidak ada elemen garis (frame) yang dapat dibaca. ETABS .e2k berbasis lantai (story) hanya didukung "
    "bila koordinat Z tersedia; gunakan ekspor .s2k / Interactive Database 'Joint Coordinates' + "
    "'Connectivity - Frame'.";
inline constexpr const char* k_text_model_no_members_en =
    "No line element (frame) could be read. A story-based ETABS .e2k is read only when Z coordinates are given; "
    "use the .s2k export / Interactive Database 'Joint Coordinates' + 'Connectivity - Frame'.";

// ---------------------------------------------------------------- JSON steel-profile library

// The profiles of a JSON library as General rows (cm², cm⁴; outline in mm), in file order, and
// every record refused with its number and reason: not an object, a name that is too long, holds
// control characters or repeats an earlier one, a missing or non-numeric A, Ix, Iy or J, or a
// value outside the plausible section ranges (a negative J among them). What a row takes by
// default is noted: no depth (100 mm), no J or J 0 (0.001 mm⁴).
// A record is refused too when its values cannot belong to its outline h × b (A above h·b, Ix
// or Iy above the rectangle's, J above Ix + Iy, plate sizes tf, tw that do not give A), which
// also catches an outline in another unit than mm, and when its name is empty or blank or differs
// from an earlier one only in case or surrounding spaces. A file with both lists reads "profil"
// and counts the records of "profiles" as not read.
struct SteelLibraryImport {
    std::vector<SteelProfile> rows;
    std::vector<std::string> refused;  // "profil nomor 3: A = -5 mm² di luar rentang wajar"
    std::vector<std::string> notes;    // "profil nomor 2: tanpa J: 0.001 mm⁴"
    std::size_t n_second_list = 0;     // records of a second list ("profiles" beside "profil"), not read
};
inline constexpr std::size_t k_profile_name_max = 200;  // bytes
inline constexpr std::size_t k_listed_refusals = 5;     // refusals a summary names; the rest counted
fea::Result<SteelLibraryImport> import_steel_library(std::string_view text);
// The rows alone.
fea::Result<std::vector<SteelProfile>> read_steel_library(std::string_view text);
// "N profil diimpor, M ditolak" and the first refusals and notes, one a line, in `lang`.
std::string steel_library_summary(const SteelLibraryImport& r, Lang lang = Lang::Id);

inline constexpr const char* k_library_bad_format = "format tidak dikenali (butuh array 'profil')";
inline constexpr const char* k_library_bad_format_en = "format not recognised (an array 'profil' is needed)";
inline constexpr const char* k_library_no_profiles = "tidak ada profil yang valid";
inline constexpr const char* k_library_no_profiles_en = "no valid profile";

}  // namespace tavik

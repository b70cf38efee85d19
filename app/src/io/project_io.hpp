// The project as JSON: the pretty project file, the compact session-store text and the
// key-sorted value tree of the model fingerprint, all three from one walk over the project;
// and the loader that reads any of those texts back with the version rule, the record reading
// rules (defaults for absent keys, exact refusal texts), a check of every stored index, and the
// rebuild of generated combinations and torsion cases. The generic JSON layer is json.hpp.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "io/json.hpp"
#include "project/types.hpp"
#include "result.hpp"

namespace tavik {

inline constexpr std::uint32_t k_project_format = 3;

// ---------------------------------------------------------------- writing
// A project never holds a non-finite number; the writers refuse one with a message naming
// where it stands (e.g. "joints[3].pos.x"), so that no unreadable file is ever written.

fea::Result<std::string> write_project_pretty(const Project& p);   // the project file
fea::Result<std::string> write_project_compact(const Project& p);  // the session store's "project"
fea::Result<Json> project_to_value(const Project& p);              // objects sorted by key

// ---------------------------------------------------------------- reading

// A project text (file or session store) → the project, or one message for the user:
// "Bukan berkas proyek Tavik yang sah: " + the parse fault, "Bukan berkas proyek Tavik yang sah.",
// the newer-format message, or "Isi berkas tidak dapat dibaca: " + the record or index fault.
fea::Result<Project> load_project(std::string_view text);
// The same, and what loading changed that the user should hear of: each generated combination of
// the file that the rebuild of generated combinations replaced or dropped (the first five, then
// how many more), since its edits are gone.
struct LoadedProject {
    Project project;
    std::vector<std::string> notes;
};
inline constexpr std::size_t k_noted_combinations = 5;
fea::Result<LoadedProject> load_project_noted(std::string_view text);

// The root object as a project (after the loader's version step), or the record fault text.
fea::Result<Project> read_project_map(const Json& root);

// Every stored index points into its list; else the first bad one, e.g.
// "frames[3].i: joint 12 does not exist (10 joints)".
fea::Status<> check_project_references(const Project& p);

// Where a case or combination read from a file came from, from the name it was given where it was
// made (the file keeps only names); a name of no generated kind is the user's.
CaseOrigin case_origin_from_name(std::string_view name);
struct ComboOrigin {
    CaseOrigin origin = CaseOrigin::User;
    std::string copy_of;  // a pattern or notional copy: the combination it copies
};
ComboOrigin combo_origin_from_name(std::string_view name);
// The generated combinations of the rebuild (not manual, of no origin the name gives) by what
// they hold: an overstrength purpose, a seismic case or part, a wind case, else gravity.
void derive_generated_rows(Project& p);

// What loading found that calls for a rebuild of generated data.
struct LoadRebuild {
    bool quake_cases = false;  // seismic + accidental + spectrum on and no torsion case yet
    bool combos = false;       // regenerate the generated combinations
};
LoadRebuild rebuild_needed(const Project& p);

// Applies the rebuild that loading calls for: the quake cases, then the generated combinations.
void rebuild_after_load(Project& p, const LoadRebuild& what);

// One record read from a value by the record reading rules; instantiated for every stored
// record and enumeration of the project (Vec3, PJoint, Material, Shape, FrameLoad, Units, …). A
// refusal names the path from the record down to the faulty value first: "frames[3].i: invalid …".
template <class T>
fea::Result<T> read_record(const Json& v);

}  // namespace tavik

// What the model check's findings lead to on the application state: the File menu's model
// check text and its message window, and the quick action of a finding (merge coincident
// joints, remove free joints, or open the window where the data is entered).
#pragma once

#include "app/app.hpp"
#include "checks/modelcheck.hpp"

#include <string>

namespace tavik {

inline constexpr const char* k_model_check_title_id = "Periksa model";
inline constexpr const char* k_model_check_title_en = "Model check";

// The whole list of findings of the current project as the message window shows it.
std::string model_check_text(const Document& doc);
// "Periksa model..." / "Check model...": that text in the message window.
void show_model_check(App& app);

// Carries out a finding's quick action. The two edits take one undo checkpoint (dropping the
// results), notify how many joints they merged or removed, clear the selection and validate
// again; the others open their window (on the LOADS tab for loads, seismic and combinations).
void apply_quick_fix(App& app, QuickFix fix);

}  // namespace tavik

// Plausible values: the one table of the ranges a stored number of the project may take, with
// its unit and why, and the check that reports every value outside them (NaN and infinities
// included) as an error naming its object, and every load case or combination name used twice.
// The model check runs it; the analysis never sees such a project. Texts in the language asked for.
#pragma once

#include "base/text.hpp"
#include "checks/modelcheck.hpp"
#include "project/ranges.hpp"
#include "project/types.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavik {

// The red line beside a field holding `v`: none when the value is plausible, else why it is
// refused, in `lang`; the field keeps its old value.
std::optional<std::string> field_refusal(Quantity q, double v, Lang lang);

// One error per implausible value (the first five of each quantity, then one with the number of
// the others) and per name given to more than one load case or combination.
void check_plausibility(const Project& p, std::vector<ModelIssue>& out, Lang lang = Lang::Id);

}  // namespace tavik

// The range check of the stored numbers that carry their own bounds in the field tables
// (project/fields.hpp): an error per value outside its range, naming the object, the field,
// the value and the range, and a warning per value below its code minimum naming the member
// kind and the minimum. The numbers judged by kind of quantity are plausibility.hpp's. Texts
// in the language asked for.
#pragma once

#include "base/text.hpp"
#include "checks/modelcheck.hpp"
#include "project/types.hpp"

#include <vector>

namespace tavik {

void check_field_ranges(const Project& p, std::vector<ModelIssue>& out, Lang lang = Lang::Id);

}  // namespace tavik

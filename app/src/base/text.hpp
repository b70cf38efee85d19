// Bilingual screen texts: every text is an Indonesian and English pair, and one process-wide
// flag (GUI thread only) picks the half shown. Reports, drawings and the model check stay
// Indonesian and do not read it.
#pragma once

namespace tavik {

// false Indonesian, true English.
void set_english(bool on);
bool english();
// The half of a bilingual pair the language flag picks.
const char* tr(const char* id, const char* en);

}  // namespace tavik

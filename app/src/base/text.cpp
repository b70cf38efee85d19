#include "base/text.hpp"

namespace tavik {

namespace {
bool g_english = false;
}  // namespace

void set_english(bool on) { g_english = on; }
bool english() { return g_english; }
const char* tr(const char* id, const char* en) { return g_english ? en : id; }

}  // namespace tavik

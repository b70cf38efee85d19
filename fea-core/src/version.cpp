#include "version.hpp"

namespace fea {
const char* library_version() { return "1.5.0"; }
}  // namespace fea

// The library's version text.
#pragma once

namespace fea {
const char* library_version();
}

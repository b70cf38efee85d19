#include "base/app_version.hpp"

#include "math.hpp"

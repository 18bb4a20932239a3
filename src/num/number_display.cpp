#include "num/number_display.hpp"

// To be built.

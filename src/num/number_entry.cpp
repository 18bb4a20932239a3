#include "num/number_entry.hpp"

// To be built.

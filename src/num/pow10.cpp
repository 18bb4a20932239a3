#include "num/pow10.hpp"

// To be built.

#include "num/real6.hpp"

// To be built.

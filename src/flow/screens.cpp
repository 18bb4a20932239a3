#include "flow/screens.hpp"

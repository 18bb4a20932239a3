

// To be built.

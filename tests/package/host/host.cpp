// Compiled with the host's flags alone, which keep its asserts.
#ifdef NDEBUG
#error "the host's asserts are off"
#endif

// Carries the compiled resources of the program into every executable that links it.

message(FATAL_ERROR "GoogleTest was not found, so the unit, command-line and model tests were "
    "not built: install GoogleTest (Debian: libgtest-dev) and configure again")

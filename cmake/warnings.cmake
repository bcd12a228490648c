# Warning flags for this project's own code.
# Reads BINARY_DIGITS_WARNINGS and BINARY_DIGITS_WARNINGS_AS_ERRORS.
# Sets compile options on binary_digits_settings. Inside another project,
# that project's warning settings apply unless it asks for ours.
if(BINARY_DIGITS_WARNINGS)
    if(MSVC)
        target_compile_options(binary_digits_settings INTERFACE /W4)
    else()
        target_compile_options(binary_digits_settings INTERFACE
            -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
            -Wold-style-cast -Wformat=2 -Wundef)
    endif()
endif()
if(BINARY_DIGITS_WARNINGS_AS_ERRORS AND MSVC)
    target_compile_options(binary_digits_settings INTERFACE /WX)
elseif(BINARY_DIGITS_WARNINGS_AS_ERRORS)
    target_compile_options(binary_digits_settings INTERFACE -Werror)
endif()

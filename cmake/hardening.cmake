# Hardening from the OpenSSF compiler options guide, on ELF platforms:
# stack protector and stack clash protection, control-flow protection (CET
# on x86, BTI and pointer authentication on ARM64), fortified C library
# calls in optimised builds, a stack that cannot be executed, and
# relocations resolved and made read-only at start-up.
# Reads CMAKE_EXECUTABLE_FORMAT, CMAKE_BUILD_TYPE or
# CMAKE_CONFIGURATION_TYPES, the builder's CMAKE_CXX_FLAGS[_<CONFIG>] and
# CMAKE_EXE_LINKER_FLAGS[_<CONFIG>], BINARY_DIGITS_SANITIZE and
# BINARY_DIGITS_FUZZ.
# Sets compile and link options on binary_digits_settings, and caches the
# results of its checks as BINARY_DIGITS_*_HAS_* and
# BINARY_DIGITS_CXX_PREDEFINES_*.
#
# Each option is left out where the compiler or linker does not take it, and
# in every configuration whose builder's flags already choose it, so that a
# packager's choice wins. The sanitizers do without fortified calls.
if(NOT CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
    return()
endif()
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)
include(CMakePushCheckState)

if(CMAKE_CONFIGURATION_TYPES)
    set(binary_digits_configs ${CMAKE_CONFIGURATION_TYPES})
else()
    set(binary_digits_configs ${CMAKE_BUILD_TYPE})
endif()

# binary_digits_harden(COMPILE|LINK REGEX OPTION... [CONFIGS config...]):
# gives binary_digits_settings the options in the configurations (by default
# every one) whose builder's flags do not match REGEX.
function(binary_digits_harden kind regex)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "CONFIGS")
    if(kind STREQUAL "COMPILE")
        set(flags_variable CMAKE_CXX_FLAGS)
    else()
        set(flags_variable CMAKE_EXE_LINKER_FLAGS)
    endif()
    if(NOT arg_CONFIGS AND NOT binary_digits_configs)
        # No build type: only the common flags apply.
        if(NOT "${${flags_variable}}" MATCHES "${regex}")
            set(options "${arg_UNPARSED_ARGUMENTS}")
        endif()
    else()
        set(configs ${arg_CONFIGS})
        if(NOT configs)
            set(configs ${binary_digits_configs})
        endif()
        set(chosen "")
        foreach(config IN LISTS configs)
            string(TOUPPER "${config}" upper)
            if(NOT "${${flags_variable}} ${${flags_variable}_${upper}}" MATCHES "${regex}")
                list(APPEND chosen ${config})
            endif()
        endforeach()
        if(chosen)
            list(JOIN chosen "," chosen)
            list(JOIN arg_UNPARSED_ARGUMENTS ";" joined)
            set(options "$<$<CONFIG:${chosen}>:${joined}>")
        endif()
    endif()
    if(DEFINED options AND kind STREQUAL "COMPILE")
        target_compile_options(binary_digits_settings INTERFACE "${options}")
    elseif(DEFINED options)
        target_link_options(binary_digits_settings INTERFACE "${options}")
    endif()
    if(DEFINED options)
        set_property(GLOBAL APPEND PROPERTY binary_digits_hardening ${arg_UNPARSED_ARGUMENTS})
    endif()
endfunction()

# The checks set their own flags; the including project's
# check settings are put back as it left them at the end. They run quietly,
# since an option that is missing is no fault: one line says what is on.
cmake_push_check_state()
set(CMAKE_REQUIRED_QUIET ON)

# A flag that the compiler takes only with a warning counts as not taken.
set(CMAKE_REQUIRED_FLAGS -Werror)
check_cxx_compiler_flag(-fstack-protector-strong BINARY_DIGITS_CXX_HAS_STACK_PROTECTOR)
check_cxx_compiler_flag(-fstack-clash-protection BINARY_DIGITS_CXX_HAS_STACK_CLASH_PROTECTION)
if(BINARY_DIGITS_CXX_HAS_STACK_PROTECTOR)
    binary_digits_harden(COMPILE "stack-protector" -fstack-protector-strong)
endif()
if(BINARY_DIGITS_CXX_HAS_STACK_CLASH_PROTECTION)
    binary_digits_harden(COMPILE "stack-clash-protection" -fstack-clash-protection)
endif()
# Each compiler takes the one for its processor and refuses the other. The
# program keeps the marking only where the C library's start files carry it
# too (neither Debian 12's nor Debian 13's glibc do, for x86).
check_cxx_compiler_flag(-fcf-protection=full BINARY_DIGITS_CXX_HAS_CF_PROTECTION)
check_cxx_compiler_flag(-mbranch-protection=standard BINARY_DIGITS_CXX_HAS_BRANCH_PROTECTION)
if(BINARY_DIGITS_CXX_HAS_CF_PROTECTION)
    binary_digits_harden(COMPILE "cf-protection" -fcf-protection=full)
elseif(BINARY_DIGITS_CXX_HAS_BRANCH_PROTECTION)
    binary_digits_harden(COMPILE "branch-protection" -mbranch-protection=standard)
endif()

# _FORTIFY_SOURCE: level 3 where it compiles and links without a warning
# (glibc 2.34 and later warn that g++ before 12 gets level 2), else 2, but
# never below the level the compiler itself defines in an optimised build
# (as some distributions' compilers do), which the preprocessor tells.
set(CMAKE_REQUIRED_FLAGS "-Werror -O2 -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3")
check_cxx_source_compiles("#include <cstdio>
#include <cstdlib>
int main(int argc, char **argv)
{
    return std::printf(\"%lld\", std::strtoll(argv[argc - 1], nullptr, 10));
}" BINARY_DIGITS_CXX_HAS_FORTIFY_3)
set(fortify_level 2)
if(BINARY_DIGITS_CXX_HAS_FORTIFY_3)
    set(fortify_level 3)
endif()
set(CMAKE_REQUIRED_FLAGS -O2)
check_cxx_source_compiles("#if !defined(_FORTIFY_SOURCE)\n#error\n#endif\nint main() {}"
    BINARY_DIGITS_CXX_PREDEFINES_FORTIFY)
check_cxx_source_compiles("#if !defined(_FORTIFY_SOURCE) || _FORTIFY_SOURCE < ${fortify_level}
#error
#endif
int main() {}" BINARY_DIGITS_CXX_PREDEFINES_FORTIFY_${fortify_level})
unset(CMAKE_REQUIRED_FLAGS)
if(NOT BINARY_DIGITS_CXX_PREDEFINES_FORTIFY_${fortify_level}
        AND NOT BINARY_DIGITS_SANITIZE AND NOT BINARY_DIGITS_FUZZ)
    set(fortify -D_FORTIFY_SOURCE=${fortify_level})
    if(BINARY_DIGITS_CXX_PREDEFINES_FORTIFY)
        set(fortify -U_FORTIFY_SOURCE ${fortify})
    endif()
    binary_digits_harden(COMPILE "_FORTIFY_SOURCE" ${fortify}
        CONFIGS Release RelWithDebInfo MinSizeRel)
endif()

# Each linker setting on its own: a packager's -z,now leaves relro to us.
check_linker_flag(CXX LINKER:-z,noexecstack BINARY_DIGITS_LINKER_HAS_NOEXECSTACK)
check_linker_flag(CXX LINKER:-z,relro BINARY_DIGITS_LINKER_HAS_RELRO)
check_linker_flag(CXX LINKER:-z,now BINARY_DIGITS_LINKER_HAS_NOW)
if(BINARY_DIGITS_LINKER_HAS_NOEXECSTACK)
    binary_digits_harden(LINK "execstack" LINKER:-z,noexecstack)
endif()
if(BINARY_DIGITS_LINKER_HAS_RELRO)
    binary_digits_harden(LINK "relro" LINKER:-z,relro)
endif()
if(BINARY_DIGITS_LINKER_HAS_NOW)
    binary_digits_harden(LINK "(^|[ ,])(-z,?)?(now|lazy)([ ,]|$)" LINKER:-z,now)
endif()

cmake_pop_check_state()
get_property(binary_digits_hardening GLOBAL PROPERTY binary_digits_hardening)
if(binary_digits_hardening)
    list(JOIN binary_digits_hardening " " binary_digits_hardening)
    string(REPLACE "LINKER:" "-Wl," binary_digits_hardening "${binary_digits_hardening}")
    message(STATUS "Hardening: ${binary_digits_hardening}")
else()
    message(STATUS "Hardening: none of its options is taken here, or the builder's flags choose them")
endif()

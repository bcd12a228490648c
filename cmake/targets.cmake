# The table of targets, printed for scripts: cmake -P cmake/targets.cmake
#
# A target is a configure preset of CMakePresets.json with a toolchain file
# and a "vendor": {"binary_digits": {...}} field, which says what CI and the
# release need to know of it and CMake itself ignores:
#   "needs"     Debian packages it needs to build and run here; "zig" for
#               the pinned zig (cmake/toolchains/zig/install.sh)
#   "step"      the CI step (.ci/steps/STEP.sh) that builds it and runs its
#               tests; none if no step does
#   "tests"     what that step runs: "all" (the whole suite), "tool" (the
#               tests that run the tool: labels command_line and libraries)
#               or "none" (built only; nothing here runs its programs)
#   "download"  its download's file name, V for the version: NAME.tar.gz
#               is the tool with its notices, NAME.zip the Windows ZIP;
#               none if it has no download
# The presets are the table so that `cmake --preset NAME` builds any target
# and no second file can disagree with them; adding a target is its
# toolchain file and one preset.
#
# Prints one line per target, its fields separated by tabs, "-" for none:
#   PRESET STEP TESTS DOWNLOAD TOOLCHAIN SYSTEM PROCESSOR EMULATOR NEEDS
# TOOLCHAIN is the toolchain file, from the top of the checkout. SYSTEM,
# PROCESSOR and EMULATOR (words separated by blanks) are what the
# toolchain file sets (CMAKE_SYSTEM_NAME, CMAKE_SYSTEM_PROCESSOR,
# CMAKE_CROSSCOMPILING_EMULATOR), read for targets with a download only, so
# that the table is read before any compiler is installed; NEEDS is
# separated by blanks.
cmake_minimum_required(VERSION 3.21)
get_filename_component(source_dir ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
file(READ ${source_dir}/CMakePresets.json presets)

# toolchain_facts(FILE OUT): sets OUT to "SYSTEM\tPROCESSOR\tEMULATOR" as
# FILE sets them (in a function, so that nothing else it sets stays).
function(toolchain_facts file out)
    include(${file})
    set(emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
    string(REPLACE ";" " " emulator "${emulator}")
    if(emulator STREQUAL "")
        set(emulator -)
    endif()
    set(${out} "${CMAKE_SYSTEM_NAME}\t${CMAKE_SYSTEM_PROCESSOR}\t${emulator}" PARENT_SCOPE)
endfunction()

# field(OUT NAME): OUT is the entry's field NAME, "-" if it has none.
macro(field out name)
    string(JSON ${out} ERROR_VARIABLE missing GET "${entry}" ${name})
    if(missing)
        set(${out} -)
    endif()
endmacro()

string(JSON count LENGTH "${presets}" configurePresets)
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
    string(JSON preset GET "${presets}" configurePresets ${index})
    string(JSON entry ERROR_VARIABLE not_a_target GET "${preset}" vendor binary_digits)
    if(not_a_target)
        continue()
    endif()
    string(JSON name GET "${preset}" name)
    string(JSON toolchain ERROR_VARIABLE no_toolchain GET "${preset}" toolchainFile)
    if(no_toolchain)
        message(FATAL_ERROR "targets: preset ${name} has no toolchainFile")
    endif()
    string(REPLACE "\${sourceDir}/" "" toolchain "${toolchain}")
    field(step step)
    field(tests tests)
    field(download download)
    if(NOT tests MATCHES "^(all|tool|none|-)$")
        message(FATAL_ERROR "targets: preset ${name}: tests is '${tests}', not all, tool or none")
    endif()
    if(NOT step STREQUAL "-" AND NOT EXISTS ${source_dir}/.ci/steps/${step}.sh
            AND EXISTS ${source_dir}/.ci)
        message(FATAL_ERROR "targets: preset ${name}: no step .ci/steps/${step}.sh")
    endif()
    set(needs "")
    string(JSON needs_count ERROR_VARIABLE no_needs LENGTH "${entry}" needs)
    if(NOT no_needs AND needs_count GREATER 0)
        math(EXPR needs_last "${needs_count} - 1")
        foreach(need_index RANGE ${needs_last})
            string(JSON need GET "${entry}" needs ${need_index})
            list(APPEND needs ${need})
        endforeach()
    endif()
    string(REPLACE ";" " " needs "${needs}")
    if(needs STREQUAL "")
        set(needs -)
    endif()
    set(facts "-\t-\t-")
    if(NOT download STREQUAL "-")
        toolchain_facts(${source_dir}/${toolchain} facts)
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo
        "${name}\t${step}\t${tests}\t${download}\t${toolchain}\t${facts}\t${needs}")
endforeach()

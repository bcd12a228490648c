# The table of targets, read by scripts through one reader:
#   cmake [-D "fields=NAME..."] -P cmake/targets.cmake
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
#   "deb"       the Debian architecture of its Linux tool's own .deb
#               (binary-digits_V-1_ARCH.deb, the tarball's tool); none if
#               it has none
#   "rpm"       the same for its RPM (binary-digits-V-1.ARCH.rpm)
# The presets are the table so that `cmake --preset NAME` builds any target
# and no second file can disagree with them; adding a target is its
# toolchain file and one preset.
#
# Prints one line per target: with `fields`, the fields it names (separated
# by blanks), in that order, separated by tabs; without, every field as
# NAME=VALUE, separated by tabs. "-" stands for none. The fields: preset,
# step, tests, download, deb, rpm, needs (words separated by blanks),
# toolchain (the toolchain file, from the top of the checkout), and system,
# processor and emulator, what the toolchain file sets (CMAKE_SYSTEM_NAME,
# CMAKE_SYSTEM_PROCESSOR, CMAKE_CROSSCOMPILING_EMULATOR), read for targets
# with a download only, so that the table is read before any compiler is
# installed.
cmake_minimum_required(VERSION 3.21)
get_filename_component(source_dir ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
file(READ ${source_dir}/CMakePresets.json presets)
set(all_fields preset step tests download deb rpm toolchain system processor emulator needs)
if(DEFINED fields)
    string(REPLACE " " ";" fields "${fields}")
    foreach(name IN LISTS fields)
        if(NOT name IN_LIST all_fields)
            string(REPLACE ";" " " names "${all_fields}")
            message(FATAL_ERROR "targets: no field '${name}'; the fields: ${names}")
        endif()
    endforeach()
endif()

# toolchain_facts(FILE): sets system, processor and emulator as FILE sets
# them (in a function, so that nothing else it sets stays).
function(toolchain_facts file)
    include(${file})
    string(REPLACE ";" " " emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
    set(system "${CMAKE_SYSTEM_NAME}" PARENT_SCOPE)
    set(processor "${CMAKE_SYSTEM_PROCESSOR}" PARENT_SCOPE)
    set(emulator "${emulator}" PARENT_SCOPE)
endfunction()

# field(NAME): NAME is the entry's field NAME, "" if it has none.
macro(field name)
    string(JSON ${name} ERROR_VARIABLE missing GET "${entry}" ${name})
    if(missing)
        set(${name} "")
    endif()
endmacro()

string(JSON count LENGTH "${presets}" configurePresets)
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
    string(JSON entry GET "${presets}" configurePresets ${index})
    string(JSON preset GET "${entry}" name)
    string(JSON toolchain ERROR_VARIABLE no_toolchain GET "${entry}" toolchainFile)
    string(JSON entry ERROR_VARIABLE not_a_target GET "${entry}" vendor binary_digits)
    if(not_a_target)
        continue()
    elseif(no_toolchain)
        message(FATAL_ERROR "targets: preset ${preset} has no toolchainFile")
    endif()
    string(REPLACE "\${sourceDir}/" "" toolchain "${toolchain}")
    field(step)
    field(tests)
    field(download)
    field(deb)
    field(rpm)
    if(NOT tests MATCHES "^(all|tool|none|)$")
        message(FATAL_ERROR "targets: preset ${preset}: tests is '${tests}', not all, tool or none")
    endif()
    if(step AND NOT EXISTS ${source_dir}/.ci/steps/${step}.sh AND EXISTS ${source_dir}/.ci)
        message(FATAL_ERROR "targets: preset ${preset}: no step .ci/steps/${step}.sh")
    endif()
    set(needs "")
    string(JSON needs_count ERROR_VARIABLE no_needs LENGTH "${entry}" needs)
    if(NOT no_needs AND needs_count GREATER 0)
        math(EXPR needs_last "${needs_count} - 1")
        foreach(need_index RANGE ${needs_last})
            string(JSON need GET "${entry}" needs ${need_index})
            string(APPEND needs " ${need}")
        endforeach()
        string(STRIP "${needs}" needs)
    endif()
    set(system "")
    set(processor "")
    set(emulator "")
    if(download)
        toolchain_facts(${source_dir}/${toolchain})
    endif()
    set(line "")
    foreach(name IN LISTS all_fields)
        if(${name} STREQUAL "")
            set(${name} -)
        endif()
    endforeach()
    if(DEFINED fields)
        foreach(name IN LISTS fields)
            string(APPEND line "\t${${name}}")
        endforeach()
    else()
        foreach(name IN LISTS all_fields)
            string(APPEND line "\t${name}=${${name}}")
        endforeach()
    endif()
    string(SUBSTRING "${line}" 1 -1 line)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${line}")
endforeach()

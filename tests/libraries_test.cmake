# Checks what the tool asks the dynamic loader for: the C library and libm
# only (no libstdc++, no libgcc_s), or nothing at all when STATIC is true.
# Takes TOOL and STATIC. Without readelf the test is reported as skipped.
find_program(READELF readelf)
if(NOT READELF)
    message("readelf not found: skipping the library check")
    return()
endif()
execute_process(COMMAND "${READELF}" --dynamic "${TOOL}"
    OUTPUT_VARIABLE dynamic RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "readelf failed on ${TOOL}")
endif()
string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" needed "${dynamic}")
if(STATIC AND needed)
    message(FATAL_ERROR "the static tool needs shared libraries: ${needed}")
endif()
foreach(entry IN LISTS needed)
    if(NOT entry MATCHES "\\[(libc|libm)\\.so\\.[0-9]+\\]")
        message(FATAL_ERROR "the tool needs more than libc and libm: ${needed}")
    endif()
endforeach()
message("needed: ${needed}")

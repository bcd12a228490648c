# Checks what the tool asks the dynamic loader for: the C library and libm
# only, by the names they have on the platform (libc.so.6, libm.so.6, alpha's
# libc.so.6.1, musl's libc.musl-<arch>.so.1), and the C library's dynamic
# loader, which is loaded for every program anyway (ld-linux.so.3, ld.so.1:
# named where glibc keeps the stack protector's guard value in it, as on ARM,
# MIPS and RISC-V); so no libstdc++ and no libgcc_s; or nothing at all when
# STATIC is true;
# for Windows (WINDOWS true), only DLLs that ship with Windows, which OBJDUMP
# lists. Takes TOOL, STATIC, WINDOWS and OBJDUMP. Without readelf the test is
# reported as skipped.
if(WINDOWS)
    execute_process(COMMAND "${OBJDUMP}" -p "${TOOL}" OUTPUT_VARIABLE headers
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${OBJDUMP} -p failed on ${TOOL}")
    endif()
    string(REGEX MATCHALL "DLL Name: [^\n]+" dlls "${headers}")
    foreach(dll IN LISTS dlls)
        if(NOT dll MATCHES "DLL Name: (KERNEL32|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\\.dll$")
            message(FATAL_ERROR "the tool needs a DLL that Windows does not ship: ${dll}")
        endif()
    endforeach()
    message("${dlls}")
    return()
endif()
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
    if(NOT entry MATCHES "\\[(libc|libm)\\.so(\\.[0-9]+)*\\]$"
            AND NOT entry MATCHES "\\[libc\\.musl-[a-z0-9_]+\\.so\\.[0-9]+\\]$"
            AND NOT entry MATCHES "\\[ld(64)?(-linux[-a-z0-9_]*)?\\.so\\.[0-9]+\\]$")
        message(FATAL_ERROR "the tool needs more than libc, libm and the loader: ${needed}")
    endif()
endforeach()
message("needed: ${needed}")

# Checks what the tool asks the dynamic loader for: the C library only, by
# the names it has on the platform (libc.so.6, alpha's libc.so.6.1, musl's
# libc.musl-<arch>.so.1), and the C library's dynamic loader (ld-linux.so.3,
# ld.so.1, ...) only where the tool takes the stack protector's guard value
# from it (__stack_chk_guard, as glibc has it on ARM, MIPS and RISC-V); so
# no libm, no libstdc++ and no libgcc_s; or nothing at all for a static
# program, one without an interpreter;
# for Windows (WINDOWS true), only DLLs that ship with Windows, which OBJDUMP
# or dumpbin lists; for WebAssembly (WASI_NODE, the Node.js that runs it),
# only WASI's own functions (wasi_snapshot_preview1). For a shared object,
# EXPORTS (a list) is every symbol it may define for others.
# Takes TOOL, WINDOWS, OBJDUMP and WASI_NODE; STATIC where the build asked
# for a static tool, which the file must then be; REFUSED for a program
# that the check must refuse, which is skipped where it is static; and
# EXPORTS. Without readelf (or for Windows without either lister) the test
# is reported as skipped. The listers run in the C locale, and what they
# print is matched on tokens no language changes, such as "(NEEDED)" and
# "INTERP".
set(ENV{LC_ALL} C)
if(TOOL MATCHES "\\.wasm$")
    if(NOT WASI_NODE)
        message("node not found: skipping the import check")
        return()
    endif()
    execute_process(COMMAND "${WASI_NODE}" -e
        "const m = new WebAssembly.Module(require('fs').readFileSync(process.argv[1]));
         for (const i of WebAssembly.Module.imports(m)) console.log(i.module + ' ' + i.name);"
        "${TOOL}" OUTPUT_VARIABLE imports RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "node could not read the imports of ${TOOL}")
    endif()
    string(REGEX MATCHALL "[^\n]+" imports "${imports}")
    foreach(import IN LISTS imports)
        if(NOT import MATCHES "^wasi_snapshot_preview1 [a-z_]+$")
            message(FATAL_ERROR "the tool imports more than WASI: ${import}")
        endif()
    endforeach()
    message("imports: ${imports}")
    return()
endif()
if(WINDOWS)
    # objdump (mingw-w64's, or any GNU objdump that reads PE), else MSVC's
    # dumpbin.
    find_program(DUMPBIN dumpbin)
    if(OBJDUMP)
        execute_process(COMMAND "${OBJDUMP}" -p "${TOOL}" OUTPUT_VARIABLE headers
            RESULT_VARIABLE result)
        set(dll_pattern "DLL Name: ([^\n]+)")
    elseif(DUMPBIN)
        execute_process(COMMAND "${DUMPBIN}" /nologo /dependents "${TOOL}"
            OUTPUT_VARIABLE headers RESULT_VARIABLE result)
        set(dll_pattern "\n +([A-Za-z0-9_.-]+\\.[Dd][Ll][Ll])")
    else()
        message("neither objdump nor dumpbin found: skipping the library check")
        return()
    endif()
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "listing the DLLs of ${TOOL} failed")
    endif()
    string(REGEX MATCHALL "${dll_pattern}" dlls "${headers}")
    foreach(dll IN LISTS dlls)
        string(REGEX REPLACE "${dll_pattern}" "\\1" dll "${dll}")
        if(NOT dll MATCHES "^(KERNEL32|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\\.dll$")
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
# The program headers and the dynamic section. Whether the file is static
# comes from the file, whatever the build's options say (a toolchain may
# link statically by itself): a program without an interpreter, the dynamic
# loader, is static (static-pie too). A shared object (EXPORTS given) has
# none either, and loads its libraries.
execute_process(COMMAND "${READELF}" --program-headers --dynamic --wide "${TOOL}"
    OUTPUT_VARIABLE dynamic RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "readelf failed on ${TOOL}")
endif()
set(static OFF)
if(NOT DEFINED EXPORTS AND NOT dynamic MATCHES "\n +INTERP ")
    set(static ON)
endif()
if(STATIC AND NOT static)
    message(FATAL_ERROR "${TOOL} was to be linked statically, but it has an interpreter:\n${dynamic}")
endif()
if(static AND REFUSED)
    message("skipping: ${TOOL} is linked statically, so what it needs of the C++ library "
        "is in the file, not among the libraries it loads")
    return()
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n[]*\\[[^]\n]+\\]" needed "${dynamic}")
list(TRANSFORM needed REPLACE "^\\(NEEDED\\)[^[]*" "")
if(static AND needed)
    message(FATAL_ERROR "the static tool needs shared libraries: ${needed}")
elseif(NOT static AND NOT needed)
    # A dynamic tool needs at least the C library: reading none means that
    # readelf's output was not understood.
    message(FATAL_ERROR "no needed library found in the dynamic section of ${TOOL}:\n${dynamic}")
endif()
execute_process(COMMAND "${READELF}" --dyn-syms --wide "${TOOL}"
    OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "readelf --dyn-syms failed on ${TOOL}")
endif()
# Imported either way: undefined, or copied in (m68k), with glibc's version.
set(guard_from_loader OFF)
if(symbols MATCHES " __stack_chk_guard@")
    set(guard_from_loader ON)
endif()
foreach(entry IN LISTS needed)
    if(entry MATCHES "\\[libc\\.so(\\.[0-9]+)*\\]$"
            OR entry MATCHES "\\[libc\\.musl-[a-z0-9_]+\\.so\\.[0-9]+\\]$")
        continue()
    endif()
    if(guard_from_loader AND entry MATCHES "\\[ld(64)?(-linux[-a-z0-9_]*)?\\.so\\.[0-9]+\\]$")
        continue()
    endif()
    if(guard_from_loader)
        message(FATAL_ERROR "the tool needs more than the C library and its loader: ${needed}")
    endif()
    message(FATAL_ERROR "the tool needs more than the C library: ${needed}")
endforeach()
if(static)
    message("static: no shared library needed")
else()
    message("needed: ${needed}")
endif()

# A shared object (EXPORTS set): the symbols it defines for others are
# exactly EXPORTS.
if(DEFINED EXPORTS)
    string(REGEX MATCHALL "\n[^\n]* (GLOBAL|WEAK) +DEFAULT +[0-9]+ [^\n]+" defined "${symbols}")
    list(TRANSFORM defined REPLACE ".* " "")
    list(SORT defined)
    list(SORT EXPORTS)
    if(NOT defined STREQUAL EXPORTS)
        message(FATAL_ERROR "${TOOL} exports ${defined}, not ${EXPORTS}")
    endif()
    message("exports: ${defined}")
endif()

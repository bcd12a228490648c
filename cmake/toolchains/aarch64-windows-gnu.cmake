# Windows on ARM64, built with zig against the MinGW-w64 run-time and
# headers that zig bundles; nothing here runs its programs (wine runs x64
# Windows programs only). Needs zig (zig.cmake).
set(zig_target aarch64-windows-gnu)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ARM64)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)

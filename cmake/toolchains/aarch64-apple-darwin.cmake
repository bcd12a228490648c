# macOS on Apple silicon (arm64), built with zig against Apple's system headers and libraries
# as zig bundles them; nothing here can run its programs. Needs zig (zig.cmake).
set(zig_target aarch64-macos)
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR arm64)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)

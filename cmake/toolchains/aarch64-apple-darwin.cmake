# macOS on Apple silicon (arm64), built with zig against Apple's system headers and
# libraries as zig bundles them. Nothing here can run its programs: the build
# alone is checked. Needs zig (zig.cmake).
set(zig_target aarch64-macos)
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR arm64)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
set(CMAKE_USER_MAKE_RULES_OVERRIDE ${CMAKE_CURRENT_LIST_DIR}/zig_apple_rules.cmake)
# Rewrites the paths of shared libraries in installed programs; the tool
# links none of its own, so a no-op serves.
set(CMAKE_INSTALL_NAME_TOOL true)

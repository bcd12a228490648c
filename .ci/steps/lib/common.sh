# shellcheck shell=bash
# Sourced by every check in .ci/steps/ and by .ci/run: stops at the first
# failing command, runs from the top of the checkout whatever the caller's
# folder, and exports CMAKE_BUILD_PARALLEL_LEVEL, the number of parallel
# jobs (every processor unless it is set; the one default of it here).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../../.."
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

# test_preset PRESET...: configures, builds and tests each preset of
# CMakePresets.json, one after the other.
test_preset() {
    local preset
    for preset in "$@"; do
        echo "-- preset $preset"
        cmake --preset "$preset" >/dev/null
        cmake --build --preset "$preset"
        ctest --preset "$preset" -j "$CMAKE_BUILD_PARALLEL_LEVEL"
    done
}

# targets FIELD...: the table of targets, one a line, the fields named
# (cmake/targets.cmake lists them) in that order, separated by tabs.
targets() {
    cmake -D "fields=$*" -P cmake/targets.cmake
}

# target_field PRESET FIELD: the field FIELD of the target PRESET.
target_field() {
    targets preset "$2" | awk -F '\t' -v preset="$1" '$1 == preset { print $2 }'
}

# downloads_from_head: fails, saying why, unless build-downloads/ was made
# from HEAD (by the check release_downloads).
downloads_from_head() {
    [ "$(cat build-downloads/commit 2>/dev/null)" = "$(git rev-parse HEAD)" ] ||
        { echo "build-downloads/ was not made from HEAD: run the check release_downloads first"; return 1; }
}

# step_targets: "PRESET TESTS" for each target of the table whose step is
# the running one (.ci/steps/STEP.sh).
step_targets() {
    local step preset target_step tests
    step=$(basename "$0" .sh)
    targets preset step tests | while IFS=$'\t' read -r preset target_step tests; do
        [ "$target_step" != "$step" ] || echo "$preset $tests"
    done
}

# test_target PRESET TESTS: configures and builds the target PRESET in
# build-PRESET and runs what TESTS says: all, the whole suite; tool, only
# the tests that run the tool (which is all that is built); none, nothing.
test_target() {
    local preset=$1 tests=$2 build=build-$1
    local ctest=(ctest --test-dir "$build" --no-tests=error --output-on-failure
        -j "$CMAKE_BUILD_PARALLEL_LEVEL")
    echo "-- target $preset (tests: $tests)"
    cmake --preset "$preset" >/dev/null
    case $tests in
        all)
            cmake --build "$build"
            "${ctest[@]}"
            ;;
        tool)
            cmake --build "$build" --target binary_digits command_line_test needs_libstdcxx
            "${ctest[@]}" -L 'command_line|libraries'
            ;;
        none) cmake --build "$build" ;;
        *) echo "test_target: $preset: tests '$tests' is not all, tool or none" >&2; return 2 ;;
    esac
}

# test_step_targets [PRESET...]: test_target for each target of the running
# step, or only those named; fails if there is none.
test_step_targets() {
    local preset tests found=0
    while read -r preset tests; do
        if [ $# -eq 0 ] || [[ " $* " == *" $preset "* ]]; then
            test_target "$preset" "$tests" </dev/null
            found=$((found + 1))
        fi
    done < <(step_targets)
    [ "$found" -gt 0 ] || { echo "no target of this step: ${*:-(none in the table)}" >&2; return 2; }
}

# windows_console PROGRAM PROCESSOR: PROGRAM is a Windows console program
# for PROCESSOR (ARM64, or x86_64 as CMake names x64), by its PE header.
windows_console() {
    local machine headers
    case $2 in
        ARM64) machine=IMAGE_FILE_MACHINE_ARM64 ;;
        x86_64 | AMD64) machine=IMAGE_FILE_MACHINE_AMD64 ;;
        *) echo "no machine known for $2"; return 1 ;;
    esac
    headers=$(LC_ALL=C llvm-readobj --file-headers "$1")
    if ! grep -q "Machine: $machine " <<<"$headers" ||
        ! grep -q 'Subsystem: IMAGE_SUBSYSTEM_WINDOWS_CUI' <<<"$headers"; then
        echo "$1 is not a console program for $2:"
        echo "$headers"
        return 1
    fi
    echo "$1: $machine, console"
}

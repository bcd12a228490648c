# shellcheck shell=bash
# Sourced by every step in .ci/steps/: stops at the first failing command,
# runs from the top of the checkout whatever the caller's folder, and exports
# CMAKE_BUILD_PARALLEL_LEVEL, the number of parallel jobs (every processor
# unless it is set).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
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

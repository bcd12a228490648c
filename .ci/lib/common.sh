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

# npm_install DIR PACKAGE: installs the npm packages that
# DIR/package-lock.json pins, with their checksums, into the user's
# cache folder, in a folder named after PACKAGE and the version that
# DIR/package.json asks for, unless they are there already; prints
# that folder (its node_modules holds them).
npm_install() {
    local pins=$1 package=$2 version home
    version=$(node -p 'require(process.argv[1]).dependencies[process.argv[2]]' \
        "$(cd "$pins" && pwd)/package.json" "$package")
    home=${XDG_CACHE_HOME:-$HOME/.cache}/binary_digits/${package##*/}-$version
    if ! cmp -s "$pins/package-lock.json" "$home/package-lock.json" ||
        [ ! -d "$home/node_modules/$package" ]; then
        echo "installing $package $version into $home" >&2
        rm -rf "$home"
        mkdir -p "$home"
        cp "$pins"/package{,-lock}.json "$home/"
        (cd "$home" && npm ci --ignore-scripts --no-audit --no-fund >&2)
    fi
    echo "$home"
}

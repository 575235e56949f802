#!/bin/bash
# Builds a host project that takes this one in with add_subdirectory, and checks that the guest
# brings its libraries and nothing else: the host's asserts, folders and compile commands stay, no
# test or install rule of ours is added, GoogleTest is not needed, and of the guest's libraries only
# libOstrel is always linked.
# Usage: CXX=compiler guest.sh SOURCE_DIR MAJOR_VERSION
set -euxo pipefail
host=$(dirname "$(realpath "$0")")/host
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The host asks for no compile commands, whatever the environment says.
cmake -S "$host" -B build -G Ninja -DOSTREL_SOURCE_DIR="$1" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
   -DCMAKE_EXPORT_COMPILE_COMMANDS=OFF
cmake --build build --parallel "${JOBS:-4}"
[[ $(ctest --test-dir build -N | sed -n 's/^ *Test *#[0-9]*: //p') == host ]]
ctest --test-dir build --output-on-failure

[[ -f build/libraries/libOstrel.so.$2 && ! -e build/compile_commands.json ]]

readelf --dynamic build/host >needed
grep -F "[libOstrel.so.$2]" needed
if grep -F "[libInventory.so.$2]" needed; then exit 1; fi

cmake --install build --prefix prefix
[[ $(find prefix -type f -printf '%P\n') == bin/host ]]

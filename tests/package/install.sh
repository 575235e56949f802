#!/bin/bash
# Installs a build, moves it, and builds and runs outside programs with CMake and with pkg-config.
# Usage: CXX=compiler install.sh BUILD_DIR LIBDIR
set -euxo pipefail
outside=$(dirname "$(realpath "$0")")/outside
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$1" --prefix "$work/staged" >/dev/null
mv "$work/staged" "$work/prefix"
libdir=$work/prefix/$2
cd "$work"

cmake -S "$outside" -B build -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix"
cmake --build build
build/typed
build/byName

export PKG_CONFIG_PATH=$libdir/pkgconfig
read -ra cflags < <(pkg-config --cflags ostrel)
read -ra libs < <(pkg-config --libs ostrel)
for name in typed byName; do
   "$CXX" -std=c++20 "${cflags[@]}" "$outside/$name.cpp" "${libs[@]}" -Wl,-rpath,"$libdir" -o $name
   ./$name
done

# The library finds the two that it needs beside itself.
[[ $(ldd "$libdir/libOstrel.so.0" | grep -c "=> $libdir/") == 2 ]]

# No installed header needs one that was left out.
find prefix/include/ostrel -name '*.h' -printf '#include <%P>\n' |
   "$CXX" -std=c++20 "${cflags[@]}" -x c++ -E - >/dev/null

#!/bin/bash
# Installs a build, moves it, and builds and runs outside programs with CMake and with pkg-config.
# Usage: CXX=compiler install.sh BUILD_DIR LIBDIR VERSION
set -euxo pipefail
here=$(dirname "$(realpath "$0")")
outside=$here/outside
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$1" --prefix "$work/staged" >/dev/null
mv "$work/staged" "$work/prefix"
libdir=$work/prefix/$2
IFS=. read -r major minor _ <<<"$3"
cd "$work"

# Of the three libraries, a program that uses none of libOstrel's symbols still needs libOstrel,
# and one that uses none of libInventory's does not need that.
needsOstrelAlone() {
   local needed
   needed=$(readelf --dynamic "$1")
   grep -qF "[libOstrel.so.$major]" <<<"$needed" && ! grep -qF "[libInventory.so.$major]" <<<"$needed"
}

cmake -S "$outside" -B build -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" -DWANTED="$major.$minor"
cmake --build build
build/typed
build/byName
needsOstrelAlone build/byName

export PKG_CONFIG_PATH=$libdir/pkgconfig
read -ra cflags < <(pkg-config --cflags ostrel)
read -ra libs < <(pkg-config --libs ostrel)
for name in typed byName; do
   "$CXX" -std=c++20 "${cflags[@]}" "$outside/$name.cpp" -Wl,--as-needed "${libs[@]}" \
      -Wl,-rpath,"$libdir" -o $name
   ./$name
done
needsOstrelAlone byName

# As the soname says, a client may run with any later release of the same major version; the
# package promises that, and no more.
for wanted in "$major.0" "$major.$minor" "$3"; do
   cmake -S "$here/version" -B "version-$wanted" -DCMAKE_PREFIX_PATH="$work/prefix" -DWANTED="$wanted"
done
for wanted in "$major.$((minor + 1))" "$((major + 1)).0"; do
   if cmake -S "$here/version" -B "version-$wanted" -DCMAKE_PREFIX_PATH="$work/prefix" \
      -DWANTED="$wanted"; then
      exit 1
   fi
done

# The library finds the two that it needs beside itself.
[[ $(ldd "$libdir/libOstrel.so.$major" | grep -c "=> $libdir/") == 2 ]]

# No installed header needs one that was left out.
find prefix/include/ostrel -name '*.h' -printf '#include <%P>\n' |
   "$CXX" -std=c++20 "${cflags[@]}" -x c++ -E - >/dev/null

# The public headers add no warning to a strict client's build, with either compiler.
public=(Ostrel/Ostrel.h Ostrel/Ostrel84328.h Ostrel/Ostrel10GBaseT.h Vyr/Link.h Vyr/GenericIf.h)
for compiler in g++ clang++; do
   for header in "${public[@]}"; do
      printf '#include <%s>\n' "$header" |
         "$compiler" -std=c++20 "${cflags[@]}" -Wall -Wextra -Wshadow -Wconversion -Werror \
            -fsyntax-only -x c++ -
   done
done

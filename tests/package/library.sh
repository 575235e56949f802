#!/bin/bash
# Checks what libOstrel shows to tools: its exports and its list of types.
# Usage: library.sh LIBRARY
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*" >&2; exit 1; }

nm --dynamic --demangle --defined-only "$1" >"$work/exports"
for symbol in phyBcmDirFactory 'PhyBcm::_fwkType()' 'PhyBcm::_fwkType_QsfpPin()'; do
   grep -qF "$symbol" "$work/exports" || fail "$symbol is not exported"
done
if grep -E 'kit::[A-Za-z]*(Descriptor|GenericIf)[A-Za-z_]*<|kit::generic::|Vyr::GenericValue<|vyrInit|loadOstrel' "$work/exports"; then
   fail "these should be hidden"
fi

truncate --size 354 "$work/expected"
while read -r offset name; do
   printf 'Inventory::PhyBcm::%s' "$name" |
      dd of="$work/expected" bs=1 seek=$((offset)) conv=notrunc status=none
done <<END
0x000 PhyBcmDir
0x01d PhyBcm
0x040 SerdesConfig
0x060 PhyBcm::QsfpPin
0x0a0 PhyBcm84328Dir
0x0c4 PhyBcm84328
0x100 PhyBcm10GBaseTDir
0x140 PhyBcm10GBaseT
END
objcopy -O binary --only-section=.vyr.type "$1" "$work/actual"
cmp "$work/expected" "$work/actual"
readelf --wide --sections "$1" >"$work/sections"
grep -qE '\.vyr\.type .* WA[Ro]? .* 32$' "$work/sections" ||
   fail ".vyr.type is not writable, allocated and aligned to 32"

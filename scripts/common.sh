# What the scripts share. Sourcing it moves to the top of the tree.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

jobs=${JOBS:-$(nproc)}

# Installs those of the Debian packages that are missing.
need() {
   local package missing=() sudo=()
   if ! command -v dpkg-query >/dev/null; then
      echo "This is not Debian; assuming the equivalents of: $*" >&2
      return
   fi
   for package; do
      [[ $(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null) == installed* ]] ||
         missing+=("$package")
   done
   ((${#missing[@]})) || return 0
   ((EUID == 0)) || sudo=(sudo)
   "${sudo[@]}" apt-get update
   "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get install --yes --no-install-recommends "${missing[@]}"
}

need_compiler() { need g++ cmake ninja-build; }
need_release_preset() { need g++ cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev; }

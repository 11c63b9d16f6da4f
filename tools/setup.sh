# Shared set-up of ./test and ./run: install the Debian packages a fresh machine
# lacks, then configure and build. Sourced, not run.

kel_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

kel_install_missing() {
  local missing=() pkg
  while read -r pkg; do
    pkg=${pkg%%#*}; pkg=${pkg//[[:space:]]/}
    [ -n "$pkg" ] || continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done < "$kel_root/debian-packages.txt"
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing Debian packages: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# kel_build DIR [cmake options...]
kel_build() {
  local dir=$1; shift
  cmake -S "$kel_root" -B "$kel_root/$dir" "$@" >/dev/null
  cmake --build "$kel_root/$dir" -j"$(nproc)"
}

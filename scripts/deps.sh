#!/usr/bin/env bash
# Makes sure the Debian packages for playing or testing are installed.
#   scripts/deps.sh play|test
# As root it installs what is missing; otherwise it prints the apt-get line and fails.
set -euo pipefail

play_pkgs=(cmake ninja-build g++ pkg-config
  libsdl2-dev libx11-dev libgl-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libopenal-dev libpng-dev libzip-dev)
test_pkgs=("${play_pkgs[@]}" libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev xvfb xauth)

case "${1:-}" in
  play) want=("${play_pkgs[@]}") ;;
  test) want=("${test_pkgs[@]}") ;;
  *) echo "usage: $0 play|test" >&2; exit 2 ;;
esac

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing Debian packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

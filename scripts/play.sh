#!/usr/bin/env bash
# Builds the game with its demo data and plays it.
#   scripts/play.sh          the hardware build (640 x 480)
#   scripts/play.sh soft     the software build (320 x 240)
#   scripts/play.sh -h       this help
set -euo pipefail

usage() {
  cat <<'TEXT'
Usage: scripts/play.sh [soft]
Builds the game with its demo data (in build/play) and plays it.
  (nothing)    the hardware build, 640 x 480
  soft         the software build, 320 x 240
  -h, --help   this help
TEXT
}

program=game
if [ $# -gt 1 ]; then
  echo "scripts/play.sh: one argument at most, got $#: $*" >&2
  usage >&2
  exit 2
fi
if [ $# -eq 1 ]; then
  case "$1" in
    soft) program=game_soft ;;
    -h | --help)
      usage
      exit 0
      ;;
    *)
      echo "scripts/play.sh: unknown argument '$1'" >&2
      usage >&2
      exit 2
      ;;
  esac
fi

cd "$(dirname "$0")/.."
scripts/deps.sh play
cmake --preset play > /dev/null
cmake --build --preset play
exec "build/play/bin/$program"

#!/usr/bin/env bash
# Builds the game with its demo data and plays it.
#   scripts/play.sh          the hardware build (640 x 480)
#   scripts/play.sh soft     the software build (320 x 240)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh play
cmake --preset play > /dev/null
cmake --build --preset play
program=game
[ "${1:-}" = soft ] && program=game_soft
exec "build/play/bin/$program"

#!/usr/bin/env bash
# Writes the pictures of the README into docs/: each program's own screenshot on the
# headless desktop, and a few scenes of kelskin-shot. Nothing in docs/ is drawn by hand;
# run this after a change that alters what they show.
#   tools/docs.sh
set -euo pipefail
source "$(dirname "$0")/setup.sh"
kel_install_missing
kel_build build

docs="$kel_root/docs"
mkdir -p "$docs"

# The programs, started as ./run starts them (in their own folders), headless.
for program in KelSkinDemo ZumList KelSearchDemo; do
  KELSKIN_DISPLAY=headless "$kel_root/run" "$program" --screenshot "$docs/$program.png" >/dev/null
done

# Scenes: name in kelskin-shot, then the file it becomes.
scenes=(
  search-list
  skineditor
  skinmenu-sub
  ncmenu
  border
  richview
)
for scene in "${scenes[@]}"; do
  "$kel_root/build/tools/shot/kelskin-shot" "$scene" "$docs/$scene.png" >/dev/null
done
echo "wrote $(ls "$docs" | wc -l) pictures in $docs"

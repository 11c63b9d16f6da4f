#!/usr/bin/env bash
# Writes the pictures of the README into docs/, each a scene of kelskin-shot (the
# programs' own forms on the headless desktop). Nothing in docs/ is drawn by hand; run
# this after a change that alters what they show.
#   tools/docs.sh
set -euo pipefail
source "$(dirname "$0")/setup.sh"
kel_install_missing
kel_build build >/dev/null

docs="$kel_root/docs"
rm -rf "$docs"
mkdir -p "$docs"
for scene in gallery zumlist chat search-list skineditor; do
  "$kel_root/build/tools/shot/kelskin-shot" "$scene" "$docs/$scene.png" >/dev/null
done
echo "wrote $(ls "$docs" | wc -l) pictures in $docs"

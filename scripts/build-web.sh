#!/usr/bin/env bash
# Builds the WebAssembly page of the game into build-web/ (SLINGSLICE_WEB_BUILD_DIR overrides):
# slingslice.html with its .js, .wasm and .data (the packed assets). Installs what is missing
# first (install-web-deps.sh), compiles Bullet's LinearMath, BulletCollision and BulletDynamics
# from Debian's source package once into the web cache folder (build-web-cache/, or
# SLINGSLICE_WEB_CACHE_DIR) and reuses them afterwards, then builds the game with emcmake.
# Prints the time of each step and the page's download size with its parts (as sent compressed:
# the gzip copies the build writes beside the files).
# Exits non-zero on any failure, also when a build fails but leaves an older page behind.
# Extra arguments go to the game's CMake configure step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SLINGSLICE_WEB_BUILD_DIR:-$root/build-web}
cache=${SLINGSLICE_WEB_CACHE_DIR:-$root/build-web-cache}
jobs=${SLINGSLICE_JOBS:-$(nproc)}
# Debian's emscripten finds its JavaScript tools (acorn for the optimiser) only through NODE_PATH.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

"$root/scripts/install-web-deps.sh" "$cache"

now() { date +%s.%N; }
secs() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", b - a }'; }
t_start=$(now)

# Code generation, no debug info. Wasm exceptions: the game's error handling throws and catches
# across hooks. Bullet's inner loops get -O2; the game gets -Os, smaller than -O2 (582 kB of
# compressed module against 631) and as quick. emcc turns -Os into INLINING_LIMIT=1, which has
# clang inline nothing, not even the standard library's one-line helpers (a byte vector's zeroing
# was a call and an exception scope per byte); INLINING_LIMIT=0 lets clang's -Os inline as it
# means to: +33 kB compressed; on two cores the first frame's own cost falls from 70-85 to 50 ms
# and the battle a little quicker (medians 30.3-33.6 fps against 28.2-32.8, side by side).
bullet_flags="-O2 -fwasm-exceptions -DNDEBUG"
game_flags="-Os -sINLINING_LIMIT=0 -fwasm-exceptions -DNDEBUG"

# ---- Bullet, once ------------------------------------------------------------------------------
bullet_src=$(ls -d "$cache"/bullet-*/ | sed -n 1p)
bullet_src=${bullet_src%/}
bullet_build=$cache/bullet-wasm
stamp="$bullet_build/slingslice.stamp"
want_stamp="$(basename "$bullet_src") $bullet_flags $(emcc --version | sed -n 1p)"
t_bullet=$(now)
if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$want_stamp" ]; then
  echo "build-web: building Bullet ($(basename "$bullet_src")) for the web in $bullet_build"
  rm -rf "$bullet_build"
  emcmake cmake -S "$bullet_src" -B "$bullet_build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="$bullet_flags" -DCMAKE_CXX_FLAGS_RELEASE="$bullet_flags" \
    -DUSE_DOUBLE_PRECISION=OFF -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_CPU_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DBUILD_EGL=OFF -DUSE_GLUT=OFF \
    -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=OFF -DENABLE_VHACD=OFF >"$bullet_build.configure.log" 2>&1 \
    || { cat "$bullet_build.configure.log" >&2; echo "build-web: Bullet's configure step failed" >&2; exit 1; }
  make -C "$bullet_build" -j "$jobs" LinearMath BulletCollision BulletDynamics
  echo "$want_stamp" >"$stamp"
  bullet_note="built"
else
  bullet_note="reused"
fi
t_game=$(now)
echo "build-web: Bullet: $(secs "$t_bullet" "$t_game") s ($bullet_note)"

# ---- the game ----------------------------------------------------------------------------------
page="$build/slingslice.html"
outputs=("$page" "$build/slingslice.js" "$build/slingslice.wasm" "$build/slingslice.data" "$build/slingslice-sw.js"
  "$build/manifest.webmanifest")
# A failed link can leave the page of an earlier build behind: it must not pass for this one.
failed() {
  rm -f "${outputs[@]}"
  echo "build-web: $1" >&2
  exit 1
}
emcmake cmake -S "$root" -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS_RELEASE="$game_flags" -DCMAKE_CXX_FLAGS_RELEASE="$game_flags" \
  -DSLINGSLICE_WEB_BULLET_SOURCE="$bullet_src" -DSLINGSLICE_WEB_BULLET_BUILD="$bullet_build" "$@" \
  || failed "the configure step failed"
make -C "$build" -j "$jobs" slingslice || failed "the build failed"
for f in "${outputs[@]}"; do
  [ -s "$f" ] || failed "the build did not produce $f"
done
t_end=$(now)

echo "build-web: times: Bullet $(secs "$t_bullet" "$t_game") s ($bullet_note), game $(secs "$t_game" "$t_end") s," \
  "total $(secs "$t_start" "$t_end") s"
total=0
parts=""
for f in "${outputs[@]}"; do
  n=$(stat -c %s "$f")
  total=$((total + n))
  parts="$parts $(basename "$f") $n"
done
gz=0
gzparts=""
for f in "${outputs[@]}"; do
  [ -s "$f.gz" ] || failed "the build did not produce $f.gz"
  n=$(stat -c %s "$f.gz")
  gz=$((gz + n))
  gzparts="$gzparts $(basename "$f") $n"
done
for f in "$build"/icons/*.png; do
  gz=$((gz + $(stat -c %s "$f")))
done
echo "build-web: page download size: $total bytes ($(awk -v n=$total 'BEGIN { printf "%.2f", n / 1048576 }') MiB;" \
  "$(awk -v n=$gz 'BEGIN { printf "%.2f", n / 1048576 }') MiB gzip-compressed, $gz bytes with the icons):" \
  "$parts; compressed:$gzparts"
echo "build-web: page: $page"

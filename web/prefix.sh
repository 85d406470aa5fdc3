#!/usr/bin/env bash
# Builds the libraries the browser build links against, from Debian's source packages, with
# Emscripten, into a prefix kept between runs. Run by scripts/web; usable alone:
#   web/prefix.sh PREFIX
# A stamp per library records its source version and how it was built (a hash of its build
# function), so a rerun rebuilds only what changed.
set -euo pipefail

prefix="${1:?usage: web/prefix.sh PREFIX}"
cache="$(dirname "$prefix")"
src="$cache/web-src"
# Each prefix builds in a folder of its own: two prefixes (an old recipe and a new) never share one.
work="$cache/web-build-$(basename "$prefix")"
jobs="$(nproc 2>/dev/null || echo 2)"
mkdir -p "$prefix/include" "$prefix/lib" "$src" "$work"
rm -f "$prefix/.unfetchable"
export NODE_PATH=/usr/share/nodejs
export EM_CACHE="${EM_CACHE:-$cache/emscripten-cache}"

# Source package, the version we build (one the archive serves). Debian's security archive
# lists some versions it does not carry, so a pinned version that cannot be fetched falls
# back to the newest one that can, with a note.
pins=(
  "zlib 1:1.2.13.dfsg-1"
  "freetype 2.12.1+dfsg-5+deb12u4"
  "libsdl2 2.26.5+dfsg-1"
  "libsdl2-image 2.6.3+dfsg-1"
  "libsdl2-ttf 2.20.1+dfsg-2"
  "libstb 0.0~git20220908.8b5f1f3+ds-1"
  "sqlite3 3.40.1-2+deb12u2"
  "box2d 2.4.1-3"
  "libwebp 1.2.4-0.2+deb12u1"
)

say() { echo "web-prefix: $*"; }

# Emscripten keeps prebuilt system libraries in its package folder; link-time builds of new
# variants (exceptions, for one) go to a cache of ours so nothing outside it is written.
if [ ! -d "$EM_CACHE" ]; then
  mkdir -p "$EM_CACHE"
  cp -a /usr/share/emscripten/cache/. "$EM_CACHE/" 2>/dev/null || true
fi

# Adds deb-src entries mirroring the configured deb entries, once.
ensure_deb_src() {
  local list=/etc/apt/sources.list.d/twofold-deb-src.sources
  # (grep -c reads to the end: with pipefail, grep -q would fail the pipe by closing it early)
  if [ "$(apt-cache showsrc zlib 2>/dev/null | grep -c '^Version:')" -gt 0 ]; then return; fi
  say "adding source-package entries for the configured archives"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ "$f" = "$list" ] && continue
      awk 'BEGIN { RS = ""; ORS = "\n\n" }
           /(^|\n)Types:[^\n]*deb([ \n]|$)/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f"
    done
  } | $sudo tee "$list.new" >/dev/null
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list | $sudo tee /etc/apt/sources.list.d/twofold-deb-src.list >/dev/null
  fi
  $sudo mv "$list.new" "$list"
  $sudo apt-get update -qq
}

# Fetches and unpacks one source package into its own folder under $src; prints the tree.
fetch() {
  local pkg="$1" want="$2" v home tree
  for v in "$want" $(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p' | sort -u -r); do
    home="$src/$pkg=${v//:/_}"
    tree="$(find "$home" -mindepth 1 -maxdepth 1 -type d -print -quit 2>/dev/null || true)"
    if [ -n "$tree" ] && [ -f "$home/.done" ]; then
      echo "$tree"
      return 0
    fi
    rm -rf "$home" && mkdir -p "$home"
    if (cd "$home" && apt-get source -qq "$pkg=$v" >"$home/.log" 2>&1); then
      [ "$v" = "$want" ] || say "note: $pkg $want is not served; using $v" >&2
      touch "$home/.done"
      find "$home" -mindepth 1 -maxdepth 1 -type d -print -quit
      return 0
    fi
    tail -3 "$home/.log" >&2
  done
  say "cannot fetch the source of $pkg" >&2
  echo "$pkg" >>"$prefix/.unfetchable"  # web/test/run tells this apart from a broken build
  return 1
}

stamp_ok() { [ -f "$prefix/.stamp-$1" ] && [ "$(cat "$prefix/.stamp-$1")" = "$2" ]; }
stamp() { echo "$2" >"$prefix/.stamp-$1"; }

ecmake() {
  local dir="$1" build="$2"
  shift 2
  rm -rf "$build"
  # Built for size: the page's first download is mostly this code (-Oz: 2-3 % less than -Os).
  emcmake cmake -S "$dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_C_FLAGS_MINSIZEREL="-Oz -DNDEBUG" -DCMAKE_CXX_FLAGS_MINSIZEREL="-Oz -DNDEBUG" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$build.log" 2>&1 || { tail -40 "$build.log"; return 1; }
  cmake --build "$build" -j "$jobs" >>"$build.log" 2>&1 || { tail -40 "$build.log"; return 1; }
  cmake --install "$build" >>"$build.log" 2>&1 || { tail -40 "$build.log"; return 1; }
}

# zlib: compiled straight from its sources; its CMake wants the Windows resource file that
# Debian's source strips, and a static library needs none of that machinery.
build_zlib() {
  local dir="$1" b="$work/build-zlib"
  rm -rf "$b" && mkdir -p "$b"
  local objs=()
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite inflate infback inftrees inffast trees uncompr zutil; do
    emcc -Oz -DHAVE_UNISTD_H -c "$dir/$f.c" -o "$b/$f.o"
    objs+=("$b/$f.o")
  done
  emar rcs "$prefix/lib/libz.a" "${objs[@]}"
  cp "$dir/zlib.h" "$dir/zconf.h" "$prefix/include/"
}

# FreeType with only what a TrueType face needs (the TrueType driver, its tables, the light
# auto-hinter and the anti-aliased rasteriser); the other drivers are never linked in. No zlib,
# neither the system's nor FreeType's own copy (its options with FT_CONFIG_OPTION_USE_ZLIB
# taken out, in a header of ours): the game's faces are plain TrueType, never compressed (WOFF,
# gzip), and zlib's tables were kilobytes of the module's data, sent before the first frame.
build_freetype() {
  cat >"$1/include/freetype/config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
MODULES
  mkdir -p "$work/ftconf"
  printf '#include <freetype/config/ftoption.h>\n#undef FT_CONFIG_OPTION_USE_ZLIB\n' >"$work/ftconf/twofold_ftoption.h"
  ecmake "$1" "$work/build-freetype" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_ZLIB=ON \
    -DCMAKE_C_FLAGS="-I$work/ftconf -DFT_CONFIG_OPTIONS_H='\"twofold_ftoption.h\"'"
}

# No YUV surfaces or textures and no run-length-encoded colour keys: the game makes neither,
# and their converters and blitters were a tenth of SDL's code in the module. Nor the parts the
# game never asks for (joysticks and their tables of known controllers, haptics, sensors, power,
# locales, URLs, folders): their data was sent before the first frame.
build_libsdl2() {
  ecmake "$1" "$work/build-sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF \
    -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF \
    -DSDL_MISC=OFF -DSDL_FILESYSTEM=OFF \
    -DCMAKE_C_FLAGS="-DSDL_HAVE_YUV=0 -DSDL_HAVE_RLE=0"
}

# The game's pictures are all WebP; PNG stays for a hand-made skin pack.
build_libsdl2_image() {
  ecmake "$1" "$work/build-sdl2-image" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=ON \
    -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF \
    -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF \
    -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2"
}

build_libwebp() {
  ecmake "$1" "$work/build-libwebp" -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF \
    -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF \
    -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF -DWEBP_ENABLE_SIMD=OFF -DWEBP_USE_THREAD=OFF
}

build_libsdl2_ttf() {
  ecmake "$1" "$work/build-sdl2-ttf" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" \
    -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"
}

# stb_vorbis, the decoder of the game's one sound format (Ogg Vorbis), from its single file; the
# game reads its sounds into memory itself, so the decoder's own file reading is left out.
build_libstb() {
  local dir="$1" b="$work/build-stb"
  rm -rf "$b" && mkdir -p "$b"
  emcc -Oz -DSTB_VORBIS_NO_STDIO -x c -c "$dir/stb_vorbis.c" -o "$b/stb_vorbis.o"
  emar rcs "$prefix/lib/libstb_vorbis.a" "$b/stb_vorbis.o"
  cp "$dir/stb_vorbis.c" "$prefix/include/stb_vorbis.h"
}

# SQLite: Debian ships the canonical tree; the one-file amalgamation is generated from it
# with host tools (tclsh among them), then compiled with Emscripten. The store is one table of
# keys read and written by plain statements, so most of SQLite's features are left out to keep
# the download small; the parser is generated with the same omissions, as they require.
build_sqlite3() {
  local dir="$1" b="$work/build-sqlite3"
  local omit=(DEPRECATED SHARED_CACHE PROGRESS_CALLBACK JSON UTF16 COMPLETE DECLTYPE GET_TABLE TCL_VARIABLE
    LOAD_EXTENSION WINDOWFUNC VIRTUALTABLE ANALYZE DATETIME_FUNCS EXPLAIN FOREIGN_KEY INCRBLOB REINDEX
    GENERATED_COLUMNS AUTHORIZATION TRACE DESERIALIZE TRIGGER VIEW AUTOINCREMENT AUTOMATIC_INDEX
    BETWEEN_OPTIMIZATION CAST CHECK COMPOUND_SELECT CTE INTEGRITY_CHECK LIKE_OPTIMIZATION OR_OPTIMIZATION
    UPSERT XFER_OPT ALTERTABLE AUTOVACUUM BLOB_LITERAL CASE_SENSITIVE_LIKE_PRAGMA COMPILEOPTION_DIAGS HEX_INTEGER
    INTROSPECTION_PRAGMAS LOCALTIME QUICKBALANCE SCHEMA_PRAGMAS TEMPDB TRUNCATE_OPTIMIZATION)
  # One page, one connection: exclusive locking keeps the WAL index in memory, so SQLite never
  # needs shared memory, which the browser does not have.
  local flags=(-DSQLITE_THREADSAFE=0 -DSQLITE_DEFAULT_LOCKING_MODE=1 -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0
    -DSQLITE_MAX_EXPR_DEPTH=0 -DSQLITE_LIKE_DOESNT_MATCH_BLOBS -DSQLITE_USE_ALLOCA -DSQLITE_UNTESTABLE)
  local o omits=()
  for o in "${omit[@]}"; do omits+=("-DSQLITE_OMIT_$o"); done
  rm -rf "$b" && mkdir -p "$b"
  (cd "$b" && "$dir/configure" --disable-tcl --disable-readline >"$b.log" 2>&1 &&
    make -j "$jobs" OPTS="${omits[*]}" sqlite3.c >>"$b.log" 2>&1) || { tail -40 "$b.log"; return 1; }
  emcc -Oz "${flags[@]}" "${omits[@]}" -c "$b/sqlite3.c" -o "$b/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$b/sqlite3.h" "$b/sqlite3ext.h" "$prefix/include/"
}

build_box2d() {
  ecmake "$1" "$work/build-box2d" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
}

# Builds one library unless its stamp says it is current.
one() {
  local pkg="$1" entry ver fn key dir
  for entry in "${pins[@]}"; do
    [ "${entry%% *}" = "$pkg" ] && ver="${entry#* }"
  done
  fn="build_${pkg//-/_}"
  key="$ver $(declare -f "$fn" ecmake | sha1sum | cut -c1-12)"
  stamp_ok "$pkg" "$key" && return 0
  dir="$(fetch "$pkg" "$ver")"
  say "building $(basename "$dir")"
  "$fn" "$dir"
  stamp "$pkg" "$key"
}

# Each wave's libraries are independent of each other; Emscripten's configure checks are slow
# one at a time, so the waves run side by side.
wave() {
  local pids=() failed=0 p
  for chain in "$@"; do
    ( for pkg in $chain; do one "$pkg"; done ) &
    pids+=($!)
  done
  for p in "${pids[@]}"; do wait "$p" || failed=1; done
  return "$failed"
}

ensure_deb_src
wave "zlib freetype" "libsdl2" "sqlite3" "box2d" "libwebp" "libstb"
wave "libsdl2-image" "libsdl2-ttf"

# Header-only libraries come from the host's Debian packages; linking their folders in keeps
# the rest of /usr/include (the host's C library) out of the browser build.
for h in nlohmann glm; do
  if [ ! -e "$prefix/include/$h" ]; then
    [ -d "/usr/include/$h" ] || { say "missing /usr/include/$h (install nlohmann-json3-dev and libglm-dev)"; exit 1; }
    ln -s "/usr/include/$h" "$prefix/include/$h"
  fi
done
say "ready in $prefix"

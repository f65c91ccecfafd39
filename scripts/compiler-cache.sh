# Sourced by the build scripts: sets `launcher` to the CMake option that puts ccache in front of
# the compiler, when it is installed. A compiler cache makes a rebuild of a fresh checkout (as
# CI does) take a fraction of the time. Expects `root` to be the checkout's folder.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
  # Debug information would otherwise tie every entry to the checkout's folder.
  export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
fi

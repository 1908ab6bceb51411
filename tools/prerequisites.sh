# Sourced by run-wendle and run-tests: makes sure the build tools are present.
# As root the missing Debian packages are installed; otherwise they are named.

ensure_prerequisites() {
  local missing=()
  command -v cmake >/dev/null 2>&1 || missing+=(cmake)
  command -v g++ >/dev/null 2>&1 || missing+=(g++)
  command -v make >/dev/null 2>&1 || missing+=(make)
  command -v bison >/dev/null 2>&1 || missing+=(bison)
  command -v pkg-config >/dev/null 2>&1 || missing+=(pkg-config)
  [ -f /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
  # The prompt's line editor; libedit-dev brings libedit2, which wendle runs on.
  [ -f /usr/include/histedit.h ] || missing+=(libedit-dev)
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "Installing ${missing[*]} ..."
    export DEBIAN_FRONTEND=noninteractive
    if ! { apt-get update -qq && apt-get install -y -qq "${missing[@]}"; } >/tmp/wendle-apt.log 2>&1; then
      cat /tmp/wendle-apt.log >&2
      echo "Installing ${missing[*]} failed." >&2
      exit 1
    fi
  else
    echo "Missing build tools: ${missing[*]}" >&2
    echo "Install them first, for example: sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
}

# Configures and builds one build directory (only the target BUILD_TARGET when
# it is set); the log is shown only on failure.
build_in() {
  local dir=$1
  shift
  local log="$dir/build.log"
  mkdir -p "$dir"
  if ! { cmake -S "$ROOT" -B "$dir" "$@" &&
         cmake --build "$dir" -j"$(nproc)" ${BUILD_TARGET:+--target "$BUILD_TARGET"}; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "Build in $dir failed." >&2
    return 1
  fi
}

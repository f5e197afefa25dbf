#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One-step set-up on Debian 12: installs what is missing, builds, then starts the program
# ("run"), or the page on a static server on 127.0.0.1 ("run web"), or runs the whole test
# suite ("test"). Safe to repeat; works as root or via sudo.
set -euo pipefail

mode=${1:-}
if [[ $mode == run && ${2:-} == web ]]; then
    mode=web
elif [[ ($mode != run && $mode != test) || $# -gt 1 ]]; then
    echo "usage: $0 run [web] | test" >&2
    exit 2
fi
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          qt6-base-dev qt6-svg-dev qt6-qpa-plugins qt6-translations-l10n libgl-dev
          fonts-dejavu-core librsvg2-bin
          # Qt's translation tools (lupdate, lrelease) and their CMake module.
          qt6-l10n-tools qt6-tools-dev
          # FFmpeg's libraries for the video files.
          libavcodec-dev libavformat-dev libavutil-dev libswscale-dev
          # The Python module: pybind11, Debian's Python's headers and numpy.
          pybind11-dev python3-dev python3-numpy)
if [[ $mode == web ]]; then
    # The page alone: emscripten and a static server.
    packages=(cmake ninja-build emscripten python3)
fi
if [[ $mode == test ]]; then
    # Sanitizer and fuzzing runtimes, the format and function-size checks, and a real X
    # server for the end-to-end checks (xprop reads the window class).
    packages+=(clang clang-format clang-tidy libclang-rt-14-dev xvfb xauth xdotool x11-utils
               imagemagick)
    # ffprobe and ffmpeg decode what the video tests wrote.
    packages+=(ffmpeg)
    # The desktop files' validators and the Debian package's tools.
    packages+=(lintian appstream desktop-file-utils dpkg-dev shared-mime-info man-db
               libglib2.0-bin libfile-mimeinfo-perl xdg-utils)
    # A Slurm cluster of this one machine for the job-array test, which runs as root.
    packages+=(slurm-wlm munge)
    # The Python module's tests and its plotting example.
    packages+=(python3-pytest python3-matplotlib)
    # The page: emscripten builds it, Chromium shows it to its tests, Node drives them.
    packages+=(emscripten chromium)
    # Debian's Node and npm only where none is there: another Node's own npm would conflict.
    if ! command -v node >/dev/null; then
        packages+=(nodejs)
    fi
    if ! command -v npm >/dev/null; then
        packages+=(npm)
    fi
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
if ((${#missing[@]})); then
    sudo=()
    if [[ $(id -u) -ne 0 ]]; then
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
fi

jobs=$(nproc)

# Emscripten finds its Node modules in Debian's folder whichever Node runs it.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

if [[ $mode == web ]]; then
    emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release
    cmake --build build-web -j "$jobs"
    port=${SIDEREON_PORT:-8000}
    echo "The page: http://127.0.0.1:$port/ (Ctrl+C ends the server)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
fi

if [[ $mode == run ]]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build -j "$jobs" --target sidereon sidereon-run
    exec build/bin/sidereon
fi

# The run must leave the checkout as it found it: all it writes goes to the ignored build
# trees. Outside a git work tree (an unpacked archive) there is nothing to compare with.
in_git=false
if command -v git >/dev/null && git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    in_git=true
    status_before=$(git status --porcelain)
fi

# The page in WebAssembly (build-web/site), and the npm packages its tests use, from the lock
# file.
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DSIDEREON_WERROR=ON
cmake --build build-web -j "$jobs"
(cd web && npm ci --no-audit --no-fund)

# Warnings are errors here, as in CI.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSIDEREON_WERROR=ON \
    -DSIDEREON_WEB_TESTS=ON
cmake --build build -j "$jobs"

# A second tree under AddressSanitizer and UndefinedBehaviorSanitizer.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSIDEREON_WERROR=ON \
    -DSIDEREON_SANITIZE=ON -DSIDEREON_BENCH=OFF
cmake --build build-asan -j "$jobs"

# The file readers' fuzz targets, built with clang under the same sanitizers.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSIDEREON_FUZZ=ON -DSIDEREON_WERROR=ON
cmake --build build-fuzz -j "$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

echo "== Fuzzing the file readers (build-fuzz) =="
ctest --test-dir build-fuzz --output-on-failure -j 2
echo "== Sanitizer build (build-asan) =="
ctest --test-dir build-asan --output-on-failure -j "$jobs"
echo "== Release build (build) =="
ctest --test-dir build --output-on-failure -j "$jobs"

if $in_git; then
    status_after=$(git status --porcelain)
    if [[ $status_after != "$status_before" ]]; then
        echo "The test run changed the checkout (git status --porcelain):" >&2
        diff <(printf '%s\n' "$status_before") <(printf '%s\n' "$status_after") >&2 || true
        exit 1
    fi
    echo "== The checkout is as the run found it =="
fi

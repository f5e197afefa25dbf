#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build tree into a temporary prefix and checks what a desktop reads from it
# (desktop entry, file type, metainfo, icons, manual pages), then builds the Debian package,
# has lintian judge it, unpacks it with dpkg -x (nothing is installed system-wide) and starts
# the unpacked program with --version and for real. Validators that are not installed are
# skipped, and said so.
# Usage: check_package.sh BUILD_DIR APP_ID VERSION
set -u
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
id=$2
version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
have() { command -v "$1" >/dev/null 2>&1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
share=$prefix/share
for f in bin/sidereon bin/sidereon-run bin/sidereon-render \
         share/applications/$id.desktop share/mime/packages/$id.xml \
         share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg \
         share/man/man1/sidereon.1.gz share/man/man1/sidereon-run.1.gz \
         share/man/man1/sidereon-render.1.gz \
         share/doc/sidereon/copyright share/doc/sidereon/changelog.Debian.gz; do
    [ -f "$prefix/$f" ] || fail "not installed: $f"
done
# The Python module under the prefix's dist-packages, Debian's layout, where it imports.
python_dir=lib/python3/dist-packages/sidereon
if [ -d "$build/python/sidereon" ]; then
    for f in __init__.py __init__.pyi py.typed; do
        [ -f "$prefix/$python_dir/$f" ] || fail "not installed: $python_dir/$f"
    done
    ls "$prefix/$python_dir"/_sidereon.cpython-*.so >/dev/null 2>&1 ||
        fail "not installed: $python_dir/_sidereon.cpython-*.so"
    out=$(cd "$work" && PYTHONPATH=$prefix/lib/python3/dist-packages /usr/bin/python3 -c \
        'import sidereon; print(sidereon.__file__, sidereon.__version__)' 2>&1) ||
        fail "the installed module does not import: $out"
    [[ $out == "$prefix/$python_dir/__init__.py $version" ]] || fail "python3 imported '$out'"
fi
# The install refreshed the prefix's caches: the file type and the entry are known there.
if have update-mime-database; then
    grep -q '^application/x-sidereon-system:\*\.pla$' "$share/mime/globs" ||
        fail "cmake --install did not refresh $share/mime"
fi
if have update-desktop-database; then
    grep -q "^application/x-sidereon-system=$id.desktop;" "$share/applications/mimeinfo.cache" ||
        fail "cmake --install did not refresh $share/applications"
fi
# Every example system, as the source tree has them.
for f in "$source"/data/examples/*.pla; do
    cmp "$f" "$share/sidereon/examples/$(basename "$f")" || fail "example not installed: $f"
done

# PNG icons of the size their folder names: width and height are bytes 16..23 of the file.
for size in 48 128 256; do
    png=$share/icons/hicolor/${size}x${size}/apps/$id.png
    [ -f "$png" ] || fail "not installed: $png"
    dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')
    [ "$dims" = "${size}x${size}" ] || fail "$png is $dims"
done

desktop=$share/applications/$id.desktop
grep -qx 'Exec=sidereon --desktop %f' "$desktop" || fail "the desktop entry's Exec line"
grep -qx 'MimeType=application/x-sidereon-system;' "$desktop" || fail "the desktop entry's MimeType"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry's icon"
grep -qx 'StartupWMClass=Sidereon' "$desktop" || fail "the desktop entry's StartupWMClass"
if have desktop-file-validate; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate"
else
    echo "skipped: desktop-file-validate (desktop-file-utils) is not installed"
fi

if have appstreamcli; then
    appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
else
    echo "skipped: appstreamcli (appstream) is not installed"
fi

# The file type as the desktop will know it: *.pla is application/x-sidereon-system, with
# its English and Czech comments.
if have update-mime-database; then
    cp -r "$share/mime" "$work/mime"
    update-mime-database "$work/mime" >/dev/null 2>&1 || fail "update-mime-database"
    grep -q '^60:application/x-sidereon-system:\*\.pla$' "$work/mime/globs2" ||
        fail "*.pla is not application/x-sidereon-system: $(cat "$work/mime/globs2")"
    type=$work/mime/application/x-sidereon-system.xml
    grep -q '<comment>Sidereon system</comment>' "$type" || fail "no English comment"
    grep -q '<comment xml:lang="cs">Systém těles Sidereonu</comment>' "$type" ||
        fail "no Czech comment"
    # Beside the desktop's own types: shared-mime-info also claims *.pla for iRiver
    # playlists, and a saved system must still come out as ours while a playlist, told by
    # its magic, stays a playlist.
    system_types=/usr/share/mime/packages/freedesktop.org.xml
    if [ -f "$system_types" ]; then
        db=$work/desktop/mime
        mkdir -p "$db/packages" "$work/files"
        cp "$share/mime/packages/$id.xml" "$system_types" "$db/packages/"
        update-mime-database "$db" >/dev/null 2>&1 || fail "update-mime-database beside $system_types"
        cp "$source/fuzz/corpus/system/lagrange" "$work/files/system.pla"
        printf '\0\0\0\0iriver UMS PLA\0\0\0\0' >"$work/files/playlist.pla"
        lookup() {  # tool, file
            case $1 in
                gio) gio info -a standard::content-type "$2" | sed -n 's/^ *standard::content-type: //p' ;;
                mimetype) mimetype --brief "$2" ;;
                # xdg-mime asks the desktop's own tool: mimetype outside a known desktop,
                # gio under GNOME and Xfce.
                xdg-mime) env -u KDE_SESSION_VERSION XDG_CURRENT_DESKTOP= xdg-mime query filetype "$2" ;;
                xdg-mime-gnome) XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$2" ;;
            esac
        }
        for tool in gio mimetype xdg-mime xdg-mime-gnome; do
            if ! have ${tool%-gnome}; then
                echo "skipped: the file type as $tool sees it ($tool is not installed)"
                continue
            fi
            got=$(XDG_DATA_HOME=$work/desktop XDG_DATA_DIRS=$work/none lookup $tool "$work/files/system.pla")
            [ "$got" = application/x-sidereon-system ] || fail "$tool takes a saved system for '$got'"
            if [ $tool = gio ] || [ $tool = xdg-mime-gnome ]; then
                got=$(XDG_DATA_HOME=$work/desktop XDG_DATA_DIRS=$work/none lookup $tool "$work/files/playlist.pla")
                [ "$got" = audio/x-iriver-pla ] || fail "$tool takes an iRiver playlist for '$got'"
            fi
        done
    fi
else
    echo "skipped: update-mime-database (shared-mime-info) is not installed"
fi

if have man; then
    for page in sidereon sidereon-run sidereon-render; do
        out=$(MANWIDTH=80 man --warnings -l "$share/man/man1/$page.1.gz" 2>&1 >/dev/null)
        [ -z "$out" ] || fail "man page $page: $out"
    done
    # Every option the programs name in their usage or help has its place in the page.
    for page in sidereon sidereon-run sidereon-render; do
        text=$(LC_ALL=C MANWIDTH=80 man -l "$share/man/man1/$page.1.gz" 2>/dev/null)
        case $page in
            sidereon) named=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/sidereon" --help) ;;
            sidereon-run) named=$("$prefix/bin/sidereon-run" 2>&1 >/dev/null) ;;
            sidereon-render) named=$("$prefix/bin/sidereon-render" --help) ;;
        esac
        for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$named" | sort -u); do
            grep -q -- "$option\b" <<<"$text" || fail "the manual page $page lacks $option"
        done
    done
fi

# Every key the program writes into sidereon.conf has its place in the page's FILES.
if have man; then
    text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$share/man/man1/sidereon.1.gz" 2>/dev/null)
    keys=$(grep -o 'QStringLiteral("[a-z_]*/[a-z_]*")' "$source/src/ui/program_settings.cc" |
        sed 's/.*("\(.*\)")/\1/')
    [ -n "$keys" ] || fail "no sidereon.conf keys found in src/ui/program_settings.cc"
    for key in $keys; do
        grep -qF -- "[${key%%/*}] ${key#*/}" <<<"$text" || fail "man sidereon lacks [${key%%/*}] ${key#*/}"
    done
fi

# The Debian package.
have dpkg-shlibdeps || fail "dpkg-shlibdeps (dpkg-dev) is needed for the package's dependencies"
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log"; fail "cpack -G DEB failed"; }
deb=$(ls "$work"/pkg/sidereon_"$version"-1_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no package sidereon_$version-1_*.deb"
# A staged install refreshes nothing: the package holds no caches of the desktop's.
dpkg-deb -c "$deb" | grep -E 'mime/(globs|mime\.cache)|mimeinfo\.cache' &&
    fail "the package holds the desktop's caches"
depends=$(dpkg-deb -f "$deb" Depends)
# libqt6svg6 is no library the binaries link but holds the plugins that read the window
# icon, an SVG; without them the window has no icon.
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libqt6svg6 libstdc++6 libc6; do
    [[ ", $depends," == *", $lib "[,\(]* || ", $depends," == *", $lib,"* ]] ||
        fail "Depends lacks $lib: $depends"
done
# Each package once: a name given by hand beside dpkg-shlibdeps' would stand twice.
twice=$(tr ',' '\n' <<<"$depends" | awk '{print $1}' | sort | uniq -d)
[ -z "$twice" ] || fail "Depends names $twice more than once: $depends"
echo "package: $(basename "$deb"), Depends: $depends"
if have lintian; then
    lintian --allow-root "$deb" >"$work/lintian.log" 2>&1
    cat "$work/lintian.log"
    grep -q '^E: ' "$work/lintian.log" && fail "lintian reports errors"
    # The hardening the build asks for must reach both binaries.
    lintian --allow-root -I --tags hardening-no-fortify-functions,hardening-no-bindnow,hardening-no-relro \
        "$deb" >"$work/hardening.log" 2>&1
    grep -q 'hardening-' "$work/hardening.log" && { cat "$work/hardening.log"; fail "the binaries lack hardening"; }
else
    echo "skipped: lintian is not installed"
fi

# Reproducible: packed again later into another folder, the package is the same bytes (its
# time stamps are the last commit's date); a SOURCE_DATE_EPOCH given is every time stamp.
sleep 1
pack() {  # folder
    (cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$1" >"$work/cpack.log" 2>&1) ||
        { cat "$work/cpack.log"; fail "cpack -G DEB into $1 failed"; }
}
pack "$work/again"
cmp "$deb" "$work/again/$(basename "$deb")" || fail "a second package of the same tree differs"
# Nor do the binaries name the folders they were built in (a build tree elsewhere would give
# other debug info, hence another build id).
for f in sidereon sidereon-run sidereon-render; do
    grep -qaF -e "$build" -e "$source" "$build/bin/$f" && fail "$f holds its build folder's name"
done
SOURCE_DATE_EPOCH=1234567890 pack "$work/dated"
stamps=$(dpkg-deb --fsys-tarfile "$work/dated/$(basename "$deb")" | TZ=UTC tar -tv --full-time |
    awk '{print $4 " " $5}' | sort -u)
[ "$stamps" = "2009-02-13 23:31:30" ] || fail "SOURCE_DATE_EPOCH was not every time stamp: $stamps"
cmp -s "$deb" "$work/dated/$(basename "$deb")" && fail "SOURCE_DATE_EPOCH made no difference"

# Reproducible across build trees: the same commit configured and built in a second tree, with
# the first tree's compiler, launcher and options, packs to the same bytes (nothing of a tree's
# own, such as the time a translation was compiled, reaches the binaries).
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
second=$work/tree2
config=(-DCMAKE_BUILD_TYPE="$(cache CMAKE_BUILD_TYPE)" -DSIDEREON_TESTS=OFF -DSIDEREON_BENCH=OFF)
for var in CMAKE_CXX_COMPILER CMAKE_CXX_COMPILER_LAUNCHER CMAKE_CXX_FLAGS SIDEREON_HARDEN; do
    value=$(cache $var)
    [ -n "$value" ] && config+=("-D$var=$value")
done
generator=$(cache CMAKE_GENERATOR)
cmake -S "$source" -B "$second" -G "$generator" "${config[@]}" >"$work/tree2.log" 2>&1 ||
    { tail -n 30 "$work/tree2.log"; fail "configuring a second build tree failed"; }
cmake --build "$second" -j "$(nproc)" >>"$work/tree2.log" 2>&1 ||
    { tail -n 30 "$work/tree2.log"; fail "building a second build tree failed"; }
(cd "$work" && cpack --config "$second/CPackConfig.cmake" -G DEB -B "$work/pkg2" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log"; fail "cpack -G DEB of the second tree failed"; }
if ! cmp "$deb" "$work/pkg2/$(basename "$deb")"; then
    mkdir -p "$work/x1" "$work/x2"
    dpkg -x "$deb" "$work/x1" && dpkg -x "$work/pkg2/$(basename "$deb")" "$work/x2"
    diff -r "$work/x1" "$work/x2" | head -n 20
    launcher=$(cache CMAKE_CXX_COMPILER_LAUNCHER)
    fail "the package of a second build tree of the same commit differs${launcher:+ (the trees use $launcher, whose own settings, such as CCACHE_BASEDIR, can put other paths in the debug info: build both without it)}"
fi

root=$work/unpacked
dpkg -x "$deb" "$root" || fail "dpkg -x"
for f in sidereon sidereon-run sidereon-render; do
    if readelf -S "$root/usr/bin/$f" | grep -q '\.debug_info'; then
        fail "$f is not stripped"
    fi
done
if [ -d "$build/python/sidereon" ]; then
    dpkg-deb -c "$deb" | grep -q "\./usr/$python_dir/_sidereon\.cpython-.*\.so$" ||
        fail "the package lacks the Python module"
    # As after apt install: Debian's python3 finds it in /usr/lib/python3/dist-packages.
    out=$(cd "$work" && PYTHONPATH=$root/usr/lib/python3/dist-packages /usr/bin/python3 -c \
        'import sidereon; s = sidereon.preset("two-orbiting"); s.run(10); print(s.steps)' 2>&1) ||
        fail "the packaged module does not import: $out"
    [ "$out" = 10 ] || fail "the packaged module ran '$out'"
    grep -q 'python3-numpy' <<<"$(dpkg-deb -f "$deb" Recommends)" ||
        fail "the package does not recommend python3-numpy"
fi
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/sidereon" --version 2>&1) ||
    fail "the unpacked program failed: $out"
[ "$(head -n 1 <<<"$out")" = "Sidereon $version" ] && grep -q 'GPL-3.0-or-later' <<<"$out" ||
    fail "the unpacked program printed '$out'"
# Started for real (offscreen), it comes up and waits at its first settings message.
mkdir "$work/run"
(cd "$work/run" && QT_QPA_PLATFORM=offscreen timeout 3 "$root/usr/bin/sidereon" >/dev/null 2>&1)
[ $? = 124 ] || fail "the unpacked program did not stay up"
"$root/usr/bin/sidereon-run" >/dev/null 2>&1
[ $? = 2 ] || fail "the unpacked sidereon-run without a system did not end with 2"
out=$("$root/usr/bin/sidereon-run" --method ias15 --steps 1000 "$root/usr/share/sidereon/examples/figure-eight.pla") ||
    fail "the unpacked sidereon-run failed on the figure eight"
[[ $out == "steps=1000 bodies=3 "* ]] || fail "the figure eight gave '$out'"
# sidereon-render draws without a display, its platform set by itself.
mkdir "$work/frames"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/sidereon-render" --steps 20 \
    --every 10 --size 64x48 --out "$work/frames/%02d.png" \
    "$root/usr/share/sidereon/examples/figure-eight.pla" >/dev/null 2>&1 ||
    fail "the unpacked sidereon-render failed on the figure eight"
[ "$(ls "$work/frames")" = "$(printf '00.png\n01.png\n02.png')" ] ||
    fail "the unpacked sidereon-render wrote $(ls "$work/frames")"
echo "package check: all checks passed"

#!/usr/bin/env bash
# Installs the build tree into a temporary prefix and checks what a desktop reads from it
# (desktop entry, file type, metainfo, icons, manual pages), then builds the Debian package,
# has lintian judge it, unpacks it with dpkg -x (nothing is installed system-wide) and starts
# the unpacked program with --version and for real. Validators that are not installed are
# skipped, and said so.
# Usage: check_package.sh BUILD_DIR APP_ID VERSION
set -u
build=$(cd "$1" && pwd)
id=$2
version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
have() { command -v "$1" >/dev/null 2>&1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
share=$prefix/share
for f in bin/sidereon bin/sidereon-run \
         share/applications/$id.desktop share/mime/packages/$id.xml \
         share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg \
         share/man/man1/sidereon.1.gz share/man/man1/sidereon-run.1.gz \
         share/doc/sidereon/copyright share/doc/sidereon/changelog.Debian.gz; do
    [ -f "$prefix/$f" ] || fail "not installed: $f"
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
    grep -q '^50:application/x-sidereon-system:\*\.pla$' "$work/mime/globs2" ||
        fail "*.pla is not application/x-sidereon-system: $(cat "$work/mime/globs2")"
    type=$work/mime/application/x-sidereon-system.xml
    grep -q '<comment>Sidereon system</comment>' "$type" || fail "no English comment"
    grep -q '<comment xml:lang="cs">Systém těles Sidereonu</comment>' "$type" ||
        fail "no Czech comment"
else
    echo "skipped: update-mime-database (shared-mime-info) is not installed"
fi

if have man; then
    for page in sidereon sidereon-run; do
        out=$(MANWIDTH=80 man --warnings -l "$share/man/man1/$page.1.gz" 2>&1 >/dev/null)
        [ -z "$out" ] || fail "man page $page: $out"
    done
fi

# The Debian package.
have dpkg-shlibdeps || fail "dpkg-shlibdeps (dpkg-dev) is needed for the package's dependencies"
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log"; fail "cpack -G DEB failed"; }
deb=$(ls "$work"/pkg/sidereon_"$version"-1_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no package sidereon_$version-1_*.deb"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 libc6; do
    [[ $depends == *"$lib "* ]] || fail "Depends lacks $lib: $depends"
done
echo "package: $(basename "$deb"), Depends: $depends"
if have lintian; then
    lintian --allow-root "$deb" >"$work/lintian.log" 2>&1
    cat "$work/lintian.log"
    grep -q '^E: ' "$work/lintian.log" && fail "lintian reports errors"
else
    echo "skipped: lintian is not installed"
fi

root=$work/unpacked
dpkg -x "$deb" "$root" || fail "dpkg -x"
for f in sidereon sidereon-run; do
    if readelf -S "$root/usr/bin/$f" | grep -q '\.debug_info'; then
        fail "$f is not stripped"
    fi
done
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/sidereon" --version 2>&1) ||
    fail "the unpacked program failed: $out"
[ "$out" = "Sidereon $version" ] || fail "the unpacked program printed '$out'"
# Started for real (offscreen), it comes up and waits at its first settings message.
mkdir "$work/run"
(cd "$work/run" && QT_QPA_PLATFORM=offscreen timeout 3 "$root/usr/bin/sidereon" >/dev/null 2>&1)
[ $? = 124 ] || fail "the unpacked program did not stay up"
"$root/usr/bin/sidereon-run" >/dev/null 2>&1
[ $? = 2 ] || fail "the unpacked sidereon-run without a system did not end with 2"
echo "package check: all checks passed"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# CPack's Debian package holds the installed files under /usr, depends on the libraries the program
# links (computed by dpkg-shlibdeps, not written by hand), and lintian finds no error in it.
#   debian_package.sh BUILD_DIR hardened|plain (whether that build has the hardening flags)
set -u
build=${1:?build folder}
hardened=${2:?hardened or plain}
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d /tmp/tolvane-deb-XXXXXX)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$out") >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; fail "cpack failed"; }
deb=$(echo "$out"/*.deb)
[ -f "$deb" ] || fail "cpack made no .deb: $(ls "$out")"

diff -u <(grep -v '^#' "$here/installed_files.txt" | sed 's|^|usr/|') \
  <(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | LC_ALL=C sort) ||
  fail "the package's files differ from installed_files.txt (- expected, + packaged)"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
for lib in libqt6widgets6 libqt6svg6 libqt6printsupport6 libqt6dbus6 libjpeg62-turbo libpng16-16 libdeflate0 libxcb1 libc6; do
  grep -qx "$lib" <<<"$names" || fail "Depends lacks $lib"
done
[ "$(dpkg-deb -f "$deb" Recommends)" = "qt6-translations-l10n, qt6-wayland" ] ||
  fail "Qt's translations and its Wayland platform are not recommended: $(dpkg-deb -f "$deb" Recommends)"

lintian --no-tag-display-limit --display-info "$deb" >"$out/lintian.log" 2>&1
grep -v 'running with root privileges' "$out/lintian.log"
! grep -q '^E:' "$out/lintian.log" || fail "lintian reports errors"
# Built with the distribution's hardening flags (not the sanitizer build, which has checks of its
# own), and shipped under a licence a distribution can use.
hardening_tags="hardening-no-bindnow hardening-no-fortify-functions hardening-no-relro"
[ "$hardened" = hardened ] || hardening_tags=""
for tag in $hardening_tags \
  copyright-without-copyright-notice no-copyright-file copyright-not-using-common-license-for-gpl \
  copyright-should-refer-to-common-license-file-for-gpl; do
  ! grep -q ": $tag" "$out/lintian.log" || fail "lintian: $tag"
done
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/tolvane/copyright >"$out/copyright"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$out/copyright" &&
  grep -q '^License: GPL-3+' "$out/copyright" && grep -q '^Files: tests/data/bmpsuite/\*' "$out/copyright" ||
  fail "the copyright file is not the machine-readable one naming the GPL and the test data"
echo "package $(basename "$deb"): $(dpkg-deb -f "$deb" Installed-Size) KiB installed, no lintian error"

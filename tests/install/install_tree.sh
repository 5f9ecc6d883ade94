#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# cmake --install into a fresh prefix puts exactly the listed files there, and the desktop's own
# checkers accept what the desktop reads: the desktop entry (desktop-file-validate) and the
# AppStream file (appstreamcli, without the network). The entry starts an installed program with
# the files chosen (Open With, for each picture type it opens) and names an installed icon, and each
# PNG icon has the size its folder says.
#   install_tree.sh BUILD_DIR
set -u
build=${1:?build folder}
here=$(cd "$(dirname "$0")" && pwd)
prefix=$(mktemp -d /tmp/tolvane-install-XXXXXX)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log"; rm -f "$prefix.log"; fail "cmake --install failed"; }
rm -f "$prefix.log"
diff -u <(grep -v '^#' "$here/installed_files.txt") <(cd "$prefix" && find . -type f -printf '%P\n' | LC_ALL=C sort) ||
  fail "the installed files differ from installed_files.txt (- expected, + installed)"
[ -x "$prefix/bin/tolvane" ] || fail "bin/tolvane is not executable"

entry=$(echo "$prefix"/share/applications/*.desktop)
desktop-file-validate "$entry" || fail "desktop-file-validate refuses $entry"
appstreamcli validate --no-net "$prefix"/share/metainfo/*.metainfo.xml || fail "appstreamcli refuses the AppStream file"

id=$(basename "$entry" .desktop)
value() { sed -n "s/^$1=//p" "$entry"; }
exec=$(value Exec)
[ -x "$prefix/bin/${exec%% *}" ] || fail "Exec=$exec is no installed program"
# Open With: the program takes the files chosen, of every picture type it opens.
[ "${exec#* }" = "%F" ] || fail "Exec=$exec does not take the files chosen (%F)"
for type in image/png image/jpeg image/bmp image/x-icon image/vnd.microsoft.icon; do
  case ";$(value MimeType)" in *";$type;"*) ;; *) fail "MimeType=$(value MimeType) lacks $type" ;; esac
done
[ "$(value Icon)" = "$id" ] || fail "Icon=$(value Icon), expected the id $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$prefix/share/metainfo/$id.metainfo.xml" ||
  fail "the AppStream file does not launch $id.desktop"
grep -q "<project_license>GPL-3.0-or-later</project_license>" "$prefix/share/metainfo/$id.metainfo.xml" ||
  fail "the AppStream file does not name the program's licence"
for png in "$prefix"/share/icons/hicolor/*x*/apps/"$id".png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  file "$png" | grep -q "PNG image data, ${size/x/ x }," || fail "$png is not a $size PNG: $(file -b "$png")"
done
echo "installed and validated: $(grep -vc '^#' "$here/installed_files.txt") files"

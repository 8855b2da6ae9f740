#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tst_install.sh tree <build folder> <version>: installs the build into a
#   temporary prefix and checks the tree.
# tst_install.sh package <build folder> <version>: makes the Debian package,
#   checks its list and its dependencies, unpacks it into a temporary root,
#   checks the tree there and starts its rivelta.
set -uo pipefail
mode=$1 build=$(cd "$2" && pwd) version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
sizes=(16 22 24 32 48 64 128 256)
apps=(org.rivelta.Rivelta org.rivelta.Pinscope)

fail() {
  echo "FAIL: $*"
  failed=$((failed + 1))
}

# The width and height a PNG file says it has, as "WxH".
png_size() {
  local n
  n=($(od -An -tu1 -j16 -N8 "$1"))
  [ ${#n[@]} -eq 8 ] || return 1
  echo "$(((n[0] << 24) | (n[1] << 16) | (n[2] << 8) | n[3]))x$(((n[4] << 24) | (n[5] << 16) | (n[6] << 8) | n[7]))"
}

# Every file a user's machine needs, relative to the prefix.
expected_files() {
  echo bin/rivelta
  echo bin/pinscope
  echo bin/rivelta-play
  echo lib/rivelta/plugins/BRX_Parport.so
  echo lib/rivelta/plugins/BRX_Network.so
  echo lib/rivelta/plugins/BRX_OLA.so
  for page in index getting-started editing output-plugins file-format network ola pinscope player plugins rig rigs settings web; do
    echo "share/rivelta/$page.html"
  done
  for image in rivelta rivelta-playing rivelta-help-menu pinscope pinscope-not-open web-phone; do
    echo "share/rivelta/images/$image.png"
  done
  echo share/mime/packages/rivelta.xml
  for app in "${apps[@]}"; do
    echo "share/applications/$app.desktop"
    echo "share/metainfo/$app.metainfo.xml"
  done
  for icon in rivelta pinscope; do
    echo "share/icons/hicolor/scalable/apps/$icon.svg"
    for s in "${sizes[@]}"; do echo "share/icons/hicolor/${s}x${s}/apps/$icon.png"; done
  done
  echo include/brx_plugin.h
  echo share/doc/rivelta/copyright
}

# The copyright file in Debian's machine-readable form: the format line, the
# program under GPL-3+ and the plugin interface under Expat (MIT), and a
# stand-alone paragraph with the text of every licence a Files paragraph names.
check_copyright() {
  local file=$1 out
  [ "$(head -n 1 "$file")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
    fail "copyright file lacks the format line: $(head -n 1 "$file")"
  # One line per Files paragraph: "<files>|<licence>"; one per stand-alone
  # licence: "|<licence>" when it carries text.
  out=$(awk -v RS= -F '\n' '{
      files = ""; licence = ""; text = 0
      for (i = 1; i <= NF; i++) {
        if ($i ~ /^Files: /) files = substr($i, 8)
        else if ($i ~ /^License: /) { licence = substr($i, 10); text = (i < NF && $(i + 1) ~ /^ /) }
      }
      if (files != "") print files "|" licence
      else if (licence != "" && text) print "|" licence
    }' "$file")
  local want
  for want in '*|GPL-3+' 'plugins/sdk/*|Expat' '|GPL-3+' '|Expat'; do
    grep -qxF -- "$want" <<<"$out" || fail "copyright file lacks \"$want\" among: $out"
  done
  grep -q 'version 3 of the License, or$' "$file" && grep -q '(at your option) any later version' "$file" ||
    fail "copyright file does not grant version 3 or any later version"
  grep -q 'Permission is hereby granted, free of charge' "$file" || fail "copyright file lacks the MIT text"
}

check_tree() {
  local prefix=$1 f out
  while read -r f; do
    [ -s "$prefix/$f" ] || fail "$f is not installed"
  done < <(expected_files)

  for app in "${apps[@]}"; do
    out=$(desktop-file-validate "$prefix/share/applications/$app.desktop" 2>&1) || fail "desktop-file-validate $app: $out"
    [ -z "$out" ] || fail "desktop-file-validate $app says: $out"
    out=$(appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml" 2>&1) ||
      fail "appstreamcli validate $app: $out"
    grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$app.metainfo.xml" ||
      fail "$app metainfo has no release $version"
  done
  grep -qx '  <project_license>GPL-3.0-or-later AND MIT</project_license>' \
    "$prefix/share/metainfo/org.rivelta.Rivelta.metainfo.xml" || fail "rivelta's metainfo licence"
  grep -qx '  <project_license>GPL-3.0-or-later</project_license>' \
    "$prefix/share/metainfo/org.rivelta.Pinscope.metainfo.xml" || fail "pinscope's metainfo licence"
  # No address the project does not own.
  out=$(grep -rl 'example\.org' "$prefix/share" 2>/dev/null) && fail "a placeholder address in: $out"
  check_copyright "$prefix/share/doc/rivelta/copyright"
  grep -qx 'Exec=rivelta %f' "$prefix/share/applications/org.rivelta.Rivelta.desktop" || fail "rivelta's Exec line"
  grep -qx 'MimeType=text/x-lite-pattern;' "$prefix/share/applications/org.rivelta.Rivelta.desktop" ||
    fail "rivelta's MimeType line"

  for icon in rivelta pinscope; do
    for s in "${sizes[@]}"; do
      out=$(png_size "$prefix/share/icons/hicolor/${s}x${s}/apps/$icon.png")
      [ "$out" = "${s}x${s}" ] || fail "$icon ${s}x${s} icon is $out"
    done
  done

  # The file type as the desktop's database builds it.
  cp -r "$prefix/share/mime" "$work/mime"
  update-mime-database "$work/mime" 2>"$work/mime.log" || fail "update-mime-database refused the file type: $(cat "$work/mime.log")"
  grep -q '^50:text/x-lite-pattern:\*\.ltp$' "$work/mime/globs2" || fail "no *.ltp glob: $(cat "$work/mime/globs2")"
  grep -q '^50:text/x-lite-pattern:\*\.LTP:cs$' "$work/mime/globs2" || fail "no *.LTP glob"
  grep -qx 'text/x-lite-pattern text/plain' "$work/mime/subclasses" || fail "not a kind of text/plain"
  grep -qx 'text/x-lite-pattern:rivelta' "$work/mime/icons" || fail "file type has not rivelta's icon"
  rm -rf "$work/mime"
}

# The unpacked programs answer on their command line, and rivelta, started
# with a pattern from another folder, opens it and finds what ships with it.
start_unpacked() {
  local usr=$1 out
  export QT_QPA_PLATFORM=offscreen
  out=$("$usr/bin/rivelta" --version) && [ "$out" = "rivelta $version" ] || fail "rivelta --version said: $out"
  out=$("$usr/bin/pinscope" --version 2>/dev/null) && [ "$out" = "Pinscope 0.99.0.0" ] ||
    fail "pinscope --version said: $out"
  # The player needs no display at all.
  out=$(env -u DISPLAY -u QT_QPA_PLATFORM "$usr/bin/rivelta-play" --version) && [ "$out" = "rivelta-play $version" ] ||
    fail "rivelta-play --version said: $out"
  out=$(env -u DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$work/config" \
    "$usr/bin/rivelta-play" --list-plugin "$usr/lib/rivelta/plugins/BRX_Network.so" 2>&1) &&
    [ "$out" = "name: Network (sACN / Art-Net)
channels: 32" ] || fail "rivelta-play --list-plugin BRX_Network.so said: $out"
  printf '11111111111111111111111111111111\r\n10000000000000000000000000000001\r\n%s\r\n*Start=1\r\n*Stop=1\r\n*Speed=100\r\n' \
    00000000000000000000000000000000 >"$work/chase.LTP"
  out=$(cd "$work" && XDG_CONFIG_HOME="$work/config" RIVELTA_REPORT_START=1 "$usr/bin/rivelta" chase.LTP 2>/dev/null)
  local expected="plugins folder: $usr/lib/rivelta/plugins
guide: $usr/share/rivelta/output-plugins.html
pattern: $work/chase.LTP (3 rows)
plugins loaded: 0"
  [ "$out" = "$expected" ] || fail "rivelta from the package started with:
$out
expected:
$expected"
  # The last run's plugin is loaded again, unless the command line says not to.
  mkdir -p "$work/config/Rivelta"
  printf '[Software\\Rivelta]\nMainFormLeft:int=200\nMainFormTop:int=110\nMainFormWidth:int=514\nMainFormHeight:int=370\nBRXPDir:text=%s\nLTPDir:text=%s\nBRXPFilename:text=%s\n' \
    "$usr/lib/rivelta/plugins" "$work" "$usr/lib/rivelta/plugins/BRX_Network.so" >"$work/config/Rivelta/settings.conf"
  for option in "" --no-plugin; do
    out=$(cd "$work" && XDG_CONFIG_HOME="$work/config" RIVELTA_REPORT_START=1 "$usr/bin/rivelta" $option 2>/dev/null | tail -n 1)
    want="plugins loaded: 1"
    [ -n "$option" ] && want="plugins loaded: 0"
    [ "$out" = "$want" ] || fail "rivelta $option with a saved plugin said: $out (expected: $want)"
  done
}

case $mode in
tree)
  cmake --install "$build" --prefix "$work/prefix" >/dev/null || fail "cmake --install"
  check_tree "$work/prefix"
  ;;
package)
  (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log"; fail "cpack"; }
  deb=$(ls "$work"/out/rivelta_"$version"_*.deb 2>/dev/null | head -n 1)
  if [ -z "$deb" ]; then
    fail "no package made: $(ls "$work/out")"
  else
    listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
    while read -r f; do
      grep -qx "./usr/$f" <<<"$listing" || fail "package lacks /usr/$f"
    done < <(expected_files)
    grep -i test <<<"$listing" && fail "test files in the package"
    out=$(dpkg-deb -f "$deb" Maintainer Homepage)
    [ "$out" = "Maintainer: The Rivelta developers" ] || fail "the package's maintainer and homepage: $out"
    depends=$(dpkg-deb -f "$deb" Depends)
    for dep in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 qt6-qpa-plugins libcpp-httplib0.11 libssl3; do
      grep -q "\b$dep\b" <<<"$depends" || fail "Depends lacks $dep: $depends"
    done
    dpkg -x "$deb" "$work/root" || fail "dpkg -x"
    check_tree "$work/root/usr"
    start_unpacked "$work/root/usr"
  fi
  ;;
*)
  echo "usage: tst_install.sh tree|package <build folder> <version>" >&2
  exit 2
  ;;
esac

[ "$failed" -eq 0 ] && echo "$mode: all checks passed"
exit $((failed > 0))

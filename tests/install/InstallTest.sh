#!/bin/sh
# Installs the built tree into a scratch prefix and checks what a desktop finds there, then
# builds the Debian package and checks its fields and contents.
#   InstallTest.sh BUILD-DIR ICON-SIZES     (the sizes blank-separated, as cmake/Icon.cmake lists them)
set -eu
build=$1
sizes=$2

for tool in desktop-file-validate dpkg-deb dpkg-shlibdeps cpack od readelf lintian; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (./dev.sh installs it)"
    exit 77
  fi
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Width and height from a PNG's header chunk, as "WxH".
png_size() {
  set -- $(od -An -tu1 -j16 -N8 "$1")
  echo "$(($1 << 24 | $2 << 16 | $3 << 8 | $4))x$(($5 << 24 | $6 << 16 | $7 << 8 | $8))"
}

# What a desktop needs below a prefix: the program, its menu entry, its icon at every size.
check_tree() {
  root=$1
  [ -x "$root/bin/sentavi" ] || fail "$root/bin/sentavi is missing or not executable"
  # The command-line scanner runs from where it is installed, without a display.
  if [ -x "$root/bin/sentavi-scan" ]; then
    version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/bin/sentavi-scan" --version 2>&1) ||
      fail "sentavi-scan --version: $version"
    case $version in "sentavi-scan "[0-9]*) ;; *) fail "sentavi-scan --version: $version" ;; esac
  else
    fail "$root/bin/sentavi-scan is missing or not executable"
  fi
  entry=$root/share/applications/sentavi.desktop
  if [ -f "$entry" ]; then
    # Hints are advice; errors and warnings fail.
    if ! report=$(desktop-file-validate "$entry" 2>&1) || echo "$report" | grep -qE 'error|warning'
    then
      fail "desktop-file-validate: $report"
    fi
    for line in 'Exec=sentavi' 'Icon=sentavi' 'Name=Sentavi' 'Terminal=false'; do
      grep -qx "$line" "$entry" || fail "$entry lacks $line"
    done
    grep -q '^Name\[ko\]=' "$entry" || fail "$entry has no Korean name"
    grep -q '^Comment\[ko\]=' "$entry" || fail "$entry has no Korean comment"
  else
    fail "$entry is missing"
  fi
  for doc in share/doc/sentavi/copyright share/doc/sentavi/changelog.gz share/man/man1/sentavi.1.gz \
    share/man/man1/sentavi-scan.1.gz share/sentavi/scan-report.schema.json \
    share/sentavi/compare-report.schema.json share/sentavi/summary-report.schema.json \
    share/sentavi/batch/submit-slurm.sh \
    share/bash-completion/completions/sentavi-scan share/zsh/vendor-completions/_sentavi-scan
  do
    [ -f "$root/$doc" ] || fail "$root/$doc is missing"
  done
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$root/share/doc/sentavi/copyright" 2>/dev/null || fail "copyright is not machine-readable"
  for size in $sizes; do
    icon=$root/share/icons/hicolor/${size}x${size}/apps/sentavi.png
    if [ -f "$icon" ]; then
      [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "$icon is $(png_size "$icon")"
    else
      fail "$icon is missing"
    fi
  done
}

cmake --install "$build" --prefix "$scratch/prefix" >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log"; fail "cmake --install failed"; }
check_tree "$scratch/prefix"

cpack --config "$build/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack failed"; }
set -- "$scratch"/package/sentavi_*.deb
if [ -f "$1" ]; then
  deb=$1
  [ "$(dpkg-deb -f "$deb" Package)" = sentavi ] || fail "package name: $(dpkg-deb -f "$deb" Package)"
  [ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no maintainer"
  [ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no description"
  [ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] ||
    fail "architecture: $(dpkg-deb -f "$deb" Architecture)"
  depends=$(dpkg-deb -f "$deb" Depends)
  needed="libqt6core6 libqt6gui6 libqt6widgets6 fonts-dejavu-extra fonts-nanum"
  # libcurl is linked only once the program calls into it.
  if readelf -d "$build/src/sentavi" | grep -q 'libcurl\.so\.4'; then needed="$needed libcurl4"; fi
  for package in $needed; do
    echo "$depends" | tr ',' '\n' | grep -qE "^ *$package( |\$)" ||
      fail "Depends lacks $package: $depends"
  done
  [ "$(dpkg-deb -f "$deb" Recommends)" = qt6-translations-l10n ] ||
    fail "Recommends: $(dpkg-deb -f "$deb" Recommends)"
  dpkg-deb -x "$deb" "$scratch/root"
  check_tree "$scratch/root/usr"
  # Debian's own check of the package: any error fails; warnings are shown.
  if ! report=$(lintian --fail-on error "$deb" 2>&1); then
    fail "lintian: $report"
  elif echo "$report" | grep -q '^[EW]: '; then
    echo "$report" | grep '^[EW]: '
  fi
else
  fail "cpack made no sentavi_*.deb"
fi

[ "$failures" -eq 0 ] || exit 1
echo "installed tree and Debian package are complete"

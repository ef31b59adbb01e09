#!/usr/bin/env bash
# Builds the Debian package in a build folder configured with the Qt backend,
# checks it with lintian (no error or warning; no overrides), installs it,
# checks its fields, files, manual page and hardening, starts the installed
# Brenlo on a virtual screen, closes its window as a window manager would,
# checks that it ended with exit code 0, and removes the package again.
# Usage: scripts/check-package.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."

build=$(realpath "${1:?usage: scripts/check-package.sh BUILD_DIR}")
source scripts/version.sh
app_id=org.brenlo.Brenlo
caption="Color and hex conversion demo"

sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
apt_get() { "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@"; }

echo "== build the package"
cmake --build "$build" --target deb
debs=("$build"/packages/brenlo_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "expected one brenlo_*.deb in $build/packages"; exit 1; }
deb=${debs[0]}

fail() { echo "check-package: $*"; exit 1; }
[[ $(dpkg-deb -f "$deb" Package) == brenlo ]] || fail "package name is not brenlo"
[[ $(dpkg-deb -f "$deb" Version) == "$BRENLO_VERSION"-* ]] || fail "version is not $BRENLO_VERSION-<revision>"
[[ -n $(dpkg-deb -f "$deb" Maintainer) ]] || fail "no maintainer"
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libqt6widgets6* ]] || fail "Depends lacks the Qt libraries"
# The shared font's face, Arial's metrics: the texts are laid out for it.
[[ $depends == *fonts-liberation* ]] || fail "Depends lacks fonts-liberation"
[[ $(dpkg-deb -f "$deb" Recommends) == *qt6-wayland* ]] || fail "Recommends lacks qt6-wayland"

expected=$(printf '%s\n' \
  /usr/bin/Brenlo \
  /usr/share/doc/brenlo/changelog.Debian.gz \
  /usr/share/doc/brenlo/copyright \
  /usr/share/man/man1/Brenlo.1.gz \
  "/usr/share/applications/$app_id.desktop" \
  "/usr/share/icons/hicolor/16x16/apps/$app_id.png" \
  "/usr/share/icons/hicolor/32x32/apps/$app_id.png" \
  "/usr/share/metainfo/$app_id.metainfo.xml" | sort)
packed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' | sort)
[[ $packed == "$expected" ]] || fail "the package holds:"$'\n'"$packed"$'\n'"expected:"$'\n'"$expected"

echo "== lintian, every tag shown, failing on errors and warnings"
lintian --fail-on error,warning -i -I -E --pedantic --display-level '>=pedantic' "$deb" ||
    fail "lintian reports errors or warnings"

echo "== install $deb"
apt_get install -y "$deb"
trap 'echo "== remove the package"; apt_get remove -y brenlo' EXIT
desktop-file-validate "/usr/share/applications/$app_id.desktop"
man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l /usr/share/man/man1/Brenlo.1.gz 2>&1 >/dev/null)
[[ -z $man_warnings ]] || fail "the manual page renders with warnings:"$'\n'"$man_warnings"
grep -qx 'License: Expat' /usr/share/doc/brenlo/copyright || fail "the copyright file names no MIT (Expat) licence"

echo "== hardening of the built and the installed Brenlo"
bash scripts/check-hardening.sh "$build" "$build/app/Brenlo" /usr/bin/Brenlo

echo "== start the installed Brenlo and close its window"
# Runs on the virtual screen: waits up to 20 s for the window, asks it to
# close, then waits up to 10 s for the process to end and passes on its code.
# shellcheck disable=SC2016  # expanded by the bash that xvfb-run starts
run_and_close='
  /usr/bin/Brenlo & pid=$!
  window=
  for _ in $(seq 40); do
    window=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1) && [[ -n $window ]] && break
    kill -0 $pid 2>/dev/null || { echo "Brenlo ended before its window showed"; wait $pid; exit 1; }
    sleep 0.5
  done
  [[ -n $window ]] || { echo "no window named \"$1\" within 20 s"; kill $pid; exit 1; }
  python3 scripts/close-window.py "$window"
  for _ in $(seq 20); do
    kill -0 $pid 2>/dev/null || break
    sleep 0.5
  done
  if kill -0 $pid 2>/dev/null; then echo "Brenlo still runs 10 s after its window was closed"; kill $pid; exit 1; fi
  wait $pid
'
status=0
xvfb-run -a bash -c "$run_and_close" run_and_close "$caption" || status=$?
[[ $status -eq 0 ]] || fail "Brenlo ended with exit code $status"
echo "check-package: the package installs, Brenlo starts, closes and exits with 0"

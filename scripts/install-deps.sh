#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Brenlo needs.
# Idempotent: packages already present are skipped, so a second run is quick.
set -euo pipefail

packages=(
  # toolchain (python3 writes the icon group) and test frameworks
  cmake ninja-build g++ clang clang-format python3 libclang-rt-14-dev libgtest-dev libbenchmark-dev valgrind
  # Qt 6 window, its platform plugins and accessibility bridge
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6test6 at-spi2-core libatspi2.0-0
  # the shared font's fallback face
  fonts-liberation
  # real-window tests (scripts/close-window.py loads libX11), screenshots, desktop metadata checks
  xvfb xdotool x11-utils libx11-6 imagemagick desktop-file-utils appstream dpkg-dev fakeroot
  # the routes into the real window: clipboard, key map, and AT-SPI from Python on a D-Bus session of its own
  xclip x11-xserver-utils python3-gi gir1.2-atspi-2.0 dbus
  # a real input method with a test engine of the tests' own
  ibus gir1.2-ibus-1.0
  # a window manager for the real-window routes that need one (activation, minimise and restore)
  openbox
  # the window's measurements: an X client that watches for damage, and peak memory
  libx11-dev libxdamage-dev time
  # the package's checks (lintian, hardening-check, the manual page) and the release zip
  lintian devscripts man-db zip
  # the window under a Wayland compositor, read through the accessibility bus: headless, and on weston's X11
  # backend inside Xvfb (xvfb, xdotool, imagemagick above) for a seat
  weston qt6-wayland python3-pyatspi
  # the Windows build and its tests (xclip, above, fills the clipboard that the wine window pastes from)
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
  wine64 icoutils
  # the Windows installers: wixl builds them, msitools sets their package code and dates, faketime fixes
  # the clock wixl reads
  wixl msitools faketime
  # the page in the browser: the WebAssembly compiler, and Chromium driven headless through WebDriver
  emscripten chromium chromium-driver python3-selenium
  # and Debian's Firefox ESR, driven over WebDriver BiDi by puppeteer-core from the npm registry (below)
  firefox-esr nodejs
  # the shipped 32-bit Brenlo.exe under wine32 in an emulated x86-64 Debian guest (scripts/test-guest32.sh)
  qemu-system-x86 debootstrap
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# puppeteer-core for the page's tests in Firefox, as pinned by tests/web/package-lock.json, in a cache outside the
# tree; it downloads no browser (Debian's firefox-esr is the one it drives).
npm_cache="${BRENLO_NPM_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/brenlo/npm}"
here="$(cd "$(dirname "$0")/.." && pwd)"
if ! cmp -s "$here/tests/web/package-lock.json" "$npm_cache/package-lock.json" ||
   [[ ! -d "$npm_cache/node_modules/puppeteer-core" ]]; then
  echo "install-deps: installing puppeteer-core into $npm_cache"
  mkdir -p "$npm_cache"
  cp "$here/tests/web/package.json" "$here/tests/web/package-lock.json" "$npm_cache/"
  (cd "$npm_cache" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi

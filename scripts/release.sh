#!/usr/bin/env bash
# Writes the release into dist/: the Debian package, the 32-bit Brenlo.exe, a
# zip for Windows (Brenlo.exe, LICENSE, README.txt), the Windows installers
# for x86 and x64, the page Brenlo.html and SHA256SUMS. Dates come
# from the last commit (SOURCE_DATE_EPOCH), so every file repeats bit for bit.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/version.sh
bash scripts/install-deps.sh
: "${SOURCE_DATE_EPOCH:=$(git log -1 --format=%ct)}"
export SOURCE_DATE_EPOCH

echo "== build Brenlo $BRENLO_VERSION and its package"
cmake --preset release
cmake --build --preset release --target deb
echo "== build Brenlo.exe and the installers"
cmake --preset win32
cmake --build --preset win32 --target Brenlo msi
cmake --preset win64
cmake --build --preset win64 --target msi
echo "== build Brenlo.html"
cmake --preset web
cmake --build --preset web --target Brenlo

rm -rf dist
mkdir dist
cp build-release/packages/brenlo_"$BRENLO_VERSION"-*.deb build-win32/app/Brenlo.exe build-web/app/Brenlo.html \
    build-win32/packages/Brenlo-"$BRENLO_VERSION"-x86.msi build-win64/packages/Brenlo-"$BRENLO_VERSION"-x64.msi dist/

# The zip: Windows text files end their lines with CR LF.
zip_root=$(mktemp -d)
trap 'rm -rf "$zip_root"' EXIT
cp build-win32/app/Brenlo.exe "$zip_root/"
sed 's/$/\r/' LICENSE >"$zip_root/LICENSE"
sed 's/$/\r/' >"$zip_root/README.txt" <<README
Brenlo $BRENLO_VERSION for Windows

Brenlo shows how a colour is mixed from red, green and blue. Its window holds
three rows, each with a decimal box (0 to 255) and a hex box (0 to FF) that
follow each other as you type, and a large swatch of the mixed colour.

To run it, unpack this zip anywhere and start Brenlo.exe. It needs no
installation, writes no files and changes no settings; to remove it, delete
the files. It is a 32-bit program, which 64-bit Windows runs as well.

Brenlo is free software under the MIT licence: see the file LICENSE.
README
chmod 0644 "$zip_root"/*
touch --date="@$SOURCE_DATE_EPOCH" "$zip_root"/*
zip_file=$PWD/dist/Brenlo-$BRENLO_VERSION-win32.zip
# -X leaves out owners and extra dates; TZ=UTC, since zip stores local time.
(cd "$zip_root" && TZ=UTC zip -X -q "$zip_file" Brenlo.exe LICENSE README.txt)

(cd dist && sha256sum -- *.deb Brenlo.exe *.zip *.msi Brenlo.html >SHA256SUMS && sha256sum -c SHA256SUMS)
echo "== dist/"
ls -l dist

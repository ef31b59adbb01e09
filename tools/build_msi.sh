#!/usr/bin/env bash
# Builds one Windows installer from app/windows/brenlo.wxs with wixl.
# Usage: build_msi.sh SOURCE_DIR STAGE_DIR ARCH VERSION PRODUCT_CODE UPGRADE_CODE FILE_VERSION EXE ICON OUT_MSI
# FILE_VERSION is the version record's, which the installer compares for Brenlo.exe.
# wixl alone gives different bytes each time: it stamps the summary with the
# clock and a random package code, and the cabinet with the files' dates. So the
# inputs are staged with the date SOURCE_DATE_EPOCH (the last commit's when
# unset), wixl and msibuild read a clock stopped at that date, and the package
# code is made from the package's own bytes: a changed package gets a new one,
# an unchanged one keeps it.
set -euo pipefail
source_dir=$1
stage=$2
arch=$3
version=$4
product_code=$5
upgrade_code=$6
file_version=$7
exe=$8
icon=$9
out=${10}

: "${SOURCE_DATE_EPOCH:=$(git -C "$source_dir" log -1 --format=%ct)}"
clock=$(TZ=UTC date --date="@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S')
# -f: a clock stopped at that second; without it faketime lets it run on.
at_build_date() { TZ=UTC faketime -f "$clock" "$@"; }

rm -rf "$stage"
mkdir -p "$stage" "$(dirname "$out")"
cp "$source_dir/app/windows/brenlo.wxs" "$stage/"
cp "$exe" "$stage/Brenlo.exe"
cp "$icon" "$stage/brenlo.ico"
# Notepad and its kin want CR LF.
sed 's/$/\r/' "$source_dir/LICENSE" >"$stage/LICENSE.txt"
chmod 0644 "$stage"/*
touch --date="@$SOURCE_DATE_EPOCH" "$stage"/*

template=$([[ $arch == x64 ]] && echo 'x64;1033' || echo 'Intel;1033')
set_summary() {
    at_build_date msibuild "$out" -s "Brenlo $version installer" "Brenlo Project" "$template" "$1"
}

# wixl takes its sources by relative names only, and notes every XML comment
# as "unimplemented"; that note is dropped.
(cd "$stage" && at_build_date wixl --arch "$arch" -D Arch="$arch" -D Version="$version" \
    -D ProductCode="$product_code" -D UpgradeCode="$upgrade_code" -o "$out" brenlo.wxs) \
    2> >(grep -v 'builder.vala:[0-9]*: unimplemented$' >&2)
# What wixl cannot write. Brenlo.exe's version, so that the installer compares
# versions, not hashes, for it. The upgrade row includes the same version, so
# that the other architecture's package of this version replaces it; the
# package's own product code is never its related product.
at_build_date msibuild "$out" -q "UPDATE File SET Version = '$file_version', Language = '1033' WHERE File = 'BrenloExe'" \
    -q "DELETE FROM MsiFileHash WHERE File_ = 'BrenloExe'" \
    -q "DELETE FROM Upgrade WHERE ActionProperty = 'WIX_UPGRADE_DETECTED'" \
    -q "INSERT INTO Upgrade (UpgradeCode, VersionMax, Attributes, ActionProperty)
        VALUES ('{$upgrade_code}', '$version', 513, 'WIX_UPGRADE_DETECTED')"
set_summary '{00000000-0000-0000-0000-000000000000}'
package_code=$(python3 -c 'import sys, uuid; print(str(uuid.uuid5(uuid.UUID(sys.argv[1]), sys.argv[2])).upper())' \
    "$upgrade_code" "package $(sha256sum "$out" | cut -d' ' -f1)")
set_summary "{$package_code}"

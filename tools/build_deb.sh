#!/usr/bin/env bash
# Lays the build's install tree out as a Debian package and packs it.
# Usage: build_deb.sh SOURCE_DIR BUILD_DIR OUT_DIR
# Every file's date is clamped to SOURCE_DATE_EPOCH (the last commit's when
# unset) and dpkg-deb packs in sorted order, so the package repeats exactly.
set -euo pipefail
source_dir=$1
build_dir=$2
out_dir=$3
umask 022

: "${SOURCE_DATE_EPOCH:=$(git -C "$source_dir" log -1 --format=%ct)}"
export SOURCE_DATE_EPOCH

root=$build_dir/deb/root
rm -rf "$root" "$out_dir"
mkdir -p "$root/DEBIAN" "$out_dir"
DESTDIR=$root cmake --install "$build_dir" --prefix /usr --strip >/dev/null
# What dh_strip takes away beyond the symbols.
strip --remove-section=.comment --remove-section=.note "$root/usr/bin/Brenlo"

# dpkg-shlibdeps wants to stand in a source package; give it an empty one.
shlibs=$build_dir/deb/shlibs
rm -rf "$shlibs"
mkdir -p "$shlibs/debian"
touch "$shlibs/debian/control"
depends=$(cd "$shlibs" && dpkg-shlibdeps -O "$root/usr/bin/Brenlo" | sed -n 's/^shlibs:Depends=//p')

# The same sum dpkg-gencontrol makes: each file's size in KiB, rounded up.
installed_size=$(find "$root/usr" -type f -printf '%s\n' | awk '{ kib += int(($1 + 1023) / 1024) } END { print kib }')
arch=$(dpkg --print-architecture)
sed -e "s/\${arch}/$arch/" -e "s/\${installed_size}/$installed_size/" -e "s/\${depends}/$depends/" \
    "$build_dir/deb/control.in" >"$root/DEBIAN/control"
(cd "$root" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

find "$root" -newermt "@$SOURCE_DATE_EPOCH" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +
version=$(sed -n 's/^Version: //p' "$root/DEBIAN/control")
dpkg-deb --root-owner-group -Zxz --build "$root" "$out_dir/brenlo_${version}_${arch}.deb"

#!/usr/bin/env bash
# Makes, once, the disk image of the x86-64 Debian 12 guest that runs the
# 32-bit Brenlo.exe under wine32, and prints the folder that holds it (the
# image, the kernel and the initial RAM disk). The folder lives in a cache
# outside the source tree and is named by a hash of the package list and of
# the scripts that make it, so a change to any of them makes a new one. wine's
# prefix is made later, in the guest, by the first boot (test-guest32.sh).
# Usage: make-image.sh     (root; needs debootstrap, mke2fs and qemu)
# BRENLO_GUEST32_CACHE chooses the cache folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${BRENLO_GUEST32_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/brenlo-guest32}
key=$(cat "$here/packages.txt" "$here/make-image.sh" "$here/guest-init.sh" "$here/make-prefix.sh" |
    sha256sum | cut -c1-16)
image=$cache/debian12-$key
if [[ -f $image/ready ]]; then
    echo "$image"
    exit 0
fi
say() { echo "guest32: $*" >&2; }
step_start=$SECONDS
step() { say "$1 ($((SECONDS - step_start)) s so far)"; }

# The archive this machine installs from: the first one that serves bookworm,
# in either format of the apt sources.
mirror_of_apt_sources() {
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [[ -f $file ]] || continue
        awk 'BEGIN { RS = ""; FS = "\n" }
             { uris = ""; suites = ""
               for (i = 1; i <= NF; i++) {
                   if ($i ~ /^URIs:/) { uris = $i; sub(/^URIs:[ \t]*/, "", uris) }
                   if ($i ~ /^Suites:/) { suites = " " $i " " }
               }
               split(uris, u, /[ \t]+/)
               if (suites ~ /[ \t]bookworm[ \t]/ && u[1] != "") { print u[1]; exit } }' "$file"
    done
    [[ -f /etc/apt/sources.list ]] &&
        awk '$1 == "deb" { line = $0; gsub(/\[[^]]*\]/, "", line); split(line, f, /[ \t]+/)
                          if (f[3] == "bookworm") print f[2] }' /etc/apt/sources.list
    return 0
}
mirror=$(mirror_of_apt_sources | head -n 1)
if [[ -z $mirror ]]; then
    say "no apt source for bookworm found in /etc/apt/sources.list or /etc/apt/sources.list.d" >&2
    exit 1
fi

mkdir -p "$cache"
work=$(mktemp -d "$cache/making-XXXXXX")
root=$work/root
cleanup() {
    umount "$root/proc" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

say "debootstrap of Debian 12 (amd64) from $mirror; log in $work/make.log"
debootstrap --variant=minbase --arch=amd64 bookworm "$root" "$mirror" >"$work/make.log" 2>&1 ||
    { tail -20 "$work/make.log" >&2; exit 1; }
step "base system made"

# No documentation, no services started by packages.
cat >"$root/etc/dpkg/dpkg.cfg.d/brenlo-guest" <<'EOF'
path-exclude=/usr/share/doc/*
path-exclude=/usr/share/man/*
path-exclude=/usr/share/info/*
# The image is written whole at the end: no need to sync each file.
force-unsafe-io
EOF
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
echo "deb $mirror bookworm main" >"$root/etc/apt/sources.list"
echo brenlo-guest32 >"$root/etc/hostname"
mount -t proc proc "$root/proc"
in_guest_root() { DEBIAN_FRONTEND=noninteractive chroot "$root" "$@" >>"$work/make.log" 2>&1; }
in_guest_root dpkg --add-architecture i386
in_guest_root apt-get update -qq
mapfile -t packages < <(grep -v '^\s*\(#\|$\)' "$here/packages.txt")
# The initial RAM disk is made once, at the end, and holds only what finds
# the disk: under emulation every megabyte of it costs boot time.
INITRD=No in_guest_root apt-get install -y -qq --no-install-recommends "${packages[@]}" ||
    { tail -20 "$work/make.log" >&2; exit 1; }
in_guest_root apt-get clean
echo MODULES=list >"$root/etc/initramfs-tools/conf.d/brenlo-guest"
printf '%s\n' virtio_pci virtio_blk crc32c_generic ext4 >>"$root/etc/initramfs-tools/modules"
in_guest_root update-initramfs -c -k all
umount "$root/proc"
step "packages installed"

install -m 755 "$here/guest-init.sh" "$root/sbin/brenlo-guest-init"
mkdir -p "$image.new"
cp "$root"/boot/vmlinuz-* "$image.new/vmlinuz"
cp "$root"/boot/initrd.img-* "$image.new/initrd.img"
# Room for the wine prefix and whatever a run writes (the runs write to a snapshot).
size_mb=$(($(du -sm "$root" | cut -f1) + 1536))
truncate -s "${size_mb}M" "$image.new/root.ext4"
mke2fs -q -t ext4 -L brenlo-guest32 -d "$root" "$image.new/root.ext4" ||
    { say "mke2fs -d failed"; exit 1; }
step "image of $size_mb MB written"

touch "$image.new/ready"
rm -rf "$image"
mv "$image.new" "$image"
# Images of older package lists are not booted again.
find "$cache" -mindepth 1 -maxdepth 1 -name 'debian12-*' ! -name "${image##*/}" -exec rm -rf {} +
echo "$image"

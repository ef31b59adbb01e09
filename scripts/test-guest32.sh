#!/usr/bin/env bash
# Runs the 32-bit Brenlo.exe that ships, its i686 test programs and the x86
# installer under wine32 in an emulated x86-64 Debian 12 guest: this machine's
# kernel runs no 32-bit program. The guest's image is made once and kept in a
# cache (scripts/guest32/make-image.sh); its first boot makes wine's prefix on
# it, and every later run boots it afresh from a snapshot. The guest's logs
# and the window's picture are left in build-win32/guest32/.
# Expects scripts/install-deps.sh to have run; root, for debootstrap. Exits
# with 77 (skipped) where QEMU or debootstrap is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in qemu-system-x86_64 debootstrap; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool not installed"
        exit 77
    fi
done

echo "== the 32-bit Brenlo.exe and its installer under wine32 in an emulated x86-64 Debian guest: build them and the i686 tests"
cmake --preset win32 >/dev/null
cmake --build --preset win32

started=$SECONDS
image=$(bash scripts/guest32/make-image.sh)
echo "guest image ready in $((SECONDS - started)) s: $image"

job=$PWD/build-win32/guest32
rm -rf "$job"
mkdir -p "$job"
source scripts/version.sh
# A new image's first boot makes wine's prefix on it, then runs the suite:
# one boot fewer than a boot of its own. Every later boot starts from a
# snapshot of the image with its prefix.
mode=snapshot
if [[ ! -f $image/prefix-made ]]; then
    mode=writable
    # A boot cut short after the prefix was made leaves it made.
    cat >"$job/job.sh" <<'EOF'
[[ -f /root/wine/prefix/system.reg ]] || bash /mnt/src/scripts/guest32/make-prefix.sh || exit 1
touch /mnt/job/prefix-made
EOF
fi
cat >>"$job/job.sh" <<EOF
BRENLO_SCREENSHOT=/mnt/job/brenlo-win32-guest.png \\
    bash /mnt/src/tests/guest32/guest_suite.sh /mnt/src /mnt/src/build-win32 /mnt/job \\
    packages/Brenlo-$BRENLO_VERSION-x86.msi
EOF
started=$SECONDS
status=0
bash scripts/guest32/boot.sh "$image" "$job" "$PWD" 3000 "$mode" || status=$?
[[ ! -f $job/prefix-made ]] || touch "$image/prefix-made"
echo "guest boot and suite took $((SECONDS - started)) s"
exit "$status"

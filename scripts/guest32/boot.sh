#!/usr/bin/env bash
# Boots the guest once and runs JOB-FOLDER/job.sh in it (as root, with the
# source folder read-only at /mnt/src and JOB-FOLDER at /mnt/job), printing
# the guest's console. Exits with the job's exit code, or 124 when the guest
# is not back within SECONDS. The disk is a snapshot, so every boot starts
# from the same image, unless "writable" is given.
# Usage: boot.sh IMAGE-FOLDER JOB-FOLDER SOURCE-FOLDER SECONDS [writable]
set -euo pipefail
image=$1 job=$2 source_folder=$3 seconds=$4
snapshot=on
[[ ${5:-} == writable ]] && snapshot=off
rm -f "$job/exit-code"

# Software emulation only: a nested /dev/kvm may hang the guest's kernel. A
# 32-bit iret under -cpu max faults in the guest unless SMAP is off. On a
# loaded machine the kernel's check of the timer interrupt at boot fails and
# panics: no_timer_check skips it. The guest's time stamp counter is the
# host's, the same on both processors, but the kernel's check that they agree
# fails under emulation and falls back to the HPET, whose every read takes
# QEMU's global lock: wine reads the clock all the time, and a wine process
# started about a third faster with tsc=reliable.
status=0
timeout -k 10 "$seconds" qemu-system-x86_64 -accel tcg -cpu max,smap=off -smp 2 -m 3072 \
    -display none -monitor none -serial stdio -no-reboot -nic none \
    -kernel "$image/vmlinuz" -initrd "$image/initrd.img" \
    -append "root=/dev/vda rootfstype=ext4 console=ttyS0 quiet loglevel=3 no_timer_check clocksource=tsc tsc=reliable init=/sbin/brenlo-guest-init panic=-1" \
    -drive "file=$image/root.ext4,format=raw,if=virtio,snapshot=$snapshot" \
    -virtfs "local,path=$job,mount_tag=job,security_model=none" \
    -virtfs "local,path=$source_folder,mount_tag=src,security_model=none,readonly=on" \
    </dev/null || status=$?
if [[ $status == 124 || $status == 137 ]]; then
    echo "guest32: the guest did not finish within $seconds s" >&2
    exit 124
fi
if [[ ! -f $job/exit-code ]]; then
    echo "guest32: the guest stopped (qemu exit code $status) before its job ended" >&2
    exit 1
fi
exit "$(cat "$job/exit-code")"

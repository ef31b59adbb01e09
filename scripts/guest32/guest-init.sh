#!/bin/sh
# The guest's first and only process (init=): mounts what a session needs,
# runs the job the host left in the shared folder, stores its exit code there
# and powers off. Nothing else starts, so a boot takes seconds.
# The initial RAM disk has moved /proc, /sys, /dev and /run here already.
mkdir -p /dev/pts /dev/shm
mount -t devpts devpts /dev/pts
mount -t tmpfs tmpfs /dev/shm
mount -t tmpfs tmpfs /tmp
mount -o remount,rw /
modprobe 9pnet_virtio
modprobe 9p
mkdir -p /mnt/job /mnt/src
mount -t 9p -o trans=virtio,version=9p2000.L,msize=524288 job /mnt/job
mount -t 9p -o trans=virtio,version=9p2000.L,msize=524288,ro src /mnt/src
export HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8
cd /root
bash /mnt/job/job.sh </dev/null
echo "$?" >/mnt/job/exit-code
sync
umount -l /mnt/job /mnt/src
mount -o remount,ro /
echo o >/proc/sysrq-trigger
sleep 60

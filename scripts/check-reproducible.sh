#!/usr/bin/env bash
# Builds the current commit twice, from two fresh clones whose paths differ in
# length, and checks that the release Brenlo, the 32-bit Brenlo.exe, the
# Debian package, the x86 and x64 Windows installers and the page Brenlo.html
# come out bit for bit the same, and that the release Brenlo is hardened. Only committed work is built.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."

SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH
commit=$(git rev-parse HEAD)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints "SHA-256  name" for each shipped file of a fresh build in $1.
build_once() {
    local tree=$1
    git clone --quiet --no-checkout "$PWD" "$tree"
    git -C "$tree" checkout --quiet --detach "$commit"
    (
        cd "$tree"
        {
            cmake --preset release
            cmake --build --preset release --target deb
            cmake --preset win32
            cmake --build --preset win32 --target Brenlo msi
            cmake --preset win64
            cmake --build --preset win64 --target msi
            cmake --preset web
            cmake --build --preset web --target Brenlo
        } >"$tree.log" 2>&1 || { tail -n 30 "$tree.log" >&2; exit 1; }
        sha256sum build-release/app/Brenlo build-release/packages/*.deb build-win32/app/Brenlo.exe \
            build-win32/packages/*.msi build-win64/packages/*.msi build-web/app/Brenlo.html
    )
}

echo "== commit $commit, SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH"
first=$work/a
second=$work/a-second-tree-with-a-much-longer-path/b
mkdir -p "$(dirname "$second")"
echo "== first build in $first"
first_sums=$(build_once "$first")
echo "$first_sums"
echo "== second build in $second"
second_sums=$(build_once "$second")
echo "$second_sums"

if [[ $first_sums != "$second_sums" ]]; then
    echo "check-reproducible: the two builds differ"
    diff <(echo "$first_sums") <(echo "$second_sums") || true
    exit 1
fi
[[ $(wc -l <<<"$first_sums") -eq 6 ]] || { echo "check-reproducible: expected six files"; exit 1; }
echo "check-reproducible: Brenlo, Brenlo.exe, the package, the two installers and Brenlo.html are identical in both builds"

echo "== hardening of the release build"
bash scripts/check-hardening.sh "$first/build-release" "$first/build-release/app/Brenlo"

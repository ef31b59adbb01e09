# Sourced by the scripts that name a release: BRENLO_VERSION is the version that
# project() in CMakeLists.txt gives, the one place it is written.
BRENLO_VERSION=$(awk '/^project\(/ { in_project = 1 }
    in_project { for (i = 1; i < NF; i++) if ($i == "VERSION") { print $(i + 1); exit } }
    in_project && /\)/ { in_project = 0 }' "$(dirname "${BASH_SOURCE[0]}")/../CMakeLists.txt")
[[ $BRENLO_VERSION =~ ^[0-9]+(\.[0-9]+)*$ ]] || { echo "no version in project() of CMakeLists.txt" >&2; return 1; }

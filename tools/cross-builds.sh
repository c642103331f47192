# shellcheck shell=bash
# The cross builds: the architectures (tools/architectures), and the compilers
# every cross build needs.

# architectures [ARCH]: the lines of tools/architectures without its comments,
# or ARCH's line alone; fails, saying so, where it cannot read one.
# shellcheck disable=SC2120  # the scripts that source this file name an ARCH
architectures() {
    local lines
    lines=$(grep -v -e '^#' -e '^$' "$(dirname "${BASH_SOURCE[0]}")/architectures") ||
        { echo "tools/architectures cannot be read" >&2; return 1; }
    [ -n "${1:-}" ] || { printf '%s\n' "$lines"; return; }
    awk -v arch="$1" '$1 == arch { print; found = 1 } END { exit !found }' <<<"$lines" ||
        { echo "tools/architectures has no architecture '$1', only$(awk '{ printf " %s", $1 }' <<<"$lines")" >&2; return 1; }
}

# cross_compilers: each cross compiler and Debian's package of it, one a line:
# MinGW-w64's for the Windows executables, then each architecture's.
cross_compilers() {
    local lines triplet
    lines=$(architectures) || return 1
    echo "i686-w64-mingw32-g++ g++-mingw-w64-i686"
    echo "x86_64-w64-mingw32-g++ g++-mingw-w64-x86-64"
    for triplet in $(awk '{ print $2 }' <<<"$lines"); do
        echo "$triplet-g++ g++-$triplet"
    done
}

# shellcheck shell=bash
# The cross builds: the architectures, and the compilers every cross build needs.

# architectures: the lines of tools/architectures, without its comments; fails,
# saying so, where it cannot read them.
architectures() {
    local lines
    lines=$(grep -v -e '^#' -e '^$' "$(dirname "${BASH_SOURCE[0]}")/architectures") ||
        { echo "tools/architectures cannot be read" >&2; return 1; }
    printf '%s\n' "$lines"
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

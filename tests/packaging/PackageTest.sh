#!/usr/bin/env bash
# Builds the project as the package preset does (Debian's hardened flags) in a folder of the
# build given, makes both Debian packages with cpack and checks what each installs, their
# dependencies (the command-line package needs no Qt), the hardening of the programs, and
# that lintian finds no error and no warning. Exits 77 (a skip for ctest) when the Debian
# package tools are missing.
set -euo pipefail
source=$1
build=$2

for tool in cpack dpkg-deb dpkg-shlibdeps dpkg-buildflags readelf lintian; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is not installed (tools/setup.sh installs it): the package test is skipped"
        exit 77
    fi
done

package_build=$build/package-build
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
if ! { cmake -S "$source" --preset package -B "$package_build" &&
    cmake --build "$package_build"; } >"$out/build.log" 2>&1; then
    cat "$out/build.log"
    exit 1
fi
if grep -q 'warning:' "$out/build.log"; then
    grep -B2 -A4 'warning:' "$out/build.log"
    echo "the package build has warnings"
    exit 1
fi
if ! cpack --config "$package_build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1; then
    cat "$out/cpack.log"
    exit 1
fi
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$package_build/CPackConfig.cmake")
status=0
fail() {
    echo "$*"
    status=1
}

# Files only (folders end with "/"), as absolute paths.
files() {
    dpkg-deb -c "$1" | awk '{print $NF}' | sed 's|^\./|/|' | grep -v '/$' | LC_ALL=C sort
}
expect_files() {
    local deb=$1
    shift
    printf '%s\n' "$@" | LC_ALL=C sort >"$out/expected"
    files "$deb" >"$out/files"
    diff -u "$out/expected" "$out/files" ||
        fail "$(basename "$deb") installs other files than expected (- expected, + in it)"
}
cli=$out/veskdfm_${version}_$(dpkg --print-architecture).deb
gui=$out/veskdfmconvert_${version}_$(dpkg --print-architecture).deb
[[ -f $cli && -f $gui ]] || {
    ls "$out"
    echo "cpack made other packages than veskdfm and veskdfmconvert $version"
    exit 1
}
expect_files "$cli" /usr/bin/veskdfm \
    /usr/share/bash-completion/completions/veskdfm \
    /usr/share/doc/veskdfm/changelog.gz /usr/share/doc/veskdfm/copyright \
    /usr/share/man/man1/veskdfm.1.gz \
    /usr/share/veskdfm/merge-driver /usr/share/veskdfm/pre-commit
expect_files "$gui" /usr/bin/VeskDfmConvert \
    /usr/share/applications/VeskDfmConvert.desktop \
    /usr/share/doc/veskdfmconvert/changelog.gz /usr/share/doc/veskdfmconvert/copyright \
    /usr/share/icons/hicolor/128x128/apps/VeskDfmConvert.png \
    /usr/share/icons/hicolor/48x48/apps/VeskDfmConvert.png \
    /usr/share/man/man1/VeskDfmConvert.1.gz

# What the packages hold reads as it should.
member() { dpkg-deb --fsys-tarfile "$1" | tar -xO ".$2"; }
member "$cli" /usr/share/man/man1/veskdfm.1.gz | gzip -dc | grep -q '^\.TH VESKDFM 1' ||
    fail "veskdfm.1.gz is not the manual page of veskdfm(1)"
member "$cli" /usr/share/doc/veskdfm/changelog.gz | gzip -dc | head -1 |
    grep -q "^veskdfmconvert ($version) " || fail "the changelog's newest entry is not $version"
member "$cli" /usr/share/bash-completion/completions/veskdfm |
    cmp -s - "$source/contrib/bash-completion/veskdfm" || fail "the bash completion differs"
desktop=$(member "$gui" /usr/share/applications/VeskDfmConvert.desktop)
grep -q '^Exec=VeskDfmConvert %F$' <<<"$desktop" || fail "the desktop entry takes no folder"
grep -q '^Keywords=.' <<<"$desktop" || fail "the desktop entry has no Keywords"

# Dependencies come from the libraries each program links; the command-line tool needs no
# desktop, the window the command-line package of the same version.
depends() { dpkg-deb -f "$1" Depends; }
for library in libicu libc6 libstdc++6; do
    [[ "$(depends "$cli")" == *"$library"* ]] || fail "veskdfm's Depends lacks $library"
done
[[ "$(depends "$cli")" != *qt* && "$(depends "$cli")" != *qscintilla* ]] ||
    fail "veskdfm depends on Qt: $(depends "$cli")"
for library in "veskdfm (= $version)" libqt6widgets6 libqscintilla2-qt6 libicu libc6; do
    [[ "$(depends "$gui")" == *"$library"* ]] || fail "veskdfmconvert's Depends lacks $library"
done
for deb in "$cli" "$gui"; do
    [[ -n "$(dpkg-deb -f "$deb" Homepage)" ]] || fail "$(basename "$deb") has no Homepage"
    # The long description reads as written, one text line per line.
    ! dpkg-deb -f "$deb" Description | grep -q '^ ;' ||
        fail "$(basename "$deb")'s description carries CMake list separators"
done

# Hardened as Debian builds: fortified sources, read-only relocations bound at start-up.
for program in veskdfm VeskDfmConvert; do
    binary=$package_build/bin/$program
    readelf -lW "$binary" | grep -q GNU_RELRO || fail "$program is not linked with RELRO"
    readelf -dW "$binary" | grep -q 'BIND_NOW\|Flags:.* NOW' || fail "$program binds lazily"
done
grep -q -- '-D_FORTIFY_SOURCE=2' "$package_build/compile_commands.json" ||
    fail "the package build does not fortify its sources"

# cmake --install puts the completion where bash looks for it.
cmake --install "$package_build" --prefix "$out/prefix" >/dev/null
[[ -f $out/prefix/share/bash-completion/completions/veskdfm ]] ||
    fail "cmake --install does not install the bash completion"

lintian --fail-on error,warning "$cli" "$gui" || status=1
exit $status

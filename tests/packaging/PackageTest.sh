#!/usr/bin/env bash
# Makes the Debian package from the build folder given and checks what it installs, that its
# dependencies were computed, and (when lintian is installed) that lintian finds no fault.
# Exits 77 (a skip for ctest) when the Debian package tools are missing.
set -euo pipefail
build=$1

for tool in cpack dpkg-deb dpkg-shlibdeps; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is not installed (tools/setup.sh installs it): the package test is skipped"
        exit 77
    fi
done

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
if ! cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1; then
    cat "$out/cpack.log"
    exit 1
fi
deb=$(ls "$out"/*.deb)
status=0

# Files only (folders end with "/"), as absolute paths.
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' | grep -v '/$' | LC_ALL=C sort >"$out/files"
cat >"$out/expected" <<'LIST'
/usr/bin/VeskDfmConvert
/usr/bin/veskdfm
/usr/share/applications/VeskDfmConvert.desktop
/usr/share/doc/veskdfmconvert/copyright
/usr/share/icons/hicolor/128x128/apps/VeskDfmConvert.png
/usr/share/icons/hicolor/48x48/apps/VeskDfmConvert.png
/usr/share/man/man1/VeskDfmConvert.1.gz
/usr/share/man/man1/veskdfm.1.gz
LIST
if ! diff -u "$out/expected" "$out/files"; then
    echo "the package installs other files than expected (- expected, + in the package)"
    status=1
fi

# The manual page reads as one.
if ! dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/man/man1/veskdfm.1.gz | gzip -dc |
    grep -q '^\.TH VESKDFM 1'; then
    echo "veskdfm.1.gz is not the manual page of veskdfm(1)"
    status=1
fi

# Dependencies come from the libraries the programs link.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqscintilla2-qt6 libicu libc6 libstdc++6; do
    if [[ "$depends" != *"$library"* ]]; then
        echo "Depends lacks $library: $depends"
        status=1
    fi
done

# The long description reads as written, one text line per line.
if dpkg-deb -f "$deb" Description | grep -q '^ ;'; then
    echo "the description carries CMake list separators:"
    dpkg-deb -f "$deb" Description
    status=1
fi

if command -v lintian >/dev/null; then
    # A package made by cpack has no Debian changelog. Everything else must be clean.
    if ! lintian --fail-on error,warning --suppress-tags \
        no-changelog,debian-changelog-file-missing "$deb"; then
        status=1
    fi
else
    echo "lintian is not installed: the package was not checked by it"
fi
exit $status

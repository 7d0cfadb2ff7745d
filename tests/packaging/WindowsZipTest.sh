#!/usr/bin/env bash
# The Windows zip that cpack makes from the build folder given, unpacked into an empty folder.
#
#   WindowsZipTest.sh imports BUILD OBJDUMP
#       The zip holds the programs, the DLLs and plugins of the windows and the licences; every
#       DLL that a program or DLL of it imports is in it or is one that every Windows has.
#   WindowsZipTest.sh starts BUILD PROBE WINE...
#       VeskDfmConvert.exe starts from the unpacked zip alone under wine (offscreen platform),
#       its main window is made, and it ends when asked (PROBE, ZipStartProbe.exe, watches).
set -euo pipefail
mode=$1
build=$2
shift 2

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
if ! cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1; then
    cat "$out/cpack.log"
    exit 1
fi
mkdir "$out/unpacked"
(cd "$out/unpacked" && cmake -E tar xf "$out"/*.zip)
top=$(echo "$out"/unpacked/*)
status=0

case $mode in
imports)
    objdump=$1
    (cd "$top" && find . -type f \( -iname '*.exe' -o -iname '*.dll' \) | sed 's|^\./||' |
        LC_ALL=C sort) >"$out/binaries"
    cat >"$out/expected" <<'LIST'
Qt6Core.dll
Qt6Gui.dll
Qt6Widgets.dll
VeskDfmConvert.exe
libgcc_s_seh-1.dll
libqscintilla2_qt6.dll
libstdc++-6.dll
libwinpthread-1.dll
platforms/qoffscreen.dll
platforms/qwindows.dll
styles/qwindowsvistastyle.dll
veskdfm.exe
LIST
    if ! diff -u "$out/expected" "$out/binaries"; then
        echo "the zip holds other programs and DLLs than expected (- expected, + in the zip)"
        status=1
    fi
    for licence in LICENSE GPL-3.txt LGPL-3.txt GPL-2.txt qt6-base.txt qscintilla2.txt \
        gcc-runtime.txt mingw-w64-runtime.txt; do
        if [ ! -s "$top/licences/$licence" ]; then
            echo "the zip lacks licences/$licence"
            status=1
        fi
    done
    # DLLs that every Windows 10 and later has, in its system folder (API sets included).
    system='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|msvcrt|comdlg32|comctl32|imm32|winmm|uxtheme|dwmapi|dxgi|d3d9|d3d11|wtsapi32|ws2_32|version|userenv|shlwapi|shcore|netapi32|mpr|authz|setupapi|api-ms-win-[a-z0-9-]+)\.dll$'
    # Windows finds a DLL in the program's own folder, whichever module imports it.
    while read -r binary; do
        while read -r dll; do
            lower=$(tr '[:upper:]' '[:lower:]' <<<"$dll")
            if [[ "$lower" =~ $system ]]; then continue; fi
            if [ -z "$(find "$top" -maxdepth 1 -iname "$dll")" ]; then
                echo "$binary imports $dll, which is neither in the zip nor part of Windows"
                status=1
            fi
        done < <("$objdump" -p "$top/$binary" | awk '/DLL Name:/ { print $3 }')
    done <"$out/binaries"
    ;;
starts)
    probe=$1
    shift
    # Nothing of the build's: no DLL path, no plugin path, no X display for a box to wait on.
    exe="Z:$(tr / '\\' <<<"$top/VeskDfmConvert.exe")"
    if ! env -u WINEPATH -u QT_PLUGIN_PATH -u QT_QPA_PLATFORM -u DISPLAY "$@" "$probe" "$exe"; then
        echo "VeskDfmConvert.exe did not start and end from the unpacked zip"
        status=1
    fi
    ;;
esac
exit $status

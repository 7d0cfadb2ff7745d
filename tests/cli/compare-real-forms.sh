#!/usr/bin/env bash
# veskdfm.exe cat under wine against the Linux veskdfm cat, byte for byte, for every real
# form file with its code page. Exit 77 (skipped) when a piece is missing.
# usage: compare-real-forms.sh LINUX_VESKDFM WINE VESKDFM_EXE REAL_FORMS_DIR
set -uo pipefail
linux=$1 wine=$2 exe=$3 forms=$4

[ -x "$linux" ] || { echo "skipped: no Linux veskdfm at $linux (build the debug preset first)"; exit 77; }
[ -x "$wine" ] || { echo "skipped: no wine"; exit 77; }
[ -f "$forms/MANIFEST.tsv" ] || { echo "skipped: no real forms at $forms"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
compared=0 differed=0
while IFS=$'\t' read -r file _ _ _ _ _ _ codepage; do
    [ "$codepage" = ascii ] && codepage=1252
    path=$(realpath "$forms/$file")
    "$linux" cat --codepage "$codepage" "$path" >"$work/linux" 2>/dev/null
    linuxStatus=$?
    # A start that fails without a word from veskdfm is wine's own (now and then under load):
    # that one is repeated.
    for try in 1 2 3; do
        "$wine" "$exe" cat --codepage "$codepage" "Z:${path//\//\\}" >"$work/windows" 2>"$work/errors"
        windowsStatus=$?
        if [ $windowsStatus -eq 0 ] || grep -q '^veskdfm: ' "$work/errors"; then break; fi
        echo "start $try of veskdfm.exe for $file failed (status $windowsStatus): $(head -c 300 "$work/errors")"
    done
    compared=$((compared + 1))
    if [ $linuxStatus -ne $windowsStatus ] || ! cmp -s "$work/linux" "$work/windows"; then
        echo "differs: $file (code page $codepage, status $linuxStatus on Linux, $windowsStatus on Windows)"
        head -c 300 "$work/errors"
        differed=$((differed + 1))
    fi
done < <(tail -n +2 "$forms/MANIFEST.tsv")

echo "$compared forms compared, $differed differ"
[ $compared -gt 0 ] && [ $differed -eq 0 ]

#!/usr/bin/env bash
# The bash completion of veskdfm: what it offers after a line typed so far (split into words as
# bash splits them for completion), and that veskdfm takes every option and code page it
# offers. Arguments: the completion script and veskdfm.
set -uo pipefail
source "$1"
veskdfm=$2
status=0

# Completes line as bash would with the cursor at its end; prints the offers sorted.
offers() {
    local line=$1 word="" char i
    local breaks=$' \t\n"\'><=;|&(:'
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMP_WORDS=()
    for ((i = 0; i < ${#line}; i++)); do
        char=${line:i:1}
        if [[ $char == [[:blank:]] ]]; then
            [[ -n $word ]] && COMP_WORDS+=("$word")
            word=""
        elif [[ $breaks == *"$char"* ]]; then
            [[ -n $word ]] && COMP_WORDS+=("$word")
            COMP_WORDS+=("$char")
            word=""
        else
            word+=$char
        fi
    done
    if [[ -n $word || $line == *[[:blank:]] ]]; then COMP_WORDS+=("$word"); fi
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _veskdfm
    printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//'
}

expect() {
    local got
    got=$(offers "$1")
    if [[ $got != "$2" ]]; then
        echo "after '$1': offered '$got', expected '$2'"
        status=1
    fi
}

pages="1250 1251 1252 1253 1254 1255 1256 1257 1258 874 932 936 949 950"
auto_pages=$(for p in $pages; do printf 'auto:%s ' "$p"; done | sed 's/ $//')
expect "veskdfm " "--help --version cat check compare convert detect"
expect "veskdfm co" "compare convert"
expect "veskdfm cat --" "--codepage --help --no-verify --output --quiet --strings --textconv --version"
expect "veskdfm check -" "--codepage --follow-links --help --mask --quiet --recursive --version"
expect "veskdfm compare --" "--codepage --help --strings --version"
expect "veskdfm convert --s" "--strings"
expect "veskdfm cat --codepage " "$pages auto $auto_pages"
expect "veskdfm cat --codepage auto:9" "932 936 949 950"
expect "veskdfm cat --codepage=12" "1250 1251 1252 1253 1254 1255 1256 1257 1258"
expect "veskdfm cat --codepage=" "=$(sed 's/ / =/g' <<<"$pages auto $auto_pages")"
expect "veskdfm convert --strings " "bytes unicode utf8"
expect "veskdfm convert --strings=u" "unicode utf8"
expect "veskdfm cat -- --" ""
expect "veskdfm convert --j" "--jobs"
expect "veskdfm convert -j " ""

# Files are offered for paths and for -o.
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
touch "$dir/Unit1.dfm" "$dir/Unit2.dfm"
expect "veskdfm detect $dir/Un" "$dir/Unit1.dfm $dir/Unit2.dfm"
expect "veskdfm cat -o $dir/Unit1" "$dir/Unit1.dfm"

# veskdfm takes what is offered.
for page in $pages auto $auto_pages; do
    "$veskdfm" cat --codepage "$page" - </dev/null ||
        { echo "veskdfm refuses --codepage $page"; status=1; }
done
for command in cat detect convert check compare; do
    for option in $(offers "veskdfm $command --"); do
        case $option in --codepage | --strings | --output | --mask | --jobs) continue ;; esac
        "$veskdfm" "$command" "$option" --help >/dev/null 2>&1 ||
            { echo "veskdfm $command refuses $option"; status=1; }
    done
done
exit $status

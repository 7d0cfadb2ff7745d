#!/usr/bin/env bash
# Runs a GoogleTest program under wine once for all its cases, and answers for each case from
# that run, so ctest still lists, passes, skips and fails every case by its name. Starting wine
# costs a second or more, and more under load: once per program instead of once per case.
#
#   WineTestRun.sh run  RESULTS WINE... -- PROGRAM   runs every case, records each one's output
#   WineTestRun.sh case RESULTS WINE... -- PROGRAM --gtest_list_tests
#                                                    lists the cases (through wine)
#   WineTestRun.sh case RESULTS WINE... -- PROGRAM --gtest_filter=CASE ...
#                                                    prints the case's recorded output; fails
#                                                    when it failed or has no result
#
# WINE... is the command that runs a Windows program. A run is repeated only when the program
# started no case at all (wine's own start-up fails now and then on a loaded machine); a case that
# crashes the program is failed, and the cases after it run in a new start.
set -uo pipefail

mode=$1
results=$2
shift 2
wine=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    wine+=("$1")
    shift
done
shift
program=$1
shift

starts=3
# A run that outlasts this is taken for a hung case.
limit=${VESK_WINE_RUN_LIMIT:-600}

# Runs the program with the arguments; its output (standard error within) goes to $out, its
# status to $status. Repeats while no case started.
start() {
    local try
    for ((try = 1; try <= starts; try++)); do
        timeout --kill-after=10 "$limit" "${wine[@]}" "$program" "$@" >"$out" 2>&1
        status=$?
        if [ "$status" -eq 0 ] || grep -q '^\[==========\] Running\|^\[ RUN      \]' "$out"; then
            return 0
        fi
        echo "start $try of $starts of $(basename "$program") ran no test (status $status):" >&2
        tail -n 20 "$out" >&2
    done
    return 1
}

list_cases() {
    local out
    out=$(mktemp)
    if ! start --gtest_list_tests; then
        rm -f "$out"
        return 1
    fi
    # The listing's form: "Suite." lines, then "  Case" lines (comments after "#").
    awk '{ sub(/\r$/, "") } /^[^ ]/ { sub(/ *#.*/, ""); suite = $0 } /^  / { sub(/^ +/, ""); sub(/ *#.*/, ""); print suite $0 }' \
        "$out"
    rm -f "$out"
}

# Splits one run's output into the cases' own outputs: index lines "STATUS<TAB>CASE<TAB>FILE".
record() {
    awk -v dir="$results" -v first="$(wc -l <"$results/index")" -v status="$status" '
        function finish(status) {
            close(file)
            printf "%s\t%s\t%s\n", status, current, file >> (dir "/index")
            current = ""
        }
        # Windows programs end their lines with CR LF.
        { sub(/\r$/, "") }
        /^\[ RUN      \] / {
            current = substr($0, 14)
            file = dir "/" (first + n++) ".out"
            printf "" > file
        }
        current != "" { print >> file }
        current != "" && index($0, "[       OK ] " current " (") == 1 { finish("OK") }
        current != "" && (index($0, "[  FAILED  ] " current " (") == 1 ||
                          index($0, "[  FAILED  ] " current ", where") == 1) { finish("FAILED") }
        current != "" && index($0, "[  SKIPPED ] " current " (") == 1 { finish("SKIPPED") }
        END {
            if (current != "") {
                print "(the program ended during this case, with status " status ")" >> file
                finish("CRASHED")
            }
        }' "$out"
}

case $mode in
run)
    rm -rf "$results"
    mkdir -p "$results"
    : >"$results/index"
    out=$results/run-1.log
    if ! start; then
        echo "$(basename "$program") could not be started under wine"
        exit 1
    fi
    record
    # After a crash, the cases that have no result yet run in new starts, a hundred at a time
    # so that no command line grows too long.
    if grep -q "^CRASHED" "$results/index" && list_cases >"$results/all"; then
        for ((run = 2; run <= 50; run++)); do
            cut -f2 "$results/index" | sort >"$results/done"
            sort "$results/all" | comm -23 - "$results/done" | head -n 100 >"$results/left"
            [ -s "$results/left" ] || break
            out=$results/run-$run.log
            start "--gtest_filter=$(paste -sd: "$results/left")" || break
            record
        done
    fi
    awk -F'\t' '$1 == "FAILED" || $1 == "CRASHED" { print $1 ": " $2 }
                 { n[$1]++ } END {
        printf "%d cases passed, %d skipped, %d failed, %d crashed the program\n",
               n["OK"], n["SKIPPED"], n["FAILED"], n["CRASHED"] }' "$results/index"
    exit 0
    ;;
case)
    if [ "${1:-}" = "--gtest_list_tests" ]; then
        out=$(mktemp)
        start "$@"
        code=$?
        cat "$out"
        rm -f "$out"
        exit $code
    fi
    name=${1#--gtest_filter=}
    line=$(awk -F'\t' -v name="$name" '$2 == name' "$results/index" 2>/dev/null | tail -n 1)
    if [ -z "$line" ]; then
        echo "no result for $name: the run of $(basename "$program") under wine did not report it"
        exit 1
    fi
    cat "$(cut -f3 <<<"$line")"
    case $(cut -f1 <<<"$line") in
    OK | SKIPPED) exit 0 ;;
    *) exit 1 ;;
    esac
    ;;
esac
echo "unknown mode $mode" >&2
exit 2

#!/usr/bin/env bash
# Checks that the lines of C++ a change touches are formatted as .clang-format says. The change
# is what HEAD brings: against its merge base with main (or origin/main) when HEAD is not main
# itself, else (main, as a fresh clone has it) the last commit, whose first parent is main before
# a merge. Lines nobody touched never count. A clone without an earlier commit has nothing to
# check.
set -euo pipefail
cd "$(dirname "$0")/.."

base=""
main=""
for ref in main origin/main; do
    if git rev-parse -q --verify "$ref" >/dev/null; then
        main=$ref
        break
    fi
done
if [ -n "$main" ] && [ "$(git rev-parse HEAD)" != "$(git rev-parse "$main")" ]; then
    base=$(git merge-base HEAD "$main")
elif git rev-parse -q --verify HEAD~1 >/dev/null; then
    base=HEAD~1
fi
if [ -z "$base" ]; then
    echo "format check: no earlier commit to compare with"
    exit 0
fi
out=$(git clang-format --diff --extensions cpp,h "$base" --)
case "$out" in
"" | "no modified files to format" | "clang-format did not modify any files")
    echo "format check: the changed lines since $(git rev-parse --short "$base") are formatted"
    exit 0
    ;;
esac
echo "$out"
echo "format check: these changed lines are not formatted; run: git clang-format $base"
exit 1

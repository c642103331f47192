#!/bin/sh
# The manual page renders without a warning with every one of groff's
# warnings on (groff -ww), and mandoc's linter finds no warning in it.
# usage: lint_manual.sh PAGE   (exit 77, skipped, when groff or mandoc is missing)
page=$1
for tool in groff mandoc; do
    command -v $tool >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
warnings=$(LC_ALL=C.UTF-8 groff -ww -z -man "$page" 2>&1)
[ -z "$warnings" ] || { printf 'groff -ww:\n%s\n' "$warnings"; exit 1; }
mandoc -T lint -W warning "$page" || exit 1
echo "$page renders without a warning from groff -ww or mandoc -T lint"

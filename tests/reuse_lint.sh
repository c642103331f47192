#!/bin/sh
# The source tree states its licences the REUSE way: `reuse lint` passes
# (.reuse/dep5 covers every file, and LICENSES/ holds the text of every
# licence named). The copies that conventions ask for agree with the one
# source of each fact: LICENSES/MIT.txt is the project's LICENSE, word for
# word; Debian's copyright file (packaging/copyright) carries LICENSE's text;
# both it and .reuse/dep5 name LICENSE's copyright holder, and the
# maintainer of packaging/changelog's top entry as the upstream contact; and
# the licences of packaging/components are SPDX's.
# usage: reuse_lint.sh SOURCE_DIR   (exit 77, skipped, when reuse is missing)
command -v reuse >/dev/null || { echo "skipped: reuse is not installed"; exit 77; }
cd "$1" || exit 1
fail() { echo "$*"; exit 1; }
cmp LICENSE LICENSES/MIT.txt || fail "LICENSES/MIT.txt is not LICENSE"
holder=$(sed -n 's/^Copyright (c) //p' LICENSE)
contact=$(sed -n 's/^ -- \(.*>\)  .*/\1/p' packaging/changelog | head -n 1)
[ -n "$holder" ] || fail "LICENSE names no copyright holder"
[ -n "$contact" ] || fail "packaging/changelog names no maintainer"
# The copyright file's last stanza, the licence's text.
[ "$(tac packaging/copyright | sed '/^License: Expat$/q' | tac | sed '1d; s/^ //; s/^\.$//')" = \
  "$(sed -n '/^Permission/,$p' LICENSE)" ] || fail "packaging/copyright does not carry LICENSE's text"
for file in packaging/copyright .reuse/dep5; do
  grep -qxF "Copyright: $holder" "$file" || fail "$file does not name LICENSE's holder, $holder"
  grep -qxF "Upstream-Contact: $contact" "$file" || fail "$file does not name the changelog's maintainer, $contact"
done
echo "LICENSES/MIT.txt, packaging/copyright and .reuse/dep5 agree with LICENSE and packaging/changelog"
# Each licence of packaging/components is an SPDX expression of licences SPDX
# knows, by license_expression, which Debian's reuse brings for its python3.
/usr/bin/python3 - packaging/components <<'PYTHON' || fail "packaging/components names a licence that SPDX does not know"
import sys
from license_expression import get_spdx_licensing
rows = [line for line in open(sys.argv[1]) if line.strip() and not line.startswith("#")]
unknown = [row for row in rows if get_spdx_licensing().validate(row.split(None, 3)[3]).errors]
print("".join(unknown), end="")
sys.exit(bool(unknown) or not rows)
PYTHON
echo "every licence of packaging/components is one SPDX knows"
reuse lint

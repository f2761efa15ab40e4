#!/usr/bin/env bash
# After a test run that failed: what each failed test said of its failure, once more at the end, where a log cut to
# its last lines still shows it.
set -uo pipefail
dir="${1:-.}/Testing/Temporary"
[[ -s "$dir/LastTestsFailed.log" ]] || exit 0
echo
echo "What the failed tests said:"
while IFS=: read -r number name; do
    echo "== $name"
    # The test's last section (a repeated run writes one for each), its lines that tell a failure.
    awk -v head="$number/" -v name="$name" '
        index($0, head) == 1 && index($0, "Testing: " name) { inside = 1; said = ""; next }
        inside && /^<end of output>/ { inside = 0 }
        inside && /Failure|Expected|Which is|Value of|Actual|actual|measured|FAILED|Exception|Segmentation/ { said = said "   " $0 "\n" }
        END { printf "%s", said }
    ' "$dir/LastTest.log" | head -n 40
done < "$dir/LastTestsFailed.log"

#!/usr/bin/env bash
# The manual page passes the linter and documents every long option the
# program's --help names.  usage: man_page_test.sh PAGE PROGRAM
set -u
page=$1 program=$2 status=0

lint=$(mandoc -T lint -W warning "$page" 2>&1)
if [ -n "$lint" ]; then
    printf 'mandoc lint:\n%s\n' "$lint"
    status=1
fi

# The page writes "-" as "\-".
text=$(sed 's/\\-/-/g' "$page")
for option in $("$program" --help | grep -o -- '--[a-z][a-z0-9-]*' | sort -u); do
    if ! grep -q -- "$option\\b" <<<"$text"; then
        echo "not in the manual page: $option"
        status=1
    fi
done
exit $status

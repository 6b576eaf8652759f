#!/usr/bin/env bash
# The bash completion, sourced as bash-completion would: what it offers for
# a table of command lines, and that it knows every long option of --help.
# usage: completion_test.sh COMPLETION PROGRAM WORK_FOLDER
set -u
completion=$1 program=$2 work=$3 status=0
# shellcheck source=/dev/null
source "$completion"
complete -p realsuffix-cli >/dev/null || { echo "no completion registered"; exit 1; }

rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
touch list.txt lost.pdf

# What the completion offers for the words given, the last being the one
# completed, sorted and joined by spaces.
offers() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _realsuffix_cli
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

expect() {  # EXPECTED WORD...
    local expected=$1 got
    shift
    got=$(offers "$@")
    if [ "$got" != "$expected" ]; then
        echo "[$*]: offered [$got], expected [$expected]"
        status=1
    fi
}

expect "--recursive --rename" realsuffix-cli --re
expect "--files-from --files0-from" realsuffix-cli -r --files
expect "--max-depth --misnamed" realsuffix-cli --m
expect "list.txt lost.pdf" realsuffix-cli --files-from ""
expect "lost.pdf" realsuffix-cli -r lo
expect "" realsuffix-cli -j ""
expect "" realsuffix-cli --exclude ""
expect "" realsuffix-cli -- --re

all=" $(offers realsuffix-cli --) "
for option in $("$program" --help | grep -o -- '--[a-z][a-z0-9-]*' | sort -u); do
    case $all in *" $option "*) ;; *) echo "not completed: $option"; status=1 ;; esac
done
exit $status

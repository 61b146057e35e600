#!/usr/bin/env bash
# scripts/help-to-man.sh PROGRAM NAME VERSION SUMMARY
# Writes the man page of a program on standard output, made from its own
# --help text, so that the page never disagrees with the program.
set -euo pipefail
program=$1 name=$2 version=$3 summary=$4
# The usage line names the program by the path it was run from.
help=$("$program" --help | sed "s|$program|$name|g")
printf '.TH %s 1 "" "vexo %s" "User Commands"\n' "$(tr a-z A-Z <<<"$name")" "$version"
printf '.SH NAME\n%s \\- %s\n' "$name" "$summary"
printf '.SH DESCRIPTION\n.nf\n'
# Backslashes are roff's escape; a line that starts with . or ' would be a request.
sed -e 's/\\/\\e/g' -e "s/^\\([.']\\)/\\\\\\&\\1/" <<<"$help"
printf '.fi\n.SH SEE ALSO\n'
printf 'vexo(1), vexo-import(1), vexo-plot(1), vexo-scan(1); the documentation and the bundled example in share/doc/vexo of the installation.\n'

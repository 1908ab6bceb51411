#!/bin/sh
# wendle's exit status tells whether its standard output was written:
# 0 for a session written in full, 1 when the output could not be written;
# and a program writing there is told it failed.
# Arguments: the wendle binary and the prelude.
wendle=$1
export WENDLE=$2
status=0
echo '1+2' | "$wendle" >/dev/null || { echo "exit $? for a session written to /dev/null"; status=1; }
echo '1+2' | "$wendle" >/dev/full
code=$?
[ "$code" -eq 1 ] || { echo "exit $code for a session written to /dev/full"; status=1; }
# A program's own output to the unwritable standard output is answered with a
# failure, which this one reports on the error stream.
errors=$(printf '%s\n' 'appendChan stdout "x" (\e -> appendChan stderr "failed\n" abort done) done' |
         "$wendle" 2>&1 >/dev/full)
[ "$errors" = failed ] || { echo "a failed write to standard output was answered with: $errors"; status=1; }
exit $status

#!/bin/sh
# wendle's exit status tells whether its standard output was written:
# 0 for a session written in full, 1 when the output could not be written.
# Arguments: the wendle binary and the prelude.
wendle=$1
export WENDLE=$2
status=0
echo '1+2' | "$wendle" >/dev/null || { echo "exit $? for a session written to /dev/null"; status=1; }
echo '1+2' | "$wendle" >/dev/full
code=$?
[ "$code" -eq 1 ] || { echo "exit $code for a session written to /dev/full"; status=1; }
exit $status

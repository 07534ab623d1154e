#!/bin/sh
# Runs a command under a virtual X server of its own. Xvfb picks a free display number itself
# (-displayfd), so runs in parallel never share or fight over one; -noreset keeps it taking
# connections while a test closes its last window and the next one opens another. TP_XVFB_SCREEN
# gives the screen (WIDTHxHEIGHTxDEPTH).
tmp=$(mktemp -d) || exit 1
screen=${TP_XVFB_SCREEN:-1280x1024x24}
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/log" &
server=$!
i=0
while [ ! -s "$tmp/display" ] && [ $i -lt 100 ]; do
  sleep 0.1
  i=$((i + 1))
done
if [ ! -s "$tmp/display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$tmp/log" >&2
  kill $server 2>/dev/null
  rm -rf "$tmp"
  exit 1
fi
DISPLAY=:$(cat "$tmp/display")
export DISPLAY
"$@"
status=$?
kill $server 2>/dev/null
wait $server 2>/dev/null
rm -rf "$tmp"
exit $status

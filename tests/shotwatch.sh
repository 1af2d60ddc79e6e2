# Captures of the X screen for end-to-end drivers under Wine, which cannot run
# the host's xshot themselves: a driver writes "shot <file>" into the file
# xreq of its scratch directory (<file> relative to it, no ".."); the loop
# started here runs xshot on the test display and answers with its exit
# status in xdone. Sourced by sh.
# shot_watch <scratch dir>   starts the loop; shot_watch_stop ends it.
shot_watch() {
  shot_dir=$1
  mkdir -p "$shot_dir"
  rm -f "$shot_dir/xreq" "$shot_dir/xdone"
  (
    while :; do
      if [ -f "$shot_dir/xreq" ]; then
        read -r cmd arg <"$shot_dir/xreq"
        rm -f "$shot_dir/xreq"
        rc=2
        case $cmd in
          shot)
            case $arg in
              *..*) ;;
              *) "$KX_SOURCE_DIR/tools/testenv/on-display" "$KX_DISPLAY_FILE" "$KX_XTOOLS/xshot" "$shot_dir/$arg"
                 rc=$? ;;
            esac ;;
        esac
        echo "$rc" >"$shot_dir/xdone.tmp"
        mv "$shot_dir/xdone.tmp" "$shot_dir/xdone"
      fi
      sleep 0.05
    done
  ) </dev/null >/dev/null 2>&1 &
  shot_watch_pid=$!
}

shot_watch_stop() {
  kill "$shot_watch_pid" 2>/dev/null
  wait "$shot_watch_pid" 2>/dev/null
}

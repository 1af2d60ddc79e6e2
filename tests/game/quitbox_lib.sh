# The game's quit question checked on a capture of the X server ($DISPLAY,
# through its installed colormap with the host tools' xshot, $KX_XTOOLS):
# sourced by the end-to-end scripts.
# quit_box_readable <png> [buttons]: waits for the box (titled "Travone
# Arcade Racing"), captures the screen and keeps the box's part in <png>.
# True when the box, within 10 seconds of showing,
# shows its question (black text beside the icon in its upper part) and its
# buttons, two unless told (black frames and labels in as many runs across
# its lower part): a box drawn blank, its face without text or buttons, fails.
quit_box_readable() {
  qb=
  qi=0
  while [ -z "$qb" ] && [ $qi -lt 50 ]; do
    qb=$(xdotool search --onlyvisible --name "Travone Arcade Racing" 2>/dev/null | head -1)
    sleep 0.1
    qi=$((qi + 1))
  done
  [ -n "$qb" ] || { echo "no quit box"; return 1; }
  # A loaded machine may take a while to paint the box: captured again until
  # it reads, for at most 10 seconds. The box is looked up again at each
  # capture, where it lies then: Wine may give it another X window as it
  # comes up.
  qi=0
  while :; do
    sleep 1
    qi=$((qi + 1))
    qb=$(xdotool search --onlyvisible --name "Travone Arcade Racing" 2>/dev/null | head -1)
    if [ -n "$qb" ] && qg=$(xdotool getwindowgeometry --shell "$qb" 2>/dev/null); then
      eval "$qg"
      # Through the installed colormap, as the monitor shows it: xwd -root,
      # which builds a true-colour picture of this screen of several visuals
      # window by window, leaves the box black over a race.
      "$KX_XTOOLS/xshot" "$1.ppm" && convert "$1.ppm" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$1"
      rm -f "$1.ppm"
      quit_box_reads "$1" "$WIDTH" "$HEIGHT" "$qi" "${2:-2}" "+$X+$Y" && return 0
    else
      echo "capture $qi: no quit box on the screen"
    fi
    [ $qi -lt 10 ] || break
  done
  # Kept for a look: the whole screen as shown, and whose colours it shows.
  "$KX_XTOOLS/xshot" "$1.ppm" && convert "$1.ppm" "${1%.png}_screen.png"
  rm -f "$1.ppm"
  echo "quit box $qb: $(xwininfo -id "$qb" 2>/dev/null | grep -a Colormap)"
  xwininfo -root -tree 2>/dev/null | grep -a "Travone Arcade Racing" | sed 's/^ */X window: /'
  echo "root: $(xwininfo -root 2>/dev/null | grep -a Colormap)"
  return 1
}
# quit_box_reads <png> <width> <height> <try> [buttons] [position]: the
# capture shows the question and the buttons (two unless told).
quit_box_reads() {
  convert "$1" -depth 8 txt:- | sed -n 's/^\([0-9]*\),\([0-9]*\): *(\([0-9.]*\),\([0-9.]*\),\([0-9.]*\).*/\1 \2 \3 \4 \5/p' |
    awk -v w="$2" -v h="$3" -v try="$4" -v want="${5:-2}" -v at="${6:-}" '
      $3 < 48 && $4 < 48 && $5 < 48 {
        if ($2 < h * 0.6) { if ($1 > 48) text++ }
        else if ($2 < h - 3 && $1 > 3 && $1 < w - 3) col[$1] = 1
      }
      END {
        # Runs of columns closer than 8 pixels are one button.
        runs = 0; last = -100
        for (x = 0; x < w; x++) if (col[x]) { if (x - last > 8) runs++; last = x }
        ok = text >= 30 && text < w * h / 4 && runs >= want
        printf "quit box %dx%d%s, capture %d: %d text pixels, %d button runs\n", w, h, at, try, text, runs
        exit !ok
      }'
}

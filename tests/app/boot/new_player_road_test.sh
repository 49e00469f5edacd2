#!/usr/bin/env bash
# A new player who presses confirm (South every 20 frames), and Cancel once to leave the settings met
# at the title (they open on the language row, where confirm opens the list), gets from the title
# through the opening story, the home hub, the difficulty and preparation windows and the divination
# into the run's first battle within 6,000 frames, with no error logged, in each language, and every
# voice pack a screen asks for loads.
#   new_player_road_test.sh ZELT
set -u
zelt="$1"
failed=0
source "$(dirname "$0")/../../cli_support.sh"

{
  printf '['
  for ((frame = 200; frame < 6000; frame += 20)); do
    [ "$frame" -gt 200 ] && printf ','
    # 460: the first press with the settings open.
    button=South
    [ "$frame" -eq 460 ] && button=East
    printf '{"frame": %d, "tap": "Gamepad/%s", "frames": 2}' "$frame" "$button"
  done
  printf ']\n'
} > "$tmp/south.json"

for language in ja en zh_TW zh_CN; do
  LANGUAGE=$language run_expecting 0 "the road in $language" -- \
    "$zelt" --headless --seed 7 --frames 6000 --fail-on-error --script "$tmp/south.json" --log "$tmp/road.log"
  # The scene changes in the order the road takes them.
  road=$(grep -o 'ChangeScene([A-Za-z]*) done' "$tmp/road.log" | sed 's/ChangeScene(\(.*\)) done/\1/' | tr '\n' ' ')
  case "$road" in
    "Title Event Home "*"Divination Map Battle"*) ;;
    *) echo "FAIL: the road in $language went: $road"; failed=1 ;;
  esac
  if grep -q '生成失敗' "$tmp/road.log"; then
    echo "FAIL: a voice pack could not be made in $language:"; grep '生成失敗' "$tmp/road.log"; failed=1
  fi
done
exit $failed

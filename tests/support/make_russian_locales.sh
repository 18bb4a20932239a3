#!/bin/sh
# Makes ru_RU.UTF-8 and ru_RU.IBM866 in the folder given, for the tests that
# run the program in Russian locales (named to it by LOCPATH). Those already
# there are kept, so that a build makes them once. Where this machine cannot
# make them, it says so and succeeds: the tests that need them skip.
dir=$1
mkdir -p "$dir" || exit 0
for charset in UTF-8 IBM866; do
  name=ru_RU.$charset
  [ -e "$dir/$name/LC_CTYPE" ] && continue
  rm -rf "$dir/$name.part"
  # Made aside and moved in whole: a run cut short leaves no half locale.
  if localedef -i ru_RU -f "$charset" "$dir/$name.part" >/dev/null 2>&1; then
    rm -rf "$dir/$name"
    mv "$dir/$name.part" "$dir/$name"
  else
    rm -rf "$dir/$name.part"
    echo "$name cannot be made here"
  fi
done
exit 0

#!/bin/sh
# Puts the button bar's configuration file in the user's configuration
# folder, where `make run-bar` starts the bar on it: never in the checkout
# or the build tree, which `make clean` or a new build folder would wipe.
#
#   place_bar_config.sh CONFIG_FOLDER PROGRAM_FOLDER STARTER_FILE
#
# A file the user has is kept as it is. Missing, it is the one that an
# earlier build kept beside the program (moved, so that the bar, which
# looks there first, finds only the user's), else a copy of the starter.
# A file beside the program while the user's exists is renamed aside.
set -eu
config_folder=$1
program_folder=$2
starter=$3
ini="$config_folder/pegrl32.ini"
beside="$program_folder/pegrl32.ini"

mkdir -p "$config_folder"
if [ -f "$beside" ]; then
  if [ -e "$ini" ]; then
    mv "$beside" "$beside.unused"
    echo "pegrl32: using $ini; the file beside the program is now $beside.unused"
  else
    mv "$beside" "$ini"
    echo "pegrl32: moved the configuration from $beside to $ini"
  fi
fi
if [ ! -e "$ini" ]; then
  cp "$starter" "$ini"
  echo "pegrl32: made $ini from the starter file"
fi

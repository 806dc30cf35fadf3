#!/usr/bin/env bash
# The floors of src/: which folder may include which. A file may include files
# of its own folder and of lower floors. Folders on one floor may use one
# another one way; two folders that include each other are a circle, on any
# floor. A folder beside the stack is included by the app alone. Prints every
# finding and fails when there is one.
#   bash tools/layers.sh
set -euo pipefail
cd "$(dirname "$0")/.."

# Lowest first. A folder that does not exist yet keeps its floor.
floors=(
  "protocol rules"                     # the game's words: no engine, no machine
  "server solver"                      # the score server and the deal solver, on the rules alone
  "platform"                           # the machine's interfaces and their backends
  "engine"                             # objects, frame, drawing, input
  "core"                               # the application shell
  "cards"                              # the card pictures
  "audio"
  "clock fx"
  "roulette ads menus profile_screens" # the panels and pieces the table uses
  "table"
  "scenes"
  "app"
)
beside=(server solver)  # nothing but the app includes these

declare -A floor_of
for i in "${!floors[@]}"; do
  for f in ${floors[$i]}; do floor_of[$f]=$i; done
done

findings=0
report() {
  echo "layers: $*"
  findings=$((findings + 1))
}

for d in src/*/; do
  d=${d#src/}
  d=${d%/}
  [ -n "${floor_of[$d]+x}" ] || report "src/$d has no floor: add it to tools/layers.sh"
done

declare -A uses  # "from to" -> the first include that shows it
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  [[ $rest =~ \"([A-Za-z0-9_]+)/([^\"]*)\" ]] || continue
  to=${BASH_REMATCH[1]}
  path="$to/${BASH_REMATCH[2]}"
  from=${file#src/}
  from=${from%%/*}
  [ "$from" = "$to" ] && continue
  if [ -z "${floor_of[$to]+x}" ]; then
    # A folder of its own (a server file's "../"-less sibling path) or a library's.
    [ -d "src/$to" ] && report "$file:$line includes $path: src/$to has no floor"
    continue
  fi
  [ -n "${floor_of[$from]+x}" ] || continue
  [ -n "${uses["$from $to"]+x}" ] || uses["$from $to"]="$file:$line $path"
  if ((floor_of[$from] < floor_of[$to])); then
    report "upward: $file:$line ($from, floor $((floor_of[$from] + 1))) includes $path ($to, floor $((floor_of[$to] + 1)))"
  fi
  for b in "${beside[@]}"; do
    if [ "$to" = "$b" ] && [ "$from" != app ]; then
      report "beside: $file:$line ($from) includes $path; only app may use $b"
    fi
  done
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' src \
           --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' | sort -t: -k1,1 -k2,2n)

while IFS= read -r key; do
  read -r a b <<<"$key"
  if [[ $a < $b ]] && [ -n "${uses["$b $a"]+x}" ]; then
    report "circle: $a <-> $b (${uses[$key]}; ${uses["$b $a"]})"
  fi
done < <(printf '%s\n' "${!uses[@]}" | sort)

if ((findings)); then
  echo "layers: $findings finding(s)"
  exit 1
fi
echo "layers: clean: ${#uses[@]} folder pairs, no upward include, no circle"

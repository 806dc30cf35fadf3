#!/usr/bin/env bash
# clang-format (Debian's 14, with the tree's .clang-format) over every C and C++ file of
# src, tests, tools and bench that git tracks or would track (build folders are ignored).
#   bash tools/format.sh            rewrites the files in place
#   bash tools/format.sh --check    changes nothing; lists the files it would change and
#                                   fails if there are any (TP_FORMAT_DIFF=1: and the diffs)
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
case "${1:-}" in
  --check) check=1 ;;
  "") ;;
  *) echo "usage: bash tools/format.sh [--check]" >&2; exit 2 ;;
esac

FORMAT=${TP_CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format || true)}
[ -n "$FORMAT" ] || { echo "format: no clang-format (bash tools/deps.sh installs it)" >&2; exit 2; }
# Other versions break lines differently: the check means the version CI has.
"$FORMAT" --version | grep -q 'version 14\.' ||
  echo "format: $("$FORMAT" --version) is not clang-format 14; its layout may differ" >&2

list_files() {
  git ls-files -z --cached --others --exclude-standard -- src tests tools bench |
    grep -zE '\.(c|cc|cpp|h|hpp)$'
}

if [ "$check" = 0 ]; then
  list_files | xargs -0 -r -n 16 -P "$(nproc)" "$FORMAT" -i --style=file
  exit 0
fi

# One line per file whose formatted text differs from what is on disk.
export FORMAT
changed=$(list_files | xargs -0 -r -n 16 -P "$(nproc)" bash -c '
  for f; do "$FORMAT" --style=file "$f" | cmp -s - "$f" || echo "$f"; done' _ | sort)
total=$(list_files | tr -cd '\0' | wc -c)
if [ -z "$changed" ]; then
  echo "format: all $total files as .clang-format lays them out"
  exit 0
fi
if [ "${TP_FORMAT_DIFF:-0}" = 1 ]; then
  while read -r f; do "$FORMAT" --style=file "$f" | diff -u "$f" - || true; done <<<"$changed"
fi
echo "format: $(wc -l <<<"$changed") of $total files differ from .clang-format's layout" \
  "(bash tools/format.sh rewrites them):"
sed 's/^/  /' <<<"$changed"
exit 1

#!/usr/bin/env bash
# What a run of the test suite may not change outside the folders it made. ctest runs
# `record` before every test (the fixture suite_state) and `compare` after the last one:
#   tests/SuiteState.sh record|compare STATE_DIR SOURCE_DIR
# `record` notes the kind (and device number, or link target) of every entry of /dev and the
# hash of every file of the source tree (as git lists them), and makes STATE_DIR afresh:
# tmp/ is every test's TMPDIR, runtime/ its XDG_RUNTIME_DIR, config/, cache/, data/, state/ its
# other XDG folders (so that Qt's settings, say a file dialog's history, stay in the build).
# `compare` fails, saying what changed, when /dev or the source tree differ from what was
# recorded or when anything is left in tmp/. /tmp and /dev/shm themselves are not compared:
# other programs come and go there, and the suite's tests use tmp/ instead.
set -euo pipefail
mode=$1
state=$2
source=$3

dev_state() {
  find /dev -mindepth 1 -maxdepth 1 -exec stat -c '%F %t:%T %N' {} + | LC_ALL=C sort
}

source_state() {
  if ! command -v git >/dev/null || ! git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "(not a git work tree: not compared)"
    return
  fi
  # Every file git knows of or would offer to add, with its hash: what the tree holds, whatever
  # is committed meanwhile. The build folders are the suite's to change.
  local exclude=()
  local build
  build=$(realpath -m --relative-to="$source" "$state/..")
  [[ "$build" != ..* ]] && exclude=(":(exclude)$build")
  export GIT_OPTIONAL_LOCKS=0
  {
    git -C "$source" ls-files -z --cached --others --exclude-standard --deduplicate -- . "${exclude[@]}" |
      (cd "$source" && xargs -0 -r sha1sum 2>/dev/null || true)
    git -C "$source" ls-files --deleted -- . "${exclude[@]}" | sed 's/^/missing  /'
  } | LC_ALL=C sort
}

case "$mode" in
  record)
    if [[ -d "$state" ]]; then
      chmod -R u+rwx "$state" 2>/dev/null || true
      rm -rf "$state"
    fi
    mkdir -p "$state"/{tmp,config,cache,data,state}
    mkdir -m 0700 "$state/runtime"
    # The tests that run as the unprivileged user nobody must reach their folders in tmp/.
    chmod 0755 "$state" "$state/tmp"
    dev_state >"$state/dev.before"
    source_state >"$state/source.before"
    ;;
  compare)
    failed=0
    if ! diff -u "$state/dev.before" <(dev_state) >"$state/dev.diff"; then
      echo "The test suite changed /dev (- before the run, + after it):"
      cat "$state/dev.diff"
      failed=1
    fi
    if ! diff -u "$state/source.before" <(source_state) >"$state/source.diff"; then
      echo "The test suite changed the source tree $source (- before the run, + after it):"
      cat "$state/source.diff"
      failed=1
    fi
    left=$(find "$state/tmp" -mindepth 1 -maxdepth 1 | LC_ALL=C sort)
    if [[ -n "$left" ]]; then
      echo "The test suite left this in its temporary folder $state/tmp:"
      echo "$left"
      failed=1
    fi
    if [[ $failed == 0 ]]; then
      echo "/dev and the source tree are as before the run; nothing left in $state/tmp."
    fi
    exit $failed
    ;;
  *)
    echo "usage: $0 record|compare STATE_DIR SOURCE_DIR" >&2
    exit 2
    ;;
esac

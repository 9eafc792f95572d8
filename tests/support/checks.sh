# The result lines of a shell test: "ok   - what" or "FAIL - what" with its details
# indented below, counted in $passed and $failed. Source this file.
passed=0
failed=0
pass() {
  echo "ok   - $1"
  passed=$((passed + 1))
}
fail() {
  echo "FAIL - $1"
  shift
  local line
  for line in "$@"; do
    echo "       $line"
  done
  failed=$((failed + 1))
}

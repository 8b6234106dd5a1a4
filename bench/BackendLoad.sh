#!/usr/bin/env bash
# Load run of lumetta-backend on loopback: wrk with 64 keep-alive connections for 10 s against
# GET /privacy (baseline: a static page, no JSON, no token), POST /category and
# POST /lustrel_result_v2 (spelling on a short text; spelling and grammar on a 300-character
# text with a dozen errors). Prints requests/s, p50/p99 latency, errors, each endpoint's ratio
# against the baseline, and the server's memory after the runs.
#
#   bench/BackendLoad.sh [path/to/lumetta-backend] [seconds] [connections]
set -euo pipefail

binary="${1:-$(dirname "$0")/../build/bin/lumetta-backend}"
seconds="${2:-10}"
connections="${3:-64}"
threads=$((connections < 2 ? connections : 2)) # wrk needs a connection per thread
token="bench-token-7f3a"

command -v wrk >/dev/null || { echo "wrk is missing (apt-get install wrk)" >&2; exit 1; }
work="$(mktemp -d)"
server=""
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

"$binary" --http-port 0 --https-port 0 --data-dir "$work/data" --token "$token" >"$work/out" 2>"$work/log" &
server=$!
for _ in $(seq 1 300); do
  grep -q '^lumetta-backend: http=' "$work/out" 2>/dev/null && break
  sleep 0.05
done
port="$(sed -nE 's/^lumetta-backend: http=127\.0\.0\.1:([0-9]+) .*/\1/p' "$work/out")"
[ -n "$port" ] || { echo "lumetta-backend did not start" >&2; cat "$work/log" >&2; exit 1; }
url="http://127.0.0.1:$port"

post_script() {  # name, JSON body
  cat >"$work/$1.lua" <<LUA
wrk.method = "POST"
wrk.body = '$2'
wrk.headers["Content-Type"] = "application/json"
wrk.headers["access-token"] = "$token"
LUA
}
post_script category '{"language":"de"}'
post_script suggestions '{"language":"en","category":"spelling","text":"I will recieve the package tomorrow morning, thank you","user_id":"3F2504E0-4F89-41D3-9A0C-0305E82C3301"}'
long_text="Hi Sam, thanks for you’re message. I will recieve the package tomorow morning and send it to the new adress on wensday. We was planning to meet at the cafe, but the weather is to cold, so lets meet at the office. Tell me if that works for you and your team, and sorry for the late reply, it was a long week."
post_script spelling300 '{"language":"en","category":"spelling","text":"'"$long_text"'"}'
post_script grammar300 '{"language":"en","category":"grammar","text":"'"$long_text"'"}'

# Warm-up: dictionaries and caches as a running server has them.
curl -s -o /dev/null -H "access-token: $token" -d '{"language":"en","category":"spelling","text":"I will recieve the package tomorrow morning, thank you"}' "$url/lustrel_result_v2"

to_ms() {  # "1.23ms" / "456.00us" / "1.02s" -> milliseconds
  awk -v v="$1" 'BEGIN { n = v + 0; if (v ~ /us$/) n /= 1000; else if (v ~ /ms$/) n = n; else if (v ~ /s$/) n *= 1000; printf "%.3f", n }'
}

declare -A rps
run() {  # label, path, [script]
  local label="$1" path="$2" script="${3:-}"
  local args=(-t"$threads" -c"$connections" -d"${seconds}s" --latency)
  [ -n "$script" ] && args+=(-s "$work/$script.lua")
  local file="$work/$(echo "$label" | tr -c 'a-zA-Z0-9\n' '_').txt"
  wrk "${args[@]}" "$url$path" >"$file"
  local r p50 p99 non2xx socket
  r="$(awk '/^Requests\/sec:/ { print $2 }' "$file")"
  p50="$(to_ms "$(awk '$1 == "50%" { print $2 }' "$file")")"
  p99="$(to_ms "$(awk '$1 == "99%" { print $2 }' "$file")")"
  non2xx="$(awk '/Non-2xx or 3xx responses:/ { print $NF }' "$file")"
  socket="$(awk '/Socket errors:/ { sub(/.*Socket errors: /, ""); print }' "$file")"
  rps[$label]="$r"
  printf '%-22s %10s req/s   p50 %8s ms   p99 %8s ms   non-2xx %s   socket errors %s\n' \
    "$label" "$r" "$p50" "$p99" "${non2xx:-0}" "${socket:-none}"
}

echo "lumetta-backend load: $connections keep-alive connections, $threads wrk threads, ${seconds}s each, $(nproc) cores, load average $(cut -d" " -f1-3 /proc/loadavg)"
run "GET /privacy (base)" /privacy
run "POST /category" /category category
run "POST /lustrel_result_v2" /lustrel_result_v2 suggestions
run "spelling, 300 chars" /lustrel_result_v2 spelling300
run "grammar, 300 chars" /lustrel_result_v2 grammar300
for label in "POST /category" "POST /lustrel_result_v2" "spelling, 300 chars" "grammar, 300 chars"; do
  awk -v a="${rps[$label]}" -v b="${rps["GET /privacy (base)"]}" -v l="$label" \
    'BEGIN { printf "%-22s %.2f x baseline throughput\n", l, a / b }'
done
awk '/^(VmRSS|VmHWM)/ { printf "server %s %.1f MiB\n", $1, $2 / 1024 }' "/proc/$server/status"
echo "log lines written: $(grep -c ' ms$' "$work/log")"

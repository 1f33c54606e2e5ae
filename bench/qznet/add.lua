-- The request that wrk repeats, and a last line for the benchmark to read: calls, microseconds, failures, and the
-- 50th and 99th percentiles of a call's latency in microseconds.
wrk.method = "POST"
wrk.body = '{"A":2,"B":3}'
wrk.headers["Content-Type"] = "application/json"

function done(summary, latency)
  local e = summary.errors
  print(string.format("RESULT %d %d %d %d %d", summary.requests, summary.duration,
                      e.connect + e.read + e.write + e.status + e.timeout,
                      latency:percentile(50), latency:percentile(99)))
end

-- The request that wrk repeats, and a last line for the benchmark to read: calls, microseconds, failures.
wrk.method = "POST"
wrk.body = '{"A":2,"B":3}'
wrk.headers["Content-Type"] = "application/json"

function done(summary)
  local e = summary.errors
  print(string.format("RESULT %d %d %d", summary.requests, summary.duration,
                      e.connect + e.read + e.write + e.status + e.timeout))
end

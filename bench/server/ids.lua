-- The benchmark's installation ids: installation n is "Bench" and n in ten base-62 digits
-- (the game's alphabet), as trespicos-bench-prefill writes them.
local alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890abcdefghijklmnopqrstuvwxyz"
return function(n)
  local out = "Bench"
  for _ = 1, 10 do
    local k = n % 62
    out = out .. alphabet:sub(k + 1, k + 1)
    n = math.floor(n / 62)
  end
  return out
end

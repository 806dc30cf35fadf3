-- wrk script: the traffic of a population of players. TP_BENCH_INSTALLATIONS installations
-- were stored beforehand by trespicos-bench-prefill (installation n with the figures of
-- BaseFigures below); each request is, like a real game's:
--   - 94%: the end-of-game send of one installation of the population, drawn at random, whose
--     figures rose as a player's do: one more game of one type, the advert counters, and now
--     and then (5%) a better score or (2%) a higher stage; otherwise the stored best scores;
--   - 3%: the first send of an installation never seen before;
--   - 2%: a name claimed by an installation of the population (a name nobody holds);
--   - 1%: a view of the records page.
-- The installations are split between wrk's threads, so that each thread's sends for one
-- installation rise from one to the next; across runs they keep rising with the clock
-- (TP_BENCH_EPOCH, the run's start in seconds). Prints "writes N" (sends and claims) at the end.
local installations = tonumber(os.getenv("TP_BENCH_INSTALLATIONS") or "1000")
local epoch = tonumber(os.getenv("TP_BENCH_EPOCH") or "0")
local game = os.getenv("TP_BENCH_PATH") or "/juegos/trespicos/conexmovil.php"
local records = os.getenv("TP_BENCH_RECORDS_PATH") or "/records/trespicos/"

local id = dofile((os.getenv("TP_BENCH_LUA_DIR") or "bench/server") .. "/ids.lua")

-- The same formulas as BaseFigures in prefill.cpp: figures a game can produce (the server
-- refuses the others), each score below what its stages allow.
local function base(n)
  return {
    crec = (n * 7919) % 90000, cfas = n % 12 + 10, cpar = n % 400 + 1,
    frec = (n * 104729) % 80000, ffas = n % 9 + 4, fpar = n % 150 + 1,
    erec = (n * 15485863) % 60000, epar = n % 60 + 1, ecom = n % 28,
    bann = n % 50, inte = n % 300, vide = n % 40,
  }
end

local order = {"crec", "cfas", "cpar", "frec", "ffas", "fpar", "erec", "epar", "ecom", "bann",
               "inte", "vide"}

local threads = {}
function setup(thread)
  table.insert(threads, thread)
  thread:set("thread_number", #threads)
  thread:set("thread_count", 0)  -- filled in below, once every thread exists
end

local sends = {}  -- installation -> sends of this thread in this run
writes = 0  -- global: done() reads it from each thread
local fresh = 0
local clock0 = 0
function init()
  math.randomseed(7919 * thread_number + os.time())
  clock0 = (os.time() - epoch) * 600  -- above any count an earlier run reached
end

local function query(n, f)
  local q = game .. "?ver=2&nus=" .. id(n) .. "&pro=1&nno=0"
  for _, k in ipairs(order) do q = q .. "&" .. k .. "=" .. f[k] end
  return q .. "&pais=Spa"
end

request = function()
  local draw = math.random()
  if draw < 0.01 then
    return wrk.format("GET", records)
  end
  writes = writes + 1
  local stride = 8  -- wrk runs at most this many threads here
  local n = math.random(0, math.floor((installations - 1 - thread_number) / stride)) * stride
            + thread_number
  if n >= installations then n = thread_number % installations end
  if draw < 0.03 then
    fresh = fresh + 1
    local name = "N" .. thread_number .. "." .. (os.time() % 100000) .. "." .. (fresh % 100000)
    return wrk.format("GET", game .. "?ver=2&nus=" .. id(n) .. "&nom=" .. name .. "&pro=1&nno=1")
  end
  if draw < 0.06 then
    fresh = fresh + 1
    local new = installations + ((os.time() - epoch) * 8 + thread_number) * 1000000 + fresh
    local f = base(0)
    for k in pairs(f) do f[k] = 0 end
    f.cpar = 1
    return wrk.format("GET", query(new, f))
  end
  local s = (sends[n] or 0) + 1
  sends[n] = s
  local f = base(n)
  local t = clock0 + s  -- this installation's games in all, rising from run to run
  local cycle, step = math.floor(t / 6), t % 6
  -- Of every six games three are classic, two fun, one extreme.
  f.cpar = f.cpar + 3 * cycle + math.min(step, 3)
  f.fpar = f.fpar + 2 * cycle + math.max(0, math.min(step - 3, 2))
  f.epar = f.epar + cycle
  f.bann = f.bann + math.floor(t / 3)
  f.inte = f.inte + math.floor(t / 2)
  f.vide = f.vide + math.floor(t / 5)
  local luck = math.random()
  local key = step < 3 and "crec" or (step < 5 and "frec" or "erec")
  -- Better scores and stages rise slowly enough to stay within what the rules allow for an
  -- hour of sends (the server refuses the rest): the score by 1 every 1024 of t (which rises
  -- 600 a second), above the best sent before but for sends of one installation moments apart; a
  -- stage (or the extreme combo, at most 750) by 1 every 8192.
  if luck < 0.05 then
    f[key] = f[key] + 1 + math.floor(t / 1024)
  elseif luck < 0.07 then
    local stage = step < 3 and "cfas" or (step < 5 and "ffas" or "ecom")
    f[stage] = f[stage] + 1 + math.floor(t / 8192)
  end
  return wrk.format("GET", query(n, f))
end

function done(summary)
  local total = 0
  for _, thread in ipairs(threads) do total = total + (thread:get("writes") or 0) end
  io.write(string.format("writes %d\n", total))
end

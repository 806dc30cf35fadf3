-- wrk script, the cache-hot case: every request is an end-of-game send from one of a few seeded
-- installations (TP_BENCH_INSTALLATIONS, 1000), with every figure drawn at random below the
-- seeded world records, so the answer keeps its length. Since random figures are mostly below
-- the stored ones, after the first seconds few sends change their row: this measures the
-- request path, the lookup and the group commit over a table that fits in a few pages, not
-- the writes of real players (population.lua is that).
local installations = tonumber(os.getenv("TP_BENCH_INSTALLATIONS") or "1000")
local path = os.getenv("TP_BENCH_PATH") or "/juegos/trespicos/conexmovil.php"

local id = dofile((os.getenv("TP_BENCH_LUA_DIR") or "bench/server") .. "/ids.lua")

local names = {"crec", "cfas", "cpar", "frec", "ffas", "fpar", "erec", "epar", "ecom", "bann",
               "inte", "vide"}

-- Each wrk thread draws its own sequence.
local threads = 0
function setup(thread)
  threads = threads + 1
  thread:set("thread_number", threads)
end

function init()
  math.randomseed(7919 * (thread_number or 1))
end

-- The highest value each figure may take for the server to take it as a game's: stages of
-- 40 (classic) and 30 (fun) allow the scores drawn, extreme holds 64,728 in its one stage
-- and a combo 750; every count starts from one game.
local most = {crec = 99999, cfas = 40, cpar = 99999, frec = 99999, ffas = 30, fpar = 99999,
              erec = 64728, epar = 99999, ecom = 750, bann = 99999, inte = 99999, vide = 99999}
local least = {cfas = 40, ffas = 30, cpar = 1, fpar = 1, epar = 1}

request = function()
  local query = "?ver=2&nus=" .. id(math.random(0, installations - 1)) .. "&pro=1&nno=0"
  for _, name in ipairs(names) do
    query = query .. "&" .. name .. "=" .. math.random(least[name] or 0, most[name])
  end
  return wrk.format("GET", path .. query .. "&pais=Spa")
end

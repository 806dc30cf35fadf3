#pragma once

class Juego;

// What makes the table busy for the renderer benchmarks, frame `f` of a run: a burst of
// fireworks every 6 frames, a score pop-up every 4, and the greedy player's move every
// 8 while the table is in play. The desktop's (tools/bench) and the browser's benchmarks
// call it before each measured frame.
void OcuparMesa(Juego& mesa, int f);

#pragma once

// A greedy player that sees what a player sees: the face-up table cards and
// the waste top. It plays the card that starts the longest run of plays among
// the open cards it can see, and draws from the stock when nothing fits.
struct Jugada {
  enum Tipo { Ninguna, Carta, Robar } tipo = Ninguna;
  int slot = -1;
};

class Juego;
Jugada ElegirJugada(const Juego& juego);

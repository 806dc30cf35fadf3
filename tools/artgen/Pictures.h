// Every picture the game uses, each drawn into a Canvas sized by the caller.
#pragma once

#include <filesystem>

#include "Canvas.h"

namespace artgen {

// The four-colour deck: each suit has its own shape and its own hue, so the suit reads by
// either one alone (colour-blind players rely on the shape).
enum class Suit { Spades, Hearts, Diamonds, Clubs };
Rgb suitColour(Suit s);
// Adds the suit's outline to the path: a mark about `size` units tall centred on (cx, cy).
void suitPath(cairo_t* cr, Suit s, double cx, double cy, double size);

// The colour of each game type's table and backs: 0 classic, 1 fun, 2 extreme.
Rgb tableColour(int tipo);

constexpr double kCardW = 1.5;
constexpr double kCardH = 2.05;

void drawFace(Canvas& c, const Font& font, int face);  // face 0..39
void drawBlank(Canvas& c);
void drawBack(Canvas& c, int tipo);
void drawShadow(Canvas& c);

void drawFelt(Canvas& c, int tipo);
void drawLight(Canvas& c, int tipo);

void drawClock(Canvas& c);
void drawBar(Canvas& c);
void drawBarTrack(Canvas& c);
void drawHurry(Canvas& c);
void drawStage(Canvas& c);
void drawFlame(Canvas& c);
void drawSpark(Canvas& c);
void drawStar(Canvas& c);
void drawBanner(Canvas& c);
void drawCombo(Canvas& c);
void drawGo(Canvas& c, const Font& font);
void drawTrophy(Canvas& c);
void drawGameOver(Canvas& c);
void drawExit(Canvas& c);
void drawButton(Canvas& c);
void drawPanel(Canvas& c);
void drawCursor(Canvas& c);
// Plain white, tinted by the game to fade the whole screen.
void drawVeil(Canvas& c);
void drawLogo(Canvas& c, const Font& font);
void drawRouletteBand(Canvas& c);
void drawPause(Canvas& c);
void drawFocusCorner(Canvas& c);  // a corner of the keyboard and pad highlight
// Medal id 5 x column + row: column 0..8 (statistic and game type), row 0 (hardest) to 4.
void drawMedal(Canvas& c, int column, int row);
void drawSwitch(Canvas& c, bool on);
void drawField(Canvas& c);

// The house adverts' pictures, into their own folder (the advertising network
// reads them; the engine's manifest does not list them).
void writeHouseAdverts(const std::filesystem::path& dir, const Font& font);
void drawCursorOver(Canvas& c);  // the pointer over a card or button that can be touched
// The application icon: a square, legible from 16 to 512 pixels.
void drawAppIcon(Canvas& c);

}  // namespace artgen

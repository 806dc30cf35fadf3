// The game's sounds, each rendered at its natural level; the caller sets the final peak.
#pragma once

#include "Synth.h"

namespace sfxgen {

Samples cardLaid();             // carta_0: soft tap and a short slide
Samples cardDrawn();            // carta_1: a slide flick
Samples wrongMove();            // error: a soft low bonk
Samples towerChime();           // torre: rising bright arpeggio
Samples comboSparkle();         // combo
Samples firework(int variant);  // explosion_0..2
Samples clockTick();            // reloj: exactly one second, loops
Samples winJingle();
Samples gameOverJingle();
Samples buttonClick();
Samples menuWhoosh();
Samples stoneKnock();

Samples gameMusic();     // musica_juego
Samples menuMusic();     // musica_menu
Samples loadingMusic();  // musica_carga

}  // namespace sfxgen

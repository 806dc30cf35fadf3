// The clip events the scenes' animations send and the components answer:
// one spelling for both sides.
#pragma once

namespace evento {

inline constexpr char Destruir[] = "Destruir";      // a copied effect removes itself
inline constexpr char Desactivar[] = "Desactivar";  // a scene effect hides itself
inline constexpr char Destuir[] = "Destuir";        // a card's ghost removes itself
inline constexpr char CabiarSpriteDelantero[] = "CabiarSpriteDelantero";  // the turn shows the face
inline constexpr char Inicio[] = "Inicio";  // the win effect shows its world-record banner

// The main menu's clips.
inline constexpr char IrJuego[] = "IrJuego";      // the menu has played out towards a game
inline constexpr char CerrarApp[] = "CerrarApp";  // the menu has played out towards the exit
inline constexpr char PlayMover[] = "PlayMover";  // the menu's movement sound
// A panel switcher's frame.
inline constexpr char ApagarTodosCanvas[] = "ApagarTodosCanvas";
inline constexpr char ActivarCanvasEspecifico[] = "ActivarCanvasEspecifico";
inline constexpr char PausaOn[] = "PausaOn";
inline constexpr char PausaOff[] = "PausaOff";
// A relay's two lists of actions.
inline constexpr char UsarAccion[] = "UsarAccion";
inline constexpr char UsarAccion2[] = "UsarAccion2";
// The roulette's cards.
inline constexpr char MostrarNumeros[] = "MostrarNumeros";          // the prize shows
inline constexpr char PonerBocaArriba[] = "PonerBocaArriba";        // the turn shows the face
inline constexpr char SetColiderSi[] = "SetColiderSi";              // the card takes touches
inline constexpr char SetColiderNo[] = "SetColiderNo";              // it takes none
inline constexpr char RuletaCerrarRuleta[] = "RuletaCerrarRuleta";  // the prize is paid

}  // namespace evento

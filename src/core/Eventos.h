// The names the scenes' animations and the components share, one spelling for
// both sides: clip events the components answer, and the triggers and bool
// parameters they set.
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

// The animator triggers and bool parameters the components set and the
// scenes' controllers bind to clips.
namespace disparo {

inline constexpr char Fallar[] = "Fallar";  // the table's miss shake
inline constexpr char Girar[] = "Girar";    // a card turns face up
inline constexpr char Votar[] = "Votar";    // a card's bounce when it lands
inline constexpr char Bailar[] = "Bailar";  // bool: a card on a peak top sways
inline constexpr char On[] = "On";          // the score's punch; the light's flash
inline constexpr char Off[] = "Off";        // a banner leaves; the light darkens
inline constexpr char Fin[] = "Fin";        // the light's end-of-game fade; the roulette's close
inline constexpr char Si[] = "Si";          // the picked roulette card turns and pays
inline constexpr char No[] = "No";          // a roulette card not picked goes away
// The menus: "On" is also a menu button's press and, as a bool, a panel
// switcher's open frame; "Fin" also sends the menu's title and buttons away.
inline constexpr char Juego[] = "Juego";  // the menu plays out towards a game
inline constexpr char Salir[] = "Salir";  // the menu plays out towards the exit

}  // namespace disparo

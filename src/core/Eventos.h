// The clip events the scenes' animations send and the components answer:
// one spelling for both sides.
#pragma once

namespace evento {

inline constexpr char Destruir[] = "Destruir";      // a copied effect removes itself
inline constexpr char Desactivar[] = "Desactivar";  // a scene effect hides itself
inline constexpr char Destuir[] = "Destuir";        // a card's ghost removes itself
inline constexpr char CabiarSpriteDelantero[] = "CabiarSpriteDelantero";  // the turn shows the face
inline constexpr char Inicio[] = "Inicio";  // the win effect shows its world-record banner

// The roulette's cards.
inline constexpr char MostrarNumeros[] = "MostrarNumeros";          // the prize shows
inline constexpr char PonerBocaArriba[] = "PonerBocaArriba";        // the turn shows the face
inline constexpr char SetColiderSi[] = "SetColiderSi";              // the card takes touches
inline constexpr char SetColiderNo[] = "SetColiderNo";              // it takes none
inline constexpr char RuletaCerrarRuleta[] = "RuletaCerrarRuleta";  // the prize is paid

}  // namespace evento

// The clip events the scenes' animations send and the components answer:
// one spelling for both sides.
#pragma once

namespace evento {

inline constexpr char Destruir[] = "Destruir";      // a copied effect removes itself
inline constexpr char Desactivar[] = "Desactivar";  // a scene effect hides itself
inline constexpr char Destuir[] = "Destuir";        // a card's ghost removes itself
inline constexpr char CabiarSpriteDelantero[] = "CabiarSpriteDelantero";  // the turn shows the face
inline constexpr char Inicio[] = "Inicio";  // the win effect shows its world-record banner

}  // namespace evento

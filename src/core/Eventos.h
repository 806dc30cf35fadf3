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
inline constexpr char Fin[] = "Fin";        // the light's end-of-game fade

}  // namespace disparo

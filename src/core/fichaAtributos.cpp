/*
 * Hands each of the card's thirteen fields to the FieldList, paired with a text equal to the
 * member's name, with the name and features first and the two ruled-out flags last.
 */
#include "core/fichaAtributos.hpp"

namespace ff {

void fichaAtributos::Describe(FieldList& f) {
    f.Add("nombre", nombre);
    f.Add("peloColor", peloColor);
    f.Add("peloLongitud", peloLongitud);
    f.Add("colorOjos", colorOjos);
    f.Add("colorPiel", colorPiel);
    f.Add("tieneGafas", tieneGafas);
    f.Add("tienePendientes", tienePendientes);
    f.Add("tieneBarba", tieneBarba);
    f.Add("tieneBigote", tieneBigote);
    f.Add("tieneSombrero", tieneSombrero);
    f.Add("tieneAccesorioPelo", tieneAccesorioPelo);
    f.Add("descartadaPorCPU", descartadaPorCPU);
    f.Add("descartadaPorPlayer", descartadaPorPlayer);
}

} // namespace ff

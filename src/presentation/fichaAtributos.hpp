#pragma once
#include "platform/scene/Component.hpp"
#include "rules/Carta.hpp"

/// Lists a data member that the class inherits (declared elsewhere, without
/// FF_FIELD) under its own name, so that the driver prints and sets it as if
/// it were declared here with FF_FIELD.
#define FF_INHERITED_FIELD(name)                                                    \
    FF_MEMBER_INDEX_(name)                                                          \
    void FfMember(::ff::members::Slot<FfIndex_##name>, ::ff::members::Visitor& v) { \
        if (v.fields) v.fields->Add(#name, this->name);                             \
    }

namespace ff {

/// One character card of a board, on its scene object: the card's data (the
/// rules read it as a Carta) with every field listed for the driver under
/// its own name, in the order of Carta.
class fichaAtributos final : public Component, public Carta {
    FF_COMPONENT(fichaAtributos)
public:
    FF_INHERITED_FIELD(nombre)
    FF_INHERITED_FIELD(peloColor)
    FF_INHERITED_FIELD(peloLongitud)
    FF_INHERITED_FIELD(colorOjos)
    FF_INHERITED_FIELD(colorPiel)
    FF_INHERITED_FIELD(tieneGafas)
    FF_INHERITED_FIELD(tienePendientes)
    FF_INHERITED_FIELD(tieneBarba)
    FF_INHERITED_FIELD(tieneBigote)
    FF_INHERITED_FIELD(tieneSombrero)
    FF_INHERITED_FIELD(tieneAccesorioPelo)
    FF_INHERITED_FIELD(descartadaPorCPU)
    FF_INHERITED_FIELD(descartadaPorPlayer)
};

} // namespace ff

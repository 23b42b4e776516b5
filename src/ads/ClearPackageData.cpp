#include "ads/ClearPackageData.hpp"

#include "platform/host/HostActivity.hpp"
#include "platform/ui/Button.hpp"

namespace ff {

void ClearPackageData::Start() {
    if (auto* own = gameObject()->GetComponent<Button>()) own->AddListener(*this, &ClearPackageData::ShowPop);
    if (Button* y = yes.get()) y->AddListener(*this, &ClearPackageData::ClearData);
    if (Button* n = no.get()) n->AddListener(*this, &ClearPackageData::HidePop);
}

void ClearPackageData::ClearData() {
    // What becomes of the game once its data is gone is the host's business.
    Host::Call("CleanPackageData");
    HidePop();
}

void ClearPackageData::ShowPop() {
    if (Object* p = pop.get()) p->SetActive(true);
}

void ClearPackageData::HidePop() {
    if (Object* p = pop.get()) p->SetActive(false);
}

} // namespace ff

#include "menu/CoinText.hpp"

namespace ff {

void CoinText::UpdateCoin(int) {}
void CoinText::UpdateText(int) {}
void CoinText::Init() {}
void CoinText::OnEnable() {}

} // namespace ff

// The expert computer's move, cold: a fresh search over its 23 candidates
// (its own card left out), as on its first turn of a match, where the search
// has the most sets to solve. The time is per move.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "platform/system/Random.hpp"
#include "rules/Characters.hpp"
#include "rules/ComputerOpponent.hpp"
#include "rules/QuestionTypes.hpp"

namespace {

using namespace ff;

void BM_ExpertFirstMoveCold(benchmark::State& state) {
    std::array<Carta, kCharacters.size()> cards;
    std::array<Carta*, kCharacters.size()> slots{};
    for (std::size_t k = 0; k < cards.size(); ++k) {
        cards[k] = CardOf(kCharacters[k]);
        slots[k] = &cards[k];
    }
    cards[0].descartadaPorCPU = true; // its own card
    const std::vector<std::string> types(question_types::kKeys.begin(), question_types::kKeys.end());
    Random random(1);
    for (auto _ : state) {
        std::vector<std::string> entries = types;
        benchmark::DoNotOptimize(computer_opponent::ChooseQuestion(levels::Level::kExpert, entries, slots,
                                                                   static_cast<int>(cards.size()) - 1,
                                                                   static_cast<int>(cards.size()) - 1, random));
    }
}
BENCHMARK(BM_ExpertFirstMoveCold)->Unit(benchmark::kMillisecond);

} // namespace

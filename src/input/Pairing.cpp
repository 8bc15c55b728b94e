// Pairing sorts both tables' entry numbers by id (stable, so that the k-th
// with an id stays the k-th) and walks the two sorted lists side by side:
// O(n log n) for any order, and one comparison per entry for the common
// case, a translation whose ids stand in the source's order.
#include "input/Pairing.h"

#include <algorithm>
#include <numeric>

namespace vellicord::check {
namespace {

std::vector<std::size_t> orderById(const huf::LongwordArray& ids) {
    std::vector<std::size_t> order(ids.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&ids](std::size_t a, std::size_t b) { return ids[a] < ids[b]; });
    return order;
}

// How many entries from position at on share the id of the entry there.
std::size_t groupSize(const huf::LongwordArray& ids, const std::vector<std::size_t>& order, std::size_t at) {
    std::size_t end = at;
    while (end < order.size() && ids[order[end]] == ids[order[at]]) ++end;
    return end - at;
}

}  // namespace

Pairing pairById(const huf::LongwordArray& source, const huf::LongwordArray& translation) {
    Pairing pairing;
    if (source == translation) {
        pairing.samePlaces = true;
        return pairing;
    }
    pairing.partners.assign(translation.size(), kNoPartner);
    const std::vector<std::size_t> sourceOrder = orderById(source);
    const std::vector<std::size_t> translationOrder = orderById(translation);
    std::size_t s = 0;
    std::size_t t = 0;
    while (s < sourceOrder.size() || t < translationOrder.size()) {
        const bool sourceNext = t == translationOrder.size() ||
                                (s < sourceOrder.size() && source[sourceOrder[s]] <= translation[translationOrder[t]]);
        const bool translationNext =
            s == sourceOrder.size() ||
            (t < translationOrder.size() && translation[translationOrder[t]] <= source[sourceOrder[s]]);
        const std::size_t inSource = sourceNext ? groupSize(source, sourceOrder, s) : 0;
        const std::size_t inTranslation = translationNext ? groupSize(translation, translationOrder, t) : 0;
        const std::size_t paired = std::min(inSource, inTranslation);
        for (std::size_t k = 0; k < paired; ++k) pairing.partners[translationOrder[t + k]] = sourceOrder[s + k];
        for (std::size_t k = paired; k < inSource; ++k) {
            pairing.sourceLeft.push_back({sourceOrder[s + k], inSource, inTranslation});
        }
        for (std::size_t k = paired; k < inTranslation; ++k) {
            pairing.translationLeft.push_back({translationOrder[t + k], inSource, inTranslation});
        }
        s += inSource;
        t += inTranslation;
    }
    const auto byIndex = [](const Unpaired& a, const Unpaired& b) { return a.index < b.index; };
    std::sort(pairing.sourceLeft.begin(), pairing.sourceLeft.end(), byIndex);
    std::sort(pairing.translationLeft.begin(), pairing.translationLeft.end(), byIndex);
    return pairing;
}

}  // namespace vellicord::check

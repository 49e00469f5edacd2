/*
 * Prices a shop's drawn products and its card removal. A product starts at its master price and
 * passes through the draw's own discount, then the discount charm, then a free buy; regularPrice
 * is taken just before that last step. The removal price takes no part in these steps and depends
 * on the shop's record and the run's removal count.
 */
#include "run/nodes/ShopPrices.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "charm/CharmAbilityShortCut.h"
#include "engine/runtime/Log.h"
#include "master/records/Card.h"
#include "master/records/Charm.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/ShopProduct.h"

namespace Zelt::App::Run {

namespace {

using Mst::MstMemoryManager;
using Mst::MstString;

// The master price of the product's card or charm; 0 (logged) when the record is missing.
int MasterPrice(const Mst::Class::ShopProduct& product) {
    using Type = Mst::Class::ShopProduct::ShopProductType;
    if (product.Type() == Type::Card) {
        if (auto card = MstMemoryManager::Card()->FindByID(product.MasterID())) return card->Price();
    } else if (product.Type() == Type::Charm) {
        if (auto charm = MstMemoryManager::Charm()->FindByID(product.MasterID())) return charm->Price();
    }
    Engine::Log::Error("Shop product without a record: " + product.ID().Str());
    return 0;
}

}  // namespace

// In the default rounding mode a half goes to the even neighbour: 0.5 of 25 is 12.5 and gives 12,
// 0.5 of 27 is 13.5 and gives 14.
int RoundRatePrice(float rate, int price) {
    const float product = rate * static_cast<float>(price);
    return static_cast<int>(std::nearbyint(product));
}

int CardRemovalPrice(const Mst::Class::Shop& shop, int cardRemovalCount) {
    // In 64 bits and saturated: a huge removal count (edited storage) must price the removal out of
    // reach, never wrap to a negative price that pays the player.
    const std::int64_t price = static_cast<std::int64_t>(shop.BaseCardRemovalPrice()) +
                               static_cast<std::int64_t>(std::max(cardRemovalCount, 0)) *
                                   static_cast<std::int64_t>(shop.UpdateCardRemovalPrice());
    return static_cast<int>(std::clamp<std::int64_t>(price, 0, std::numeric_limits<int>::max()));
}

ShopPrices ComputeShopPrices(RunContext& run, const Mst::Class::Shop& shop,
                             const Save::Parameter::DrawnShopData& drawn) {
    ShopPrices prices;
    prices.removalPrice = CardRemovalPrice(shop, run.map.CardRemovalCount());
    for (const auto& entry : drawn.DrawnProductDatas()) {
        auto product = MstMemoryManager::ShopProduct()->FindByID(MstString::Borrow(entry.ProductID()));
        // A drawn product without a record is left out, so the result can be shorter than the
        // draw; match entries by positionIndex, not by their place in the list.
        if (!product) continue;
        ProductPrice price;
        price.positionIndex = entry.PositionIndex();
        price.productID = entry.ProductID();
        price.price = MasterPrice(*product);
        if (entry.IsDiscount()) {
            // This rate is the share that remains, the charm's below is the share taken off: 100
            // at 0.8 becomes 80, and a charm rate of 0.25 then takes 20 and leaves 60.
            price.price = RoundRatePrice(entry.DiscountRate(), price.price);
            price.isDiscount = true;
        }
        prices.products.push_back(std::move(price));
    }
    // Products with the same position keep the order of the draw.
    std::stable_sort(prices.products.begin(), prices.products.end(),
                     [](const auto& l, const auto& r) { return l.positionIndex < r.positionIndex; });

    float rate = 0.0f;
    if (CharmCommon::CharmAbilityShortCut::TryGetDiscountRate(rate, &run.map)) {
        for (auto& price : prices.products) {
            const int before = price.price;
            price.price = before - RoundRatePrice(rate, before);
            price.isDiscount = true;
            ZELT_LOG_INFO("チャームによる割引：" + std::to_string(before) + "→" + std::to_string(price.price));
        }
    }
    // Must precede the free buy, which overwrites price with 0.
    for (auto& price : prices.products) price.regularPrice = price.price;
    if (run.map.FreeBuyCount() >= 1) {
        prices.isFreeBuy = true;
        for (auto& price : prices.products) price.price = 0;
    }
    return prices;
}

}  // namespace Zelt::App::Run

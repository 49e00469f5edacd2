#pragma once
// The shop's price arithmetic: the removal price, each product's master price with its drawn
// discount, the charms' discount on top, and free mode. The shop scene shows what this computes.

#include <string>
#include <vector>

#include "master/records/Shop.h"
#include "run/reward/RunContext.h"
#include "save/records/BattleParameter.h"

namespace Zelt::App::Run {

struct ProductPrice {
    int positionIndex = 0;
    std::string productID;
    int price = 0;          // what a purchase costs now (0 in free mode)
    int regularPrice = 0;   // the price free mode remembers
    bool isDiscount = false;
};

struct ShopPrices {
    int removalPrice = 0;
    bool isFreeBuy = false;
    std::vector<ProductPrice> products;  // in rack position order
};

// rate × price in single precision, rounded to the nearest integer with ties to even.
int RoundRatePrice(float rate, int price);
int CardRemovalPrice(const Mst::Class::Shop& shop, int cardRemovalCount);
// Asks the charm discount (which notifies its charms) and logs each charm reduction.
ShopPrices ComputeShopPrices(RunContext& run, const Mst::Class::Shop& shop,
                             const Save::Parameter::DrawnShopData& drawn);

}  // namespace Zelt::App::Run

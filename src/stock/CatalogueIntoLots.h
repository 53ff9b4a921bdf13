#pragma once
// Catalogue values carried into the stock lots of the current trading point,
// and the article clean-up they usually follow. Lots are walked in the stock
// card view (KartaOborot) from the first; a lot whose goods code the
// catalogue does not hold is left as it is.

#include "stock/Operation.h"

namespace lv::stock {

// The lot's Kod_Kategorii := its item's Kateg_Tovara. The current lot
// (right 127) or every lot (right 128).
OperationResult categoryIntoLot(store::rules::RuleContext& ctx);
OperationResult categoriesIntoLots(store::rules::RuleContext& ctx, platform::Progress* progress = nullptr);

// Artikul of the current item, or of every item of the catalogue view
// (asks first), with latinLookalikes (stock/ArticleLetters.h).
OperationResult latinArticle(store::rules::RuleContext& ctx);
OperationResult latinArticles(store::rules::RuleContext& ctx, platform::Progress* progress = nullptr);

// Every lot's Artikul := its item's Artikul (asks first).
OperationResult articlesIntoLots(store::rules::RuleContext& ctx, platform::Progress* progress = nullptr);

} // namespace lv::stock

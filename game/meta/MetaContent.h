#pragma once
// Registers the content names of what the player owns beyond a level: the look catalogue
// and reward settings, the looks' painters, the shop, the daily reward panel and the
// success screen's rewards block, with their click handlers.
namespace Vandrel {

void RegisterMetaContent();

}  // namespace Vandrel

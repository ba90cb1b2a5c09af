/*
 * Reads, checks and searches the catalogue of looks. The field table maps JSON keys to Look
 * members, Validate walks the list once and then checks what must hold across it, and the lookups
 * return pointers into the same list.
 */
#include "game/meta/LookCatalog.h"

#include <set>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/FieldCodec.h"

namespace Engine {

// Tells the field codec how to fill a Look; a new member of Look needs an entry here to be
// readable from content.
template <>
struct StructFields<Vandrel::Look> {
    static constexpr bool defined = true;
    static const auto& Fields() {
        using S = Vandrel::Look;
        static const std::vector<std::pair<std::string, std::function<void(S&, const nlohmann::json&, FieldContext&)>>>
            fields{
                StructField("id", &S::id),         StructField("name", &S::name),
                StructField("kind", &S::kind),     StructField("price", &S::price),
                StructField("video", &S::video),   StructField("colors", &S::colors),
            };
        return fields;
    }
};

}  // namespace Engine

namespace Vandrel {

size_t LookCatalog::ColorCount(LookKind kind) {
    switch (kind) {
        case LookKind::Gun: return 4;
        case LookKind::Rope: return 1;
        case LookKind::Player: return 2;
    }
    // Reached only by a value outside the enum; each named kind returns above.
    return 0;
}

const char* LookCatalog::KindName(LookKind kind) {
    switch (kind) {
        case LookKind::Gun: return "gun";
        case LookKind::Rope: return "rope";
        case LookKind::Player: return "player";
    }
    return "?";
}

std::vector<std::string> LookCatalog::Validate() const {
    std::vector<std::string> problems;
    std::set<std::string> ids;
    // Indexed by the enum's value (Gun 0, Rope 1, Player 2), so a new kind needs a larger array as
    // well as a place in the closing loop.
    bool freeOfKind[3] = {false, false, false};
    for (size_t i = 0; i < looks.size(); ++i) {
        const Look& look = looks[i];
        const std::string at = "/looks/" + std::to_string(i);
        // A malformed id is reported for its form only and never enters the set, so the duplicate
        // check compares well-formed ids alone.
        if (look.id.empty() || look.id.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789._-") != std::string::npos)
            problems.push_back(at + "/id: must be lower-case letters, digits, '.', '_' or '-', got '" + look.id + "'");
        else if (!ids.insert(look.id).second)
            problems.push_back(at + "/id: '" + look.id + "' is already the id of an earlier look");
        if (look.name.empty()) problems.push_back(at + "/name: a look needs a caption for its shop tile");
        if (look.price < 0) problems.push_back(at + "/price: must not be negative, got " + std::to_string(look.price));
        // A video look priced 50 is reported here; one priced -5 gets this problem and the
        // negative-price one.
        if (look.video && look.price != 0)
            problems.push_back(at + "/price: a look unlocked by a video has no coin price, got " +
                               std::to_string(look.price));
        if (look.colors.size() != ColorCount(look.kind))
            problems.push_back(at + "/colors: a " + KindName(look.kind) + " look has " +
                               std::to_string(ColorCount(look.kind)) + " colours, got " +
                               std::to_string(look.colors.size()));
        // Runs over the colours present, whatever their number, so a wrong count doesn't hide a
        // bad channel.
        for (size_t c = 0; c < look.colors.size(); ++c) {
            for (int k = 0; k < 4; ++k) {
                const float v = look.colors[c][k];
                if (!(v >= 0.0f && v <= 1.0f)) {
                    problems.push_back(at + "/colors/" + std::to_string(c) + ": channels run from 0 to 1");
                    // One message per colour is enough: (2, 2, 0, 1) is reported once, not twice.
                    break;
                }
            }
        }
        // Other faults of the look don't matter here: a free gun with a bad id still counts as the
        // free gun.
        if (look.price == 0 && !look.video) freeOfKind[static_cast<int>(look.kind)] = true;
    }
    for (LookKind kind : {LookKind::Gun, LookKind::Rope, LookKind::Player}) {
        if (!freeOfKind[static_cast<int>(kind)])
            problems.push_back(std::string("/looks: no free ") + KindName(kind) +
                               " look (price 0, no video) for a new player to wear");
    }
    return problems;
}

// Returns the first match in list order. The pointer refers to an element of looks, so it dangles
// once that vector is resized or replaced.
const Look* LookCatalog::Find(const std::string& id) const {
    for (const Look& look : looks)
        if (look.id == id) return &look;
    return nullptr;
}

// Keeps the list's order; the pointers are bound to looks just as in Find, and a kind without
// looks gives an empty vector.
std::vector<const Look*> LookCatalog::OfKind(LookKind kind) const {
    std::vector<const Look*> out;
    for (const Look& look : looks)
        if (look.kind == kind) out.push_back(&look);
    return out;
}

void LookCatalog::RegisterContent() {
    Engine::AssetRegistry::Register<LookCatalog>("LookCatalog").Field("looks", &LookCatalog::looks);
}

}  // namespace Vandrel

// Content names of the UI types. In a template ("type" names the component, so an
// image's own type is written "imageType"):
//   {"type": "Canvas", "referenceResolution": [1080, 1920], "sortingOrder": 0}
//   {"type": "Image", "color": "#ffffff80", "sprite": "textures/ui/Coin.png",
//    "imageType": "Filled", "fillOrigin": "Left", "fillAmount": 0.5, "raycastTarget": false}
//   {"type": "Text", "text": "<color=#ff0000>1</color>", "fontSize": 60, "alignment": "MiddleCenter"}
#include "engine/ui/UiContent.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
// Our types first: they bring in Component before the registry needs it complete.
#include "engine/assets/ComponentRegistry.h"

namespace Engine {

// Ties each TextAnchor value to its spelling in content. Like the specialisations below, it has to
// stand before RegisterUiContent, since C++ requires an explicit specialisation to be declared
// before the first use that would instantiate the template.
template <>
struct EnumNames<TextAnchor> {
    static constexpr bool defined = true;
    // The inline keyword lets a static vector, which is not constexpr, be defined inside the
    // struct. A new enum value needs a row here before content can name it.
    static inline const std::vector<std::pair<const char*, TextAnchor>> values{
        {"UpperLeft", TextAnchor::UpperLeft},     {"UpperCenter", TextAnchor::UpperCenter},
        {"UpperRight", TextAnchor::UpperRight},   {"MiddleLeft", TextAnchor::MiddleLeft},
        {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
        {"LowerLeft", TextAnchor::LowerLeft},     {"LowerCenter", TextAnchor::LowerCenter},
        {"LowerRight", TextAnchor::LowerRight},
    };
};

// Spellings for the key "imageType".
template <>
struct EnumNames<Image::Type> {
    static constexpr bool defined = true;
    static inline const std::vector<std::pair<const char*, Image::Type>> values{
        {"Simple", Image::Type::Simple},
        {"Filled", Image::Type::Filled},
    };
};

// Spellings for the key "fillMethod".
template <>
struct EnumNames<Image::FillMethod> {
    static constexpr bool defined = true;
    static inline const std::vector<std::pair<const char*, Image::FillMethod>> values{
        {"Horizontal", Image::FillMethod::Horizontal},
        {"Vertical", Image::FillMethod::Vertical},
    };
};

// One list covers the origins of both fill directions. Method and origin are separate fields, so a
// template sets each by its own key.
template <>
struct EnumNames<Image::FillOrigin> {
    static constexpr bool defined = true;
    static inline const std::vector<std::pair<const char*, Image::FillOrigin>> values{
        {"Left", Image::FillOrigin::Left},
        {"Right", Image::FillOrigin::Right},
        {"Bottom", Image::FillOrigin::Bottom},
        {"Top", Image::FillOrigin::Top},
    };
};

// Binds content keys to member pointers. Renaming a member needs a change only here, while
// renaming a key also affects the templates that use it.
void RegisterUiContent() {
    ComponentRegistry::Register<Canvas>("Canvas")
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortingOrder", &Canvas::sortingOrder);
    // The sprite is given to SetSpritePath rather than written to a member, unlike the plain
    // fields around it.
    ComponentRegistry::Register<Image>("Image")
        .Field("color", &Image::color)
        .Field("raycastTarget", &Image::raycastTarget)
        .FileProperty("sprite", &Image::SetSpritePath)
        .Field("imageType", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Field("preserveAspect", &Image::preserveAspect);
    // Color and raycastTarget are listed for both Image and Text, so a further member shared by
    // the two must be added to both lists. The font is a file reference stored directly in its
    // member.
    ComponentRegistry::Register<Text>("Text")
        .Field("color", &Text::color)
        .Field("raycastTarget", &Text::raycastTarget)
        .Field("text", &Text::text)
        .FileField("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("richText", &Text::richText)
        .Field("wrap", &Text::wrap)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("outlineColor", &Text::outlineColor)
        .Field("outlineWidth", &Text::outlineWidth);
}

}  // namespace Engine

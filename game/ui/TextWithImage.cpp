/*
 * Centres a text and an image as one row, again after each SetText. Awake must run first, as it
 * finds which side holds the text.
 */
#include "game/ui/TextWithImage.h"

namespace Vandrel::UI {

void TextWithImage::Awake() {
    auto* leftText = dynamic_cast<Korvask::UI::BaseText*>(leftComponent.Get());
    isTextAtLeft = leftText != nullptr;
    if (isTextAtLeft) {
        text.Reset(leftText);
        image = rightComponent;
    } else {
        text.Reset(dynamic_cast<Korvask::UI::BaseText*>(rightComponent.Get()));
        image = leftComponent;
    }
}

void TextWithImage::SetText(const std::string& value) {
    text->SetText(value);
    CenterText();
}

void TextWithImage::CenterText() {
    const float wt = text->GetPreferredWidth();
    const float wi = image->GetRectWidth();
    const float d = distanceBetween;
    // Half the row's width. With text 100, gap 10 and image 40 it is 75: text centre -25, image
    // centre 55, so the row spans -75 to 75.
    const float h = (wt + d + wi) / 2.0f;
    if (isTextAtLeft) {
        text->SetAnchoredPositionX(wt / 2.0f - h);
        image->SetAnchoredPositionX(text->GetAnchoredPositionX() + wt / 2.0f + d + wi / 2.0f);
    } else {
        image->SetAnchoredPositionX(wi / 2.0f - h);
        text->SetAnchoredPositionX(image->GetAnchoredPositionX() + wi / 2.0f + d + wt / 2.0f);
    }
}

}  // namespace Vandrel::UI

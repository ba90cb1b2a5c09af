#pragma once
// Where a block of text sits inside its rectangle: nine positions, rows from the top.
// Shared by UI texts and immediate-mode labels.
namespace Engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

/// 0 for left, 0.5 for centre, 1 for right.
inline float HorizontalFactor(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
/// 1 for upper, 0.5 for middle, 0 for lower (y grows upward).
inline float VerticalFactor(TextAnchor a) { return 1.0f - static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

}  // namespace Engine

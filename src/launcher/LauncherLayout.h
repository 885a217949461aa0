#pragma once

#include <QRect>
#include <QSize>

// Where the window's parts sit, in client pixels; the background artwork is drawn to match.
namespace LauncherLayout {
inline constexpr QSize kClientSize{666, 346};
inline constexpr QSize kBackgroundSize{540, 280}; // drawn at this size, shown stretched
inline constexpr QRect kBackgroundRect{0, 0, 665, 345};
inline constexpr QRect kDriverToggleRect{49, 123, 32, 35};
inline constexpr QRect kSoftwareToggleRect{44, 193, 41, 40};
inline constexpr QRect kInstallButtonRect{396, 258, 104, 45};
inline constexpr QRect kCancelButtonRect{519, 258, 109, 45};
inline constexpr QSize kToggleSize{32, 32};
} // namespace LauncherLayout

#pragma once

#include <QString>

namespace tvy {

// The overlay picture for a messenger counter: the digit for 1 to 9, "9+"
// from 10 on, a plain dot for 0 or less.
struct BadgePicture {
    enum class Kind { digit, ninePlus, dot };
    Kind kind;
    QString label; // "1".."9", "9+", or "" for the dot

    // "assets/images/counter/<label or dot>.ico"
    QString assetPath() const;
    bool operator==(const BadgePicture&) const = default;
};

BadgePicture badgePictureFor(int number);

} // namespace tvy

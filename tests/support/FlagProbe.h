#pragma once

#include <QImage>
#include <QRect>
#include <QString>

// Whether a country's flag, as the country editor draws it (16 x 16), stands anywhere within
// region of shot: every opaque pixel of the flag found at one place. Needs the image module.
bool FlagShownIn(const QImage& shot, const QRect& region, const QString& countryCode);

#pragma once

// The presenter card's progress outline: a rounded rectangle that starts at the middle of its top
// edge and runs clockwise, so that its trimmed part grows from twelve o'clock.

#include <QPainterPath>
#include <QRectF>
#include <QString>

namespace quenda::onboarding {

// The radius is limited to half the rectangle's shorter side.
QPainterPath topCentreRoundedRectangle(const QRectF& rect, double cornerRadius);
// The outline from its start to `fraction` of its length (0 to 1), as SVG path data.
QString topCentreRoundedRectangleSvg(const QRectF& rect, double cornerRadius, double fraction);

} // namespace quenda::onboarding

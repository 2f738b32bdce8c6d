#pragma once

#include <QPixmap>
#include <QSize>

namespace vorlan {

/// The program's logo for the about box and splash (drawn, light on black).
QPixmap ProgramLogo(QSize size);
/// The maker's logo for the about box's details.
QPixmap MakerLogo(QSize size);

}  // namespace vorlan

#pragma once

// The three pictures of the tree: 0 closed folder (also the root), 1 open folder, 2 topic page.
// Drawn in code at 16 x 16 pixels.

#include <QIcon>
#include <QPixmap>

namespace vorlan {

/// The picture of image index 0, 1 or 2; a null icon for any other index.
QIcon NodeImage(int imageIndex);
/// The same picture as a 16 x 16 pixmap.
QPixmap NodePixmap(int imageIndex);

}  // namespace vorlan

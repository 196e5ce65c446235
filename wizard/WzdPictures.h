// The wizard's pictures: the watermark of the exterior pages (501) and the window icons (129 large,
// 130 small), drawn rather than loaded.
#pragma once

#include <QIcon>
#include <QPixmap>

QPixmap LoadWatermark();
QIcon LoadWizardIcon(int id);
// The database pictures of the source (541) and target (543) pages.
QPixmap LoadDatabaseBitmap(int id);
// The object tree's strip (1331): one distinct 16x16 picture per image number 0..26.
QPixmap LoadTreeImage(int number);

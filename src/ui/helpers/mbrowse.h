#pragma once
#include <QString>

namespace tivra {

class BoundDataSet;

// A modal window with that caption holding a grid of the dataset that fills it.
void MBROWSE(BoundDataSet *dataSet, const QString &caption = QStringLiteral("mBrowse"));

} // namespace tivra

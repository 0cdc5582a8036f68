#pragma once
#include "ui/controls/t_button.h"

#include <QIcon>
#include <QList>
#include <QPixmap>

namespace tivra {

// A button with pictures.
class TBtnBmp : public TButton
{
    Q_OBJECT
public:
    using TButton::TButton;

    // One picture: normal, hot and pressed alike, disabled a greyed copy; a second is the hot
    // picture, a third the disabled one, a fourth the pressed one; none: no pictures.
    void MudaBitmap(const QList<QPixmap> &pictures);
    // An icon already holding its modes, as an image list gives it.
    void MudaBitmap(const QIcon &icon);
};

} // namespace tivra

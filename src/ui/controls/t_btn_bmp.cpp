/*
 * Turns a list of pictures into one QIcon with its normal, active, disabled and selected modes,
 * and sets it on the button. The icon size follows the first picture.
 */
#include "ui/controls/t_btn_bmp.h"

namespace tivra {

void TBtnBmp::MudaBitmap(const QList<QPixmap> &pictures)
{
    QIcon icon;
    if (!pictures.isEmpty()) {
        const QPixmap &normal = pictures[0];
        icon.addPixmap(normal, QIcon::Normal);
        icon.addPixmap(pictures.value(1, normal), QIcon::Active);
        // Without a disabled picture QIcon greys the normal one itself.
        if (pictures.size() > 2)
            icon.addPixmap(pictures[2], QIcon::Disabled);
        icon.addPixmap(pictures.value(3, normal), QIcon::Selected);
        setIconSize(normal.size());
    }
    // An empty list gives an empty QIcon, which removes the button's pictures while leaving its
    // icon size as it was.
    MudaBitmap(icon);
}

void TBtnBmp::MudaBitmap(const QIcon &icon)
{
    setIcon(icon);
    update();
}

} // namespace tivra

#include "web/t_web_browser.h"

// The one entry the program looks up by name after loading the plugin.
extern "C" Q_DECL_EXPORT QWidget *tivraMakeWebBrowser(QWidget *parent);

QWidget *tivraMakeWebBrowser(QWidget *parent)
{
    return new tivra::TWebBrowser(parent);
}

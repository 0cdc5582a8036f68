#pragma once

// The web page control, made by name (TWebBrowser():New(oForm)) from the plugin that holds it,
// loaded the first time one is made: until then the program loads no web engine. Without the
// plugin the window cannot be made (the factory answers null).
namespace tivra {

void registerWebControl();

} // namespace tivra

#pragma once

// Qt's own dialogs (files, printing, the standard buttons) in Portuguese, as the rest of the
// program speaks. False when the translation files are not installed: the dialogs then stay in
// English, which is not worth stopping for.
namespace tivra {

bool installQtTranslations();

} // namespace tivra

#pragma once

// Makes the member-store windows openable by name ("TCadLojas", "TAvisaNaoCadastrada"), which
// is how the main window's menu and start-up open them. They work on the main window's data
// source.
namespace tivra {

void registerMemberStoreWindows();

} // namespace tivra

#pragma once

class QWidget;

// The owner for a window a report opens while its preview or designer is up (a picker asked
// for by a template): the window in front, so the picker stays over it and gives it the focus
// back. Ending the picker leaves that window as it was.
namespace tivra {

QWidget *FORMFAST();

} // namespace tivra
